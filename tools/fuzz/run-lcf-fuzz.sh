#!/usr/bin/env bash
# Builds the language-file fuzzer with clang and runs it, seeded with valid language files.
#   tools/fuzz/run-lcf-fuzz.sh [SECONDS]    (default 600)
# Needs a normal build first (make build) for lcfbuild and the shipped lang.lcf.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-600}
out=$top/build-fuzz
cmake -S "$top/tools/fuzz" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out"
mkdir -p "$out/corpus" "$out/seeds"
cp "$top/build/program/lang.lcf" "$out/seeds/shipped.lcf"
"$top/build/bin/lcfbuild" "$top/tests/i18n/fixture.lcf.txt" "$out/seeds/fixture.lcf"
cp "$top"/build/tests/i18n/fixture/lang*.dll "$out/seeds/" 2>/dev/null || true
cd "$out"
./lcf_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 corpus seeds
