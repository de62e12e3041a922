#!/usr/bin/env bash
# Installs into a temporary prefix and runs the installed program as a desktop would: from another
# folder, through its desktop entry, on its own data, licence texts and PARDISO layer.
# Arguments: the build folder, the folder of the STEP fixtures.
set -uo pipefail
INSA=$1
FIKSTUR=$2
KAYNAK="$(cd "$(dirname "$0")/../.." && pwd)"
K=$(mktemp -d); trap 'rm -rf "$K"' EXIT
P=$K/onek            # install prefix
W=$K/is              # working folder with the user's part, outside the build tree
export HOME=$K/ev KMQ_GUNLUK=$W/gunluk
unset KMQ_EKRAN_DISI QT_QPA_PLATFORM KMQ_TORK_TABLOSU KMQ_MKL_KLASORU OQ_QUOREL LOCALAPPDATA
mkdir -p "$W" "$HOME"
hata=0
yanlis() { echo "YANLIŞ: $*"; hata=1; }
# An X screen: the one the tests run on, else a private one (two "xvfb-run -a" starting at the
# same moment can pick the same display number, and one of them then fails).
if [ -n "${DISPLAY:-}" ]; then X=(); else X=(xvfb-run -a -s "-screen 0 1600x1000x24"); fi

# --- install
if ! cmake --install "$INSA" --prefix "$P" >"$K/kur.log" 2>&1; then
  cat "$K/kur.log"; echo "YANLIŞ: cmake --install başarısız"; exit 1
fi
GIRDI=$P/share/applications/OrvikMerivo.desktop
PAKET=$P/share/mime/packages/OrvikMerivo.xml
for f in bin/OrvikMerivo lib/OrvikMerivo/libkmq_pardiso_mumps.so share/OrvikMerivo/veri/civata_tork.json \
         share/OrvikMerivo/kmq/simge/merivo.ico share/OrvikMerivo/lisanslar/Qt_LGPL-3.0.txt; do
  [ -f "$P/$f" ] || yanlis "kurulmadı: $f"
done
[ -x "$P/bin/OrvikMerivo" ] || yanlis "bin/OrvikMerivo çalıştırılabilir değil"
[ "$(ls "$P/share/OrvikMerivo/lisanslar" | wc -l)" -eq "$(ls "$INSA/lisanslar" | wc -l)" ] ||
  yanlis "lisans metinlerinin hepsi kurulmadı"

# --- icons: each hicolor PNG is the image of that size inside merivo.ico, and every image is installed
ICO=$KAYNAK/kmq/pencere/simge/merivo.ico
mkdir -p "$K/ico"
sayi() { od -An -tu"$1" -j"$2" -N"$1" "$ICO" | tr -d ' '; }
for ((i = 0; i < $(sayi 2 4); i++)); do
  e=$((6 + 16 * i)); boy=$(sayi 1 "$e"); [ "$boy" -eq 0 ] && boy=256
  tail -c +$(($(sayi 4 $((e + 12))) + 1)) "$ICO" | head -c "$(sayi 4 $((e + 8)))" >"$K/ico/$boy.png"
done
for f in "$K"/ico/*.png; do
  boy=$(basename "$f" .png)
  cmp -s "$f" "$P/share/icons/hicolor/${boy}x$boy/apps/OrvikMerivo.png" || yanlis "simge ${boy}x$boy merivo.ico'dakinden farklı"
done
[ "$(ls "$P"/share/icons/hicolor/*/apps/OrvikMerivo.png | wc -l)" -eq "$(ls "$K"/ico | wc -l)" ] ||
  yanlis "simge boyutları merivo.ico'dakilerle aynı değil"

# --- desktop entry and file types: the validators, then what the entry promises
cikti=$(desktop-file-validate "$GIRDI" 2>&1) && [ -z "$cikti" ] || yanlis "desktop-file-validate: $cikti"
cikti=$(xmllint --noout "$PAKET" 2>&1) && [ -z "$cikti" ] || yanlis "xmllint: $cikti"
alan() { sed -n "s/^$1=//p" "$GIRDI"; }
[ "$(alan Exec)" = "OrvikMerivo %f" ] || yanlis "Exec: $(alan Exec)"
[ "$(alan Categories)" = "Engineering;Science;" ] || yanlis "Categories: $(alan Categories)"
[ -f "$P/share/icons/hicolor/48x48/apps/$(alan Icon).png" ] || yanlis "Icon: $(alan Icon)"
IFS=';' read -ra turler <<<"$(alan MimeType)"
[ "${#turler[@]}" -eq 2 ] || yanlis "MimeType: $(alan MimeType)"
for t in "${turler[@]}"; do
  grep -q "<mime-type type=\"$t\">" "$PAKET" || yanlis "MimeType $t pakette tanımlı değil"
  grep -qx "$t=OrvikMerivo.desktop;" "$P/share/applications/mimeinfo.cache" ||
    yanlis "$t mimeinfo.cache'de değil (update-desktop-database çalışmadı)"
