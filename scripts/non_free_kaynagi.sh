#!/usr/bin/env bash
# Prints the apt entry (deb822) that adds Debian's non-free component on the machine's own Debian
# mirror and suites, read from its apt sources (deb822 files or one-line lists); the security
# suites are left out. With none found it prints one line on standard error and exits 1.
# KOK (default: empty, the root folder) is where /etc/apt is looked for.
set -euo pipefail
APT="${KOK:-}/etc/apt"
KENDI=kmq-non-free.sources
dosyalar=()
[ -f "$APT/sources.list" ] && dosyalar+=("$APT/sources.list")
for f in "$APT"/sources.list.d/*.list "$APT"/sources.list.d/*.sources; do
  [ -f "$f" ] && [ "$(basename "$f")" != "$KENDI" ] && dosyalar+=("$f")
done
bulunan=""
for f in "${dosyalar[@]}"; do
  case "$f" in
    *.sources)
      # One stanza per paragraph; keys are case-insensitive, values may continue on indented lines.
      bulunan=$(awk 'BEGIN { RS = ""; FS = "\n" }
        {
          delete d; anahtar = ""
          for (i = 1; i <= NF; i++) {
            s = $i
            if (s ~ /^#/) continue
            if (s ~ /^[ \t]/ && anahtar != "") { d[anahtar] = d[anahtar] " " s; continue }
            p = index(s, ":"); if (p == 0) continue
            anahtar = tolower(substr(s, 1, p - 1)); d[anahtar] = substr(s, p + 1)
          }
          if (tolower(d["enabled"]) ~ /no/) next
          if ((" " d["types"] " ") !~ /[ \t]deb[ \t]/) next
          if ((" " d["components"] " ") !~ /[ \t]main[ \t]/) next
          n = split(d["suites"], su, /[ \t]+/); suites = ""
          for (j = 1; j <= n; j++) if (su[j] != "" && su[j] !~ /-security$|\/updates$/) suites = suites " " su[j]
          if (suites == "") next
          gsub(/^[ \t]+|[ \t]+$/, "", d["uris"]); gsub(/^[ \t]+/, "", d["signed-by"])
          print d["uris"] "|" substr(suites, 2) "|" d["signed-by"]; exit
        }' "$f")
      ;;
    *)
      bulunan=$(awk '
        /^[ \t]*deb[ \t]/ {
          i = 2; sb = ""
          if ($2 ~ /^\[/) {
            while (i <= NF) { if ($i ~ /^signed-by=/) { sb = substr($i, 11); sub(/\]$/, "", sb) }
                              if ($i ~ /\]$/) { i++; break } i++ }
          }
          uri = $i; suite = $(i + 1); ana = 0
          for (j = i + 2; j <= NF; j++) if ($j == "main") ana = 1
          if (!ana || suite ~ /-security$|\/updates$/) next
          if (u == "") { u = uri; s = suite; k = sb } else if (uri == u) s = s " " suite
        }
        END { if (u != "") print u "|" s "|" k }' "$f")
      ;;
  esac
  [ -n "$bulunan" ] && break
done
if [ -z "$bulunan" ]; then
  echo "HATA: $APT altında Debian kaynağı (main bileşenli bir deb satırı) bulunamadı; oneMKL için non-free bileşeni eklenemiyor (KMQ_MKL=0 ile oneMKL'siz kurun)." >&2
  exit 1
fi
IFS='|' read -r uris suites imza <<<"$bulunan"
# A key written inline in the entry is not carried over: the archive keyring signs non-free too.
case "$imza" in *"BEGIN PGP"*) imza="" ;; esac
echo "# Debian non-free component on this machine's own mirror (Intel oneMKL: libmkl-rt)."
echo "Types: deb"
echo "URIs: $uris"
echo "Suites: $suites"
echo "Components: non-free"
echo "Signed-By: ${imza:-/usr/share/keyrings/debian-archive-keyring.gpg}"
