#!/usr/bin/env bash
# Installs what is needed, builds, and runs the program's main job on the bundled sample.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh
bash scripts/insa.sh
KLASOR="${KMQ_INSA_KLASORU:-build}"
"$KLASOR"/OrvikMerivo malzemeler
