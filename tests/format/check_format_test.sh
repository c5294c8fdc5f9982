#!/usr/bin/env bash
# The format check passes a formatted file and rejects a misformatted one, naming it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'int main() { return 0; }\n' > "$dir/good.cpp"
printf 'int  main( ) {return 0;}\n' > "$dir/bad.cpp"

"$root/scripts/check-format" "$dir/good.cpp" > /dev/null
if out=$("$root/scripts/check-format" "$dir/good.cpp" "$dir/bad.cpp" 2>&1); then
  echo "FAIL: a misformatted file passed the check"; exit 1
fi
grep -q "bad.cpp" <<< "$out" || { echo "FAIL: the check did not name the file: $out"; exit 1; }
grep -q "good.cpp" <<< "$out" && { echo "FAIL: the check named a formatted file: $out"; exit 1; }
echo "format check: 2 passed, 0 failed"
