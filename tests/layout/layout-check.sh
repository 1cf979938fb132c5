#!/usr/bin/env bash
# The house's rules, checked on the source tree:
# - a back end reaches the services (the journal, the live view, the announcer) only
#   through the feed: nothing under src/platform includes their headers or
#   the HTTP library;
# - the program's core never asks which back end runs it: nothing in
#   nothing under src/core includes a back end;
# - a test on the operating system (#if/#ifdef on _WIN32, __linux__, ...)
#   stands only in a file named for one system (*_posix.*, *_windows.*).
set -u
top=${1:?usage: layout-check.sh SOURCE_DIR}
cd "$top" || exit 2
failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

sources() { find "$@" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) 2>/dev/null | sort; }

hits=$(sources src/platform | xargs grep -HnE '^\s*#\s*include\s*[<"](microhttpd\.h|journal/|live/|voice/)' || true)
[ -z "$hits" ] || fail "a back end includes a service's own header; it should go through feed/feed.h or feed/host.h:
$hits"

hits=$(sources src/core | xargs grep -HnE '^\s*#\s*include\s*"platform/' || true)
[ -z "$hits" ] || fail "the core includes a back end:
$hits"

ostest='^\s*#\s*(if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|__linux__|__APPLE__|__unix__|__FreeBSD__|__OpenBSD__|__NetBSD__|_MSC_VER|__MINGW32__|__MINGW64__|__CYGWIN__)\b'
hits=$(sources src tools tests bench packaging | grep -vE '_(posix|windows)\.(cpp|h|c)$' | xargs grep -HnE "$ostest" || true)
[ -z "$hits" ] || fail "a test on the operating system outside a file named for one system:
$hits"

[ "$failures" -eq 0 ] || exit 1
echo "the layout holds: back ends reach the services through the feed, the core names no back end, every OS test is in a system's own file"
