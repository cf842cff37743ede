#!/usr/bin/env bash
# Checks how src/ includes itself: every include of one of Quorin's own
# headers names its folder ("journal/EventLog.h"), and no file reaches itself
# through its includes (no two files that include each other, directly or
# around a circle). Which way a folder may point is the build's to refuse:
# each library sees only its own folders and those below it.
set -euo pipefail
cd "$(dirname "$0")/../../src"
fail=0

# "from to" for each include of a project header, as paths under src/.
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
while IFS= read -r -d '' file; do
    while IFS= read -r included; do
        if [[ "$included" != */* ]]; then
            echo "FAIL: $file includes \"$included\" without its folder" >&2
            fail=1
        elif [ -e "$included" ]; then
            echo "$file $included" >>"$edges"
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -print0 -o -name '*.cpp' -print0 | sed -z 's|^\./||')

# A header's own source is where its class lives, not a second node: a
# circle through it is a circle between the two files that include each
# other's headers.
sed -E 's/\.(h|cpp)( |$)/\2/g' "$edges" | awk '$1 != $2' >"$edges.classes"
if ! tsort "$edges.classes" >/dev/null 2>"$edges.loop"; then
    echo "FAIL: includes go around a circle:" >&2
    sed -n 's/^tsort: //p' "$edges.loop" >&2
    fail=1
fi
rm -f "$edges.classes" "$edges.loop"
[ "$fail" -eq 0 ] && echo "every include names its folder; no circle"
exit "$fail"
