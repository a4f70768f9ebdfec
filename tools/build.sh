#!/usr/bin/env bash
# Configures and builds in ./build: the program, its tests and benchmarks,
# or only the targets named (`build.sh quennor`: the program alone).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build -j"$(nproc)" --target "$@"
else
  cmake --build build -j"$(nproc)"
fi
