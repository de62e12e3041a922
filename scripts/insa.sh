#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug lines); KMQ_TEST_KANCALARI=ON builds the
# test seams in (scripts/test.sh), off by default. KMQ_UYARI_HATA=ON makes a compiler warning fail
# the build (scripts/test.sh); unset, the build folder keeps what it was configured with (off in a
# new one), so switching between the two scripts does not recompile for it.
set -euo pipefail
cd "$(dirname "$0")/.."
KLASOR="${KMQ_INSA_KLASORU:-build}"
cmake -S . -B "$KLASOR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKMQ_TEST_KANCALARI="${KMQ_TEST_KANCALARI:-OFF}" \
  ${KMQ_UYARI_HATA:+-DKMQ_UYARI_HATA="$KMQ_UYARI_HATA"}
cmake --build "$KLASOR" -j "$(nproc)"
