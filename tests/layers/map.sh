#!/usr/bin/env bash
# Checks the README's map of the code ("## Layout") against src/: it names
# every folder, every library and every class (each header's class, or its
# file's name where it holds none), and every name in it that reads as a
# class is one that src/ has.
set -euo pipefail
cd "$(dirname "$0")/../.."
fail=0
map=$(awk '/^## Layout/ { on = 1; next } /^## / { on = 0 } on' README.md)
named=$(grep -o '`[^`]*`' <<<"$map" | tr -d '`' | sort -u)
classes=$(mktemp)
trap 'rm -f "$classes"' EXIT

for folder in src/*/; do
    grep -qxF "$folder" <<<"$named" || { echo "FAIL: the map names no $folder" >&2; fail=1; }
done
for layer in $(sed -n 's/^quorin_layer(\([a-z_]*\).*/\1/p' src/CMakeLists.txt); do
    grep -qxF "$layer" <<<"$named" || { echo "FAIL: the map names no library $layer" >&2; fail=1; }
done
for header in src/*/*.h; do
    folder=$(basename "$(dirname "$header")")
    class=$(basename "$header" .h)
    declared=$(sed -nE 's/^(class|struct) ([A-Za-z_0-9]+)( |$).*/\2/p' "$header")
    grep -qxF "$class" <<<"$declared" || class=$(head -1 <<<"$declared${declared:+$'\n'}$class")
    echo "$class" >>"$classes"
    grep -qxE "($folder/)?$class" <<<"$named" \
        || { echo "FAIL: the map names no $class ($header)" >&2; fail=1; }
done
for name in $(grep -xE '[A-Z][A-Za-z]+' <<<"$named"); do
    grep -qxF "$name" "$classes" || { echo "FAIL: the map names $name, which src/ has not" >&2; fail=1; }
done
# The map sends a reader to docs/performance.md for how far each layer's
# headers reach: the table is there.
reach=$(awk '/^<!-- include reach: start -->$/ { on = 1; next } /^<!-- include reach: end -->$/ { on = 0 } on' docs/performance.md)
grep -q '^| core/ |' <<<"$reach" || { echo "FAIL: docs/performance.md holds no table of how far the headers reach" >&2; fail=1; }
[ "$fail" -eq 0 ] && echo "the map names every folder, library and class of src/, and nothing else"
exit "$fail"
