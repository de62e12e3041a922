# Sourced by the install scripts.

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

# Ends the script when the default BLAS or LAPACK is not OpenBLAS.
openblas_varsayilan() {
  local alt hedef
  for alt in libblas.so.3-x86_64-linux-gnu liblapack.so.3-x86_64-linux-gnu; do
    hedef=$(update-alternatives --query "$alt" 2>/dev/null | sed -n 's/^Value: //p')
    case "$hedef" in
      */openblas*) ;;
      *) echo "HATA: $alt varsayılanı OpenBLAS değil: ${hedef:-yok}" >&2; exit 1 ;;
    esac
  done
}
