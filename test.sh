#!/usr/bin/env bash
# Checks the layering of the sources, builds Tarvell and runs the whole test
# suite through ctest: once in the normal build, once built with AddressSanitizer
# and UndefinedBehaviorSanitizer, and each fuzz target for a fixed number of inputs.
set -euo pipefail
cd "$(dirname "$0")"
tools/check-layers.sh
. tools/ensure-packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${ARCHIVER_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
jobs=$(nproc)
[ "$jobs" -lt 4 ] && jobs=4   # most tests wait on the program's fixed pauses

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELL_TESTS=ON
cmake --build build -j"$(nproc)"
(cd build && ctest --output-on-failure -j"$jobs")

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTARVELL_SANITIZE=ON
cmake --build build-sanitize -j"$(nproc)"
(cd build-sanitize && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVELL_FUZZ=ON -DTARVELL_TESTS=OFF
cmake --build build-fuzz -j"$(nproc)"
(cd build-fuzz && ctest --output-on-failure -j"$jobs")
