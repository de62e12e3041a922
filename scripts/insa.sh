#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug lines); KMQ_TEST_KANCALARI=ON builds the
# test seams in (scripts/test.sh), off by default.
set -euo pipefail
cd "$(dirname "$0")/.."
KLASOR="${KMQ_INSA_KLASORU:-build}"
cmake -S . -B "$KLASOR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKMQ_TEST_KANCALARI="${KMQ_TEST_KANCALARI:-OFF}"
cmake --build "$KLASOR" -j "$(nproc)"
