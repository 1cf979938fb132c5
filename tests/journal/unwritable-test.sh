#!/bin/bash
# A journal that cannot be written never stops the draft: one line on stderr
# when it first fails, and the run is otherwise the program's own. A full
# disk (/dev/full, and a small full tmpfs) and a read-only folder (a
# read-only tmpfs, or a folder without write permission for a user who is
# not root), each also holding a journal kept from an earlier run.
#   unwritable-test.sh PICKWATCH-SIM PICKWATCH-FIXTURES WORKDIR
# Exit code 77 (skipped) only when this machine can give neither a mount of
# its own nor a read-only folder.
set -u
sim=$1 fixtures=$2 work=$3
rm -rf "$work" && mkdir -p "$work/league" || exit 1
"$fixtures" "$work/league" 30 3 2 || exit 1
cd "$work/league" || exit 1
failures=0 skipped=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

script="x +1 space +5 enter space +3 esc x"
"$sim" --keys "$script" --trace "$work/plain.trace" >"$work/plain.out" 2>"$work/plain.err"

# ---------------------------------------------------------------- a place of one's own

# Runs a command in a mount namespace of its own (as root, or as a user with
# user namespaces), so a tmpfs can be mounted there and vanishes with it.
private() {
    if [ "$(id -u)" -eq 0 ]; then unshare -m "$@"; else unshare -rm "$@"; fi
}
canmount=0
mkdir -p "$work/probe"
private sh -c 'mount -t tmpfs -o size=64k none "$1"' probe "$work/probe" 2>/dev/null && canmount=1

# ---------------------------------------------------------------- the checks

# expect NAME MESSAGE-END COMMAND...: the run gives exactly one stderr line,
# the journal's, ending in MESSAGE-END, and the same output, exit code and
# trace as a run without a journal.
expect() {
    local name=$1 ending=$2 code
    shift 2
    "$@" >"$work/run.out" 2>"$work/run.err"
    code=$?
    [ "$code" -eq 0 ] || fail "$name: exit code $code"
    cmp -s "$work/run.out" "$work/plain.out" || fail "$name: the program's output changed"
    cmp -s "$work/run.trace" "$work/plain.trace" || fail "$name: the draft did not run on as it does without a journal"
    [ "$(wc -l <"$work/run.err")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$work/run.err")"
    grep -q "^pickwatch-sim: cannot write the journal \".*\": $ending; the draft goes on without a journal\$" \
        "$work/run.err" || fail "$name: the message was: $(cat "$work/run.err")"
    echo "$name: $(cat "$work/run.err")"
}

simrun() { "$sim" --keys "$script" --trace "$work/run.trace" --journal "$@"; }

# /dev/full takes every write and fails it as a full disk does.
expect "/dev/full" "No space left on device" simrun /dev/full

if [ "$canmount" -eq 1 ]; then
    # A tmpfs of 64 KB, filled to the last block before the program starts.
    fulltmpfs='mount -t tmpfs -o size=64k none "$1" && { dd if=/dev/zero of="$1/filler" bs=4k 2>/dev/null; true; } &&
               exec "$2" --keys "$3" --trace "$4" --journal "$1/draft.journal"'
    mkdir -p "$work/full"
    expect "a full tmpfs" "No space left on device" \
        private sh -c "$fulltmpfs" full "$work/full" "$sim" "$script" "$work/run.trace"

    readonly='mount -t tmpfs -o ro,size=64k none "$1" && exec "$2" --keys "$3" --trace "$4" --journal "$1/draft.journal"'
    mkdir -p "$work/ro"
    expect "a read-only folder" "Read-only file system" \
        private sh -c "$readonly" ro "$work/ro" "$sim" "$script" "$work/run.trace"
elif [ "$(id -u)" -ne 0 ]; then
    echo "no mount of our own here: the full tmpfs is left out; the read-only folder is one without write permission"
    mkdir -p "$work/ro" && chmod 555 "$work/ro"
    expect "a read-only folder" "Permission denied" simrun "$work/ro/draft.journal"
    chmod 755 "$work/ro"
else
    echo "SKIP: as root without a mount namespace, no folder here is read-only to this program; the full tmpfs and the read-only folder are left out"
    skipped=1
fi

# ---------------------------------------------------------------- a kept journal on a folder that became read-only

# The journal of a crashed run is read and offered from a read-only folder;
# Y resumes the draft, and the writing that follows is what fails.
if [ "$canmount" -eq 1 ]; then
    mkdir -p "$work/kept"
    "$sim" --keys "x enter space +4" --idle 0 --journal "$work/kept/draft.journal" >/dev/null 2>&1
    [ -s "$work/kept/draft.journal" ] || fail "the first run kept no journal"
    # A read-only bind of the folder: the journal is there, nothing can be written.
    resumed='mount --bind "$1" "$1" && mount -o remount,ro,bind "$1" &&
             exec "$2" --keys "x y +2 esc x" --journal "$1/draft.journal" --screenshot "$3"'
    private sh -c "$resumed" kept "$work/kept" "$sim" "$work/resumed.png" >"$work/run.out" 2>"$work/run.err"
    code=$?
    [ "$code" -eq 0 ] || fail "resumed on a read-only folder: exit code $code"
    # The offer's line, then the journal's one when the first write fails.
    grep -q "^pickwatch-sim: a draft was kept at .*; Y resumes it, N starts afresh at round 1, pick 1\$" \
        "$work/run.err" || fail "resumed on a read-only folder: no offer in $(cat "$work/run.err")"
    grep -q "^pickwatch-sim: cannot write the journal \".*\": Read-only file system; the draft goes on without a journal\$" \
        "$work/run.err" || fail "resumed on a read-only folder: $(cat "$work/run.err")"
    [ "$(wc -l <"$work/run.err")" -eq 2 ] || fail "resumed on a read-only folder: more than the two lines"
    [ -s "$work/kept/draft.journal" ] || fail "the kept journal was lost"
    echo "resumed from a read-only folder: $(tail -n 1 "$work/run.err")"
fi

[ "$failures" -eq 0 ] || exit 1
[ "$skipped" -eq 0 ] || exit 77
echo "every journal that cannot be written leaves the draft running"
