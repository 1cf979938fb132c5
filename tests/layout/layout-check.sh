#!/usr/bin/env bash
# The house's rules, checked on the source tree:
# - the core and the back ends reach the services (the journal, the live view,
#   the announcer, and any new one) only through the feed: nothing under
#   src/core or src/platform includes their headers or the HTTP library, and
#   the feed's own headers include none of theirs;
# - the program's core never asks which back end runs it: nothing in
#   nothing under src/core includes a back end;
# - a test on the operating system (#if/#ifdef on _WIN32, __linux__, ...)
#   stands only in a file named for one system (*_posix.*, *_linux.*, *_macos.*, *_windows.*).
set -u
top=${1:?usage: layout-check.sh SOURCE_DIR}
cd "$top" || exit 2
failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

sources() { find "$@" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) 2>/dev/null | sort; }

# The services the core and the back ends may not name: every folder under
# src/services but the feed and the two plain libraries (png, qr), which
# hold no draft; a new service is checked without being named here.
listeners=$(cd src/services && ls -d */ | tr -d / | grep -vxE 'feed|png|qr' | paste -sd '|')
hits=$(sources src/core src/platform | xargs grep -HnE "^\s*#\s*include\s*[<\"](microhttpd\.h|($listeners)/)" || true)
[ -z "$hits" ] || fail "the core or a back end includes a service's own header; it should go through feed/feed.h or feed/host.h:
$hits"

# ... nor reach one past the feed: the feed's own headers name no other service.
hits=$(sources src/services/feed | grep '\.h$' | xargs grep -HnE "^\s*#\s*include\s*\"($listeners)/" || true)
[ -z "$hits" ] || fail "a header of the feed includes a service's, so the back ends reach it past the feed:
$hits"

hits=$(sources src/core | xargs grep -HnE '^\s*#\s*include\s*"platform/' || true)
[ -z "$hits" ] || fail "the core includes a back end:
$hits"

ostest='^\s*#\s*(if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|__linux__|__APPLE__|__unix__|__FreeBSD__|__OpenBSD__|__NetBSD__|_MSC_VER|__MINGW32__|__MINGW64__|__CYGWIN__)\b'
hits=$(sources src tools tests bench packaging | grep -vE '_(posix|linux|macos|windows)\.(cpp|h|c)$' | xargs grep -HnE "$ostest" || true)
[ -z "$hits" ] || fail "a test on the operating system outside a file named for one system:
$hits"

[ "$failures" -eq 0 ] || exit 1
echo "the layout holds: back ends reach the services through the feed, the core names no back end, every OS test is in a system's own file"
