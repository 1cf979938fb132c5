#!/bin/sh
# Every script the README and CI call by path (scripts/*, .ci/run, the test
# scripts) is executable as a clean checkout gives it: a script that starts
# with #! and lacks the executable bit in git fails as "Permission denied".
top=${1:?usage: scripts-check.sh SOURCE_DIR}
cd "$top" || exit 2
bad=
for file in .ci/run scripts/* tests/*/*.sh bench/*.sh; do
    [ -f "$file" ] || continue
    head -c 2 "$file" | grep -q '^#!' || continue
    [ -x "$file" ] || bad="$bad $file"
done
if [ -n "$bad" ]; then
    echo "FAIL: not executable (git update-index --chmod=+x):$bad"
    exit 1
fi
echo "every script with a #! line is executable"
