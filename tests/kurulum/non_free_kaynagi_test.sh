#!/usr/bin/env bash
# The non-free apt entry follows the machine's own Debian sources; without any it refuses in one line.
set -uo pipefail
BETIK="$(dirname "$0")/../../scripts/non_free_kaynagi.sh"
K=$(mktemp -d); trap 'rm -rf "$K"' EXIT
hata=0
denetle() {  # name, expected stdout lines (grep -x patterns)...
  local ad=$1; shift
  local cikti; cikti=$(KOK="$K/$ad" bash "$BETIK" 2>"$K/$ad.err"); local durum=$?
  [ "$durum" -eq 0 ] || { echo "$ad: çıkış $durum: $(cat "$K/$ad.err")"; hata=1; return; }
  for s in "$@"; do
    grep -qxF "$s" <<<"$cikti" || { echo "$ad: '$s' yok:"; echo "$cikti"; hata=1; }
  done
}
mkdir -p "$K"/deb822/etc/apt/sources.list.d "$K"/tek/etc/apt/sources.list.d "$K"/yok/etc/apt/sources.list.d
cat >"$K"/deb822/etc/apt/sources.list.d/debian.sources <<'X'
Types: deb deb-src
URIs: http://ayna.yerel/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://ayna.yerel/debian-security
Suites: bookworm-security
Components: main
X
denetle deb822 "URIs: http://ayna.yerel/debian" "Suites: bookworm bookworm-updates" "Components: non-free" \
  "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
cat >"$K"/tek/etc/apt/sources.list <<'X'
# yorum
deb http://vekil:3142/debian-security bookworm-security main
deb [arch=amd64 signed-by=/etc/apt/keyrings/d.gpg] http://vekil:3142/debian bookworm main
deb [arch=amd64 signed-by=/etc/apt/keyrings/d.gpg] http://vekil:3142/debian bookworm-updates main non-free-firmware
deb-src http://vekil:3142/debian bookworm main
X
denetle tek "URIs: http://vekil:3142/debian" "Suites: bookworm bookworm-updates" "Signed-By: /etc/apt/keyrings/d.gpg"
# Only our own entry, or nothing: one line on standard error, exit 1.
printf 'Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: non-free main\n' \
  >"$K"/yok/etc/apt/sources.list.d/kmq-non-free.sources
cikti=$(KOK="$K/yok" bash "$BETIK" 2>"$K/yok.err"); durum=$?
if [ "$durum" -ne 1 ] || [ -n "$cikti" ] || [ "$(wc -l <"$K/yok.err")" -ne 1 ] || ! grep -q '^HATA: ' "$K/yok.err"; then
  echo "yok: çıkış $durum, çıktı '$cikti', hata '$(cat "$K/yok.err")'"; hata=1
fi
exit $hata
