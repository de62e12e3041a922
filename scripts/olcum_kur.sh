#!/usr/bin/env bash
# Installs the Debian packages only the benchmarks need (CalculiX for bench/hesap_calculix_olcum);
# root (or sudo) is asked for only when something is missing.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/yonetici.sh"
export DEBIAN_FRONTEND=noninteractive
PAKETLER=(calculix-ccx)
eksik=()
for p in "${PAKETLER[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || eksik+=("$p")
done
if [ "${#eksik[@]}" -gt 0 ]; then
  yonetici env DEBIAN_FRONTEND=noninteractive apt-get update -q
  yonetici env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${eksik[@]}"
fi
# CalculiX must not change the default BLAS and LAPACK (OpenBLAS, see kur.sh).
openblas_varsayilan
