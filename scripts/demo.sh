#!/usr/bin/env bash
# Installs what is needed, builds, and analyses the bundled sample bracket with the hesap command.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/kur.sh
bash scripts/insa.sh
KLASOR="${KMQ_INSA_KLASORU:-build}"
CIKTI="$KLASOR/ornek"
mkdir -p "$CIKTI"
# Qt, which draws the report, wants a private runtime folder.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
echo "== Katılar ve yüzler"
"$KLASOR"/OrvikMerivo yuzler ornekler/kosebent.step
echo "== Hesap: yüz 1 sabit, yüz 10'a 1500 N aşağı, 4 doğal frekans"
"$KLASOR"/OrvikMerivo hesap ornekler/kosebent.step --malzeme 1.0038+AR \
  --sabit 1 --kuvvet 10:0,0,-1500 --frekans 4 --kenar 6 --pdf "$CIKTI/kosebent_hesap_raporu.pdf"
