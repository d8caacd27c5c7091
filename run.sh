#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts the program.
#   ./run.sh                 talk to a real unit over USB
#   ./run.sh --virtual-unit  try the program against the built-in virtual unit
set -euo pipefail
cd "$(dirname "$0")"
./packaging/install-deps.sh
# As root: install the udev rule that gives the logged-in user access to the unit.
rule=70-zrv-k720m.rules
if [ "$(id -u)" -eq 0 ] && [ -d /etc/udev/rules.d ] && ! cmp -s "packaging/$rule" "/etc/udev/rules.d/$rule"; then
  install -m 0644 "packaging/$rule" "/etc/udev/rules.d/$rule"
  { udevadm control --reload-rules && udevadm trigger --subsystem-match=hidraw; } 2>/dev/null || true
fi
for arg in "$@"; do
  case "$arg" in
    --virtual-unit) export ZRV_VIRTUAL_UNIT=1 ;;
    *) echo "usage: $0 [--virtual-unit]" >&2; exit 2 ;;
  esac
done
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release -j "$(nproc)" --target zrv-k720m
exec ./build-release/app/zrv-k720m
