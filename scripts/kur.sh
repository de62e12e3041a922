#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need; root (or sudo) is
# asked for only when something is missing. KMQ_MKL=0 leaves Intel oneMKL out.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/yonetici.sh"
root_var() { [ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null 2>&1; }
export DEBIAN_FRONTEND=noninteractive
PAKETLER=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libgl1-mesa-dev
  libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev
  libocct-data-exchange-dev libocct-ocaf-dev libocct-visualization-dev libtbb-dev libx11-dev
  libgmsh-dev
  libopenblas-dev liblapacke-dev libeigen3-dev
  libsuperlu-dev libarpack2-dev coinor-libclp-dev libmumps-seq-dev libmetis-dev
  libnanoflann-dev libboost-dev libzip-dev libssl-dev nlohmann-json3-dev libicu-dev libfmt-dev
  fonts-liberation2
  libgtest-dev libgmock-dev xvfb xauth libgl1-mesa-dri qpdf poppler-utils clang-format
  locales python3-numpy
  desktop-file-utils libxml2-utils shared-mime-info
)
# Intel oneMKL (PARDISO) from Debian's non-free component; the program falls back to its own
# solver layer without it.
MKL_PAKETLERI=(libmkl-rt libmkl-gnu-thread libmkl-core)
MKL_KAYNAGI=/etc/apt/sources.list.d/kmq-non-free.sources
mkl_istendi() { [ "${KMQ_MKL:-1}" != "0" ]; }
eksik=()
for p in "${PAKETLER[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || eksik+=("$p")
done
guncelle=0
if mkl_istendi; then
  mkl_eksik=0
  for p in "${MKL_PAKETLERI[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || { eksik+=("$p"); mkl_eksik=1; }
  done
  # The entry reuses the mirror and suites of the machine's own Debian sources.
  if [ "$mkl_eksik" -eq 1 ]; then
    MKL_KAYNAK_METNI=$(bash "$(dirname "$0")/non_free_kaynagi.sh")
  fi
  if [ "$mkl_eksik" -eq 1 ] && [ "$(cat "$MKL_KAYNAGI" 2>/dev/null)" != "$MKL_KAYNAK_METNI" ]; then
    echo "Debian non-free bileşeni $MKL_KAYNAGI dosyasıyla açılıyor (oneMKL için); mevcut kaynaklar değişmiyor."
    printf '%s\n' "$MKL_KAYNAK_METNI" | yonetici tee "$MKL_KAYNAGI" >/dev/null
    guncelle=1
  fi
  # oneMKL must not become the system's BLAS/LAPACK.
  if [ "$mkl_eksik" -eq 1 ]; then
    echo "libmkl-rt libmkl-rt/use-as-default-blas-lapack boolean false" |
      yonetici debconf-set-selections
  fi
fi
if [ "${#eksik[@]}" -gt 0 ]; then
  yonetici env DEBIAN_FRONTEND=noninteractive apt-get update -q
  yonetici env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${eksik[@]}"
elif [ "$guncelle" -eq 1 ]; then
  yonetici env DEBIAN_FRONTEND=noninteractive apt-get update -q
fi
# The default BLAS and LAPACK stay OpenBLAS.
openblas_varsayilan
# Turkish locale for the locale-independence tests.
if ! locale -a 2>/dev/null | grep -qi '^tr_TR\.utf8$'; then
  if ! root_var; then
    echo "UYARI: tr_TR.UTF-8 yereli yok ve root yetkisi yok: yerel bağımsızlık testleri atlanır." >&2
  elif [ -f /etc/locale.gen ]; then
    yonetici sed -i 's/^# *\(tr_TR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^tr_TR.UTF-8 UTF-8' /etc/locale.gen || echo 'tr_TR.UTF-8 UTF-8' | yonetici tee -a /etc/locale.gen >/dev/null
    yonetici locale-gen >/dev/null || true
  fi
fi