done
# The install compiled the package: the desktop now maps each extension to its type.
for s in "model/step:\*\.step" "model/step:\*\.stp" "application/x-orvikmerivo-hesap:\*\.velk"; do
  grep -q "^[0-9]*:$s\$" "$P/share/mime/globs2" || yanlis "globs2'de yok: $s (update-mime-database çalışmadı)"
done

# --- console commands of the installed program from the user's folder
PARCA="$W/parça kutu.step"  # 100 x 50 x 10 mm box; a space and Turkish letters, as a file manager passes them
cp "$FIKSTUR/kutu_100x50x10.step" "$PARCA"
cd "$W" || exit 1
cikti=$("$P/bin/OrvikMerivo" malzemeler 1.0038+AR 2>&1) || yanlis "malzemeler: çıkış $?: $cikti"
# S235JR (EN 10025-2): E 210 000 MPa, Re 235 MPa, Rm 400 MPa.
grep -qE '^1\.0038\+AR +E 210\.000 MPa .* Re +235 +Rm +400 MPa' <<<"$cikti" || yanlis "malzemeler: $cikti"
cikti=$("$P/bin/OrvikMerivo" yuzler "$PARCA" 2>&1) || yanlis "yuzler: çıkış $?: $cikti"
# By hand: volume 100 * 50 * 10 = 50 000 mm³; six faces of 500, 1000 and 5000 mm², two each.
grep -qxF "Katı 1: hacim 50.000 mm³, kutu 100,0 × 50,0 × 10,0 mm, 6 yüz" <<<"$cikti" || yanlis "yuzler: $cikti"
alanlar=$(sed -n 's/.*alan *\([0-9.,]*\) mm².*/\1/p' <<<"$cikti" | sort | tr '\n' ' ')
[ "$alanlar" = "1000,0 1000,0 500,0 500,0 5000,0 5000,0 " ] || yanlis "yuzler alanları: $alanlar"

# --- the built-in smoke check on our PARDISO layer: data, torque table, licence texts and the
# layer come from the installed folders, never from the build tree
"${X[@]}" env KMQ_MKL_SISTEM=0 timeout 300 "$P/bin/OrvikMerivo" --duman "$W/duman.json" >"$K/duman.txt" 2>&1 ||
  { yanlis "duman denetimi başarısız:"; grep -E '"tamam": false|HATA' -A2 "$W/duman.json" "$K/duman.txt" | head -20; }
grep -qF "\"klasor\": \"$P/lib/OrvikMerivo\"" "$W/duman.json" ||
  yanlis "PARDISO katmanı kurulu kopyadan yüklenmedi: $(grep -o '"klasor": "[^"]*"' "$W/duman.json")"

# --- a double-click: the entry's command line with the part in place of %f, found through PATH,
# on a real X screen; the window logs the opened part and keeps running until it is closed
read -ra komut <<<"$(alan Exec)"
for i in "${!komut[@]}"; do [ "${komut[i]}" = "%f" ] && komut[i]=$PARCA; done
cat >"$K/pencere.sh" <<'B'
"$@" 2>"$PENCERE_HATA" &
pid=$!
for ((t = 0; t < 600; t++)); do
  grep -qs "STEP açıldı: " "$KMQ_GUNLUK"/merivo_*.log && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep 1
kill -0 "$pid" 2>/dev/null || { wait "$pid"; echo "pencere kendiliğinden bitti: çıkış $?"; exit 1; }
kill "$pid"; wait "$pid"; exit 0
B
rm -rf "$KMQ_GUNLUK"
"${X[@]}" env PATH="$P/bin:/usr/bin:/bin" PENCERE_HATA="$W/pencere.err" bash "$K/pencere.sh" "${komut[@]}" || yanlis "pencere açılmadı"
gunluk=$(cat "$KMQ_GUNLUK"/merivo_*.log 2>/dev/null)
grep -qF "STEP açıldı: $PARCA (1 katı)" <<<"$gunluk" || yanlis "günlükte açılan parça yok: $gunluk"
! grep -q "HATA" <<<"$gunluk" || yanlis "günlükte hata: $gunluk"
[ "$hata" -eq 0 ] || cat "$W/pencere.err" 2>/dev/null
exit $hata
