#!/usr/bin/env bash
# Installs what is needed, builds (a compiler warning fails the build), and runs every test (window
# tests under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh
KMQ_TEST_KANCALARI=ON KMQ_UYARI_HATA=ON bash scripts/insa.sh
KLASOR="${KMQ_INSA_KLASORU:-build}"
cd "$KLASOR"
# Test programs run side by side: idle OpenMP threads sleep instead of spinning.
export OMP_WAIT_POLICY=PASSIVE
xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure -j "$(nproc)" --timeout 1200
