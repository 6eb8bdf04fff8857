#!/usr/bin/env bash
# Holds two conventions of the source tree:
#  - every C++ file matches .clang-format;
#  - includes between the libraries run one way only:
#    shell -> checking -> lists -> base.
# Usage: tst_sources.sh SOURCE_DIR CLANG_FORMAT
set -uo pipefail
root=$1
clang_format=$2
cd "$root" || exit 1
status=0

mapfile -t files < <(find src tests bench tools packaging -type f \
    \( -name '*.cpp' -o -name '*.h' \) -not -path '*/corpus/*' | sort)
echo "checking the format of ${#files[@]} files"
# One run over all files; each mismatch is reported as "FILE:LINE:COL: error".
mismatched=$("$clang_format" --dry-run --Werror "${files[@]}" 2>&1 |
    sed -nE 's/^([^:]+):[0-9]+:[0-9]+: error:.*/\1/p' | sort -u)
for f in $mismatched; do
    echo "FAIL: $f does not match .clang-format (run: clang-format -i $f)"
    status=1
done

# What each library may include from the others.
declare -A allowed=(
    [base]=""
    [lists]="base"
    [checking]="lists base"
    [shell]="checking lists base"
)
for lib in "${!allowed[@]}"; do
    while IFS= read -r line; do
        file=${line%%:*}
        target=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$line")
        [ "$target" = "$lib" ] && continue
        if [[ " ${allowed[$lib]} " != *" $target "* ]]; then
            echo "FAIL: $file (in $lib) includes from $target"
            status=1
        fi
    done < <(grep -rHE '^#include "[a-z]+/' "src/$lib")
done

[ $status -eq 0 ] && echo "sources follow the conventions"
exit $status
