#!/usr/bin/env bash
# Installs what is missing, builds with sanitizers and runs every test.
#   ./test.sh          AddressSanitizer + UBSan suite, fuzz runs, ThreadSanitizer threaded tests
#   ./test.sh --tsan   ThreadSanitizer build of the threaded tests only (labels device, threads)
set -euo pipefail
cd "$(dirname "$0")"
./packaging/install-deps.sh
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

run_asan() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZRV_SANITIZE=asan -DZRV_SHARED_LIBS=ON
  cmake --build build-asan -j "$jobs"
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
}

run_fuzz() {
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZRV_FUZZ=ON
  cmake --build build-fuzz -j "$jobs"
  if [ -n "$(ctest --test-dir build-fuzz -N | grep -E 'Test +#')" ]; then
    ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
  fi
}

run_tsan() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZRV_SANITIZE=tsan -DZRV_SHARED_LIBS=ON
  cmake --build build-tsan -j "$jobs"
  if [ -n "$(ctest --test-dir build-tsan -N -L 'device|threads' | grep -E 'Test +#')" ]; then
    ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L 'device|threads'
  fi
}

case "${1:-}" in
  --tsan) run_tsan ;;
  "") run_asan; run_fuzz; run_tsan ;;
  *) echo "usage: $0 [--tsan]" >&2; exit 2 ;;
esac
