#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
set -euo pipefail
# Runs a command as root: directly when we are root, else through sudo.
yonetici() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "HATA: paket kurmak için root yetkisi gerekir; betiği root olarak çalıştırın ya da sudo kurun." >&2
    exit 1
  fi
}
export DEBIAN_FRONTEND=noninteractive
PAKETLER=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libgl1-mesa-dev
  libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev
  libocct-data-exchange-dev libocct-ocaf-dev libocct-visualization-dev libtbb-dev
  libgmsh-dev
  libopenblas-dev liblapacke-dev libeigen3-dev
  libsuperlu-dev libarpack2-dev coinor-libclp-dev libmumps-seq-dev
  libnanoflann-dev libboost-dev libzip-dev libssl-dev nlohmann-json3-dev libicu-dev libfmt-dev
  fonts-liberation2
  libgtest-dev libgmock-dev xvfb xauth libgl1-mesa-dri qpdf poppler-utils
  locales python3-numpy
)
eksik=()
for p in "${PAKETLER[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || eksik+=("$p")
done
if [ "${#eksik[@]}" -gt 0 ]; then
  yonetici env DEBIAN_FRONTEND=noninteractive apt-get update -q
  yonetici env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${eksik[@]}"
fi
# Turkish locale for the locale-independence tests.
if ! locale -a 2>/dev/null | grep -qi '^tr_TR\.utf8$'; then
  if [ -f /etc/locale.gen ]; then
    yonetici sed -i 's/^# *\(tr_TR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^tr_TR.UTF-8 UTF-8' /etc/locale.gen || echo 'tr_TR.UTF-8 UTF-8' | yonetici tee -a /etc/locale.gen >/dev/null
    yonetici locale-gen >/dev/null || true
  fi
fi
