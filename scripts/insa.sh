#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug lines).
set -euo pipefail
cd "$(dirname "$0")/.."
KLASOR="${KMQ_INSA_KLASORU:-build}"
cmake -S . -B "$KLASOR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$KLASOR" -j "$(nproc)"
