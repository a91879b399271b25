#!/usr/bin/env bash
# Builds the file-reader fuzzers with clang and runs each in turn, seeded with real files.
#   tools/fuzz/run-fuzz.sh [SECONDS] [TARGET...]    (default 600 seconds each, every target)
# Targets: lcf jpeg bmp ini colours cfg statement. Needs a normal build first (make build) for the
# shipped lang.lcf, lcfbuild and the demo program folder. A crash leaves its input in
# build-fuzz/<target>/crash-*; the other targets still run, and the status is non-zero.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(lcf jpeg bmp ini colours cfg statement)
out=$top/build-fuzz
failed=()
cmake -S "$top/tools/fuzz" -B "$out" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out"

seed() { # seed TARGET FILE...
    mkdir -p "$out/$1/seeds" "$out/$1/corpus"
    shift_target=$1
    shift
    for f in "$@"; do [ -f "$f" ] && cp "$f" "$out/$shift_target/seeds/"; done
    return 0
}
program=$top/build/program
for target in "${targets[@]}"; do
    case $target in
    lcf)
        seed lcf "$program/lang.lcf" "$top"/build/tests/i18n/fixture/lang*.dll
        "$top/build/bin/lcfbuild" "$top/tests/i18n/fixture.lcf.txt" "$out/lcf/seeds/fixture.lcf" ;;
    jpeg)
        seed jpeg "$top/dist/gbs.sbg"
        for f in "$program"/maps/*.jpg; do
            [ -f "$f" ] && convert "$f" -resize 64x48 "$out/jpeg/seeds/small-$(basename "$f")"
        done
        convert -size 9x7 gradient:red-blue -interlace JPEG "$out/jpeg/seeds/progressive.jpg"
        convert -size 9x7 gradient:white-black -colorspace Gray "$out/jpeg/seeds/grey.jpg" ;;
    bmp)
        seed bmp "$top/dist/files/file_small.bmp"
        convert -size 5x3 gradient:red-blue BMP3:"$out/bmp/seeds/odd.bmp"
        convert -size 4x4 gradient:red-blue -flip BMP3:"$out/bmp/seeds/square.bmp" ;;
    ini) seed ini "$top"/dist/*.ini ;;
    colours) seed colours "$top/dist/paikat.ini" ;;
    cfg)
        mkdir -p "$out/cfg/seeds" "$out/cfg/corpus"
        for name in Kaannos1 NaytaNimet; do
            printf "\\x$(printf %x ${#name})%s" "$name" | head -c 31 >"$out/cfg/seeds/$name.cfg"
            head -c $((30 - ${#name})) /dev/zero >>"$out/cfg/seeds/$name.cfg"
        done ;;
    statement) seed statement "$top"/dist/lang/fi/* "$top"/dist/lang/en/* ;;
    *) echo "unknown target: $target" >&2; exit 2 ;;
    esac
    echo "== $target: $seconds s"
    if ! (cd "$out/$target" && "$out/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -print_final_stats=1 "$out/$target/corpus" "$out/$target/seeds"); then
        echo "== $target: FAILED (input in $out/$target)"
        failed+=("$target")
    fi
done
[ ${#failed[@]} -eq 0 ] || { echo "failed: ${failed[*]}"; exit 1; }
