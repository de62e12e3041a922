#!/usr/bin/env bash
# Hostile option values for every numeric option of hesap, hareket, civata and yuzler, counted by
# how each run ends: a usage or HATA line with status 2, success, or a crash / "Beklenmeyen hata" /
# time limit. Usage: araclar/secenek_taramasi.sh PROGRAM STEP [PARALLEL]
# STEP: a small single-solid part (tests/fikstur/kutu_200x20x20.step of the build). Every run works
# in a temporary folder of its own; PROGRAM's reports go there. A run that allocates without end
# meets BELLEK_KB and ends in "Bellek yetmedi" (counted with the HATA lines); SURE bounds the time.
set -u
PROGRAM=$(realpath "$1")
STEP=$(realpath "$2")
KOSUT=${3:-4}
SURE=${SURE:-30}                 # seconds a run may take
BELLEK_KB=${BELLEK_KB:-6000000}  # address space of a run: a runaway allocation ends there
KOK=$(mktemp -d "${TMPDIR:-/tmp}/kmq_tarama_XXXXXX")
trap 'rm -rf "$KOK"' EXIT

DEGERLER=(nan inf -inf 1e400 1e-320 1e308 -1e308 -0 9223372036854775807 9223372036854775808
  -9223372036854775809 "" abc)

# One line per case: the sub-command's fixed arguments, a tab, the option, a tab, a template where
# DEG stands for the hostile value.
durumlar() {
  local H="hesap STEP --malzeme 1.0038+AR --sabit 1 --kuvvet 2:0,0,-100 --frekans 0"
  local R="hareket STEP --malzeme 1.0038+AR --mafsal doner:1-0@0,10,10/0,1,0 --motor 1:sabit_hiz:60 --adim 20 --carpisma-yok"
  local C="civata M12 8.8 --konum 40,0 --konum=-40,0 --eksenel 1000"
  for s in "--kati	DEG" "--kenar	DEG" "--frekans	DEG" "--burkulma	DEG" "--hasar-izin	DEG" "--yuzey	DEG" \
    "--kuvvet	2:0,0,DEG" "--dik-kuvvet	2:DEG" "--basinc	2:DEG" "--yatak-yuku	2:DEG,0,0" "--yorulma	DEG" \
    "--kollektif	1:DEG" "--yorulma=-1 --dikis	1:2:DEG"; do
    printf '%s\t%s\n' "$H" "$s"
  done
  for s in "--adim	DEG" "--sure	DEG" "--motor	1:sabit_hiz:DEG" "--motor	1:sikloid:90:DEG" "--yercekimi	0,0,DEG" \
    "--dis-kuvvet	1:0,0,DEG" "--dis-moment	1:DEG,0,0" "--yay	1@0,0,0-0@10,0,0:DEG" "--surtunme	1:DEG:5" \
    "--sonum	1:DEG" "--zemin	DEG" "--mafsal	doner:1-0@DEG,10,10/0,1,0"; do
    printf '%s\t%s\n' "$R" "$s"
  done
  for s in "--eksenel	DEG" "--kesme	DEG,0" "--burulma	DEG" "--egilme	0,DEG" "--on-yuk	DEG" "--mu	DEG" \
    "--kesme-duzlemi	DEG" "--surtunme-yuzeyi	DEG" "--gamma-m2	DEG" "--gamma-m3	DEG" "--konum	DEG,0"; do
    printf '%s\t%s\n' "$C" "$s"
  done
  printf '%s\t%s\n' "yuzler STEP" "--kati	DEG"
}

kosu() {
  local no=$1 sabit=$2 secenek=$3 sablon=$4 deger=$5
  local k="$KOK/$no"
  mkdir -p "$k"
  cp "$STEP" "$k/parca.step"
  local arg=()
  for a in $sabit; do [[ $a == STEP ]] && arg+=("$k/parca.step") || arg+=("$a"); done
  for a in $secenek; do arg+=("$a"); done
  arg+=("${sablon//DEG/$deger}")
  (cd "$k" && ulimit -v "$BELLEK_KB" && LOCALAPPDATA="$k" OMP_NUM_THREADS=2 timeout "$SURE" "$PROGRAM" "${arg[@]}" \
    >"$k/cikti" 2>"$k/hata")
  local durum=$?
  local sinif
  if ((durum == 124)); then
    sinif=sure
  elif ((durum > 128)) || grep -q "Beklenmeyen hata" "$k/hata"; then
    sinif=cokme
  elif ((durum == 2)); then
    sinif=hata2
  elif ((durum == 0)); then
    sinif=basari
  else
    sinif=diger
  fi
  printf '%s\t%s %s\t%s\t%d\t%s\n' "$sinif" "${sabit%% *}" "$secenek" "$deger" "$durum" "$(tail -c 300 "$k/hata" | tail -n 1)"
  rm -rf "$k"
}
export -f kosu
export PROGRAM STEP KOK SURE BELLEK_KB

n=0
while IFS=$'\t' read -r sabit secenek sablon; do
  for d in "${DEGERLER[@]}"; do
    n=$((n + 1))
    printf '%s\0%s\0%s\0%s\0%s\0' "$n" "$sabit" "$secenek" "$sablon" "$d"
  done
done < <(durumlar) | xargs -0 -n 5 -P "$KOSUT" bash -c 'kosu "$@"' _ >"$KOK/sonuc"

sort "$KOK/sonuc"
echo "----"
cut -f1 "$KOK/sonuc" | sort | uniq -c
