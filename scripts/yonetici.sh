# Sourced by the install scripts. Runs a command as root: directly when we are root, else
# through sudo.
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
