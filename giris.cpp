// Program entry: the smoke-check switch, otherwise the main program.
#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "kmq/temel/dosya.h"
#include "kurulum/duman.h"
#include "komut/orvik_merivo.h"

namespace {

// Hands the arguments to the smoke check when its switch is among them, otherwise to the main
// program, and returns the code that comes back. Removal of half-written files on interruption is
// set up before either starts. An exception from either path ends here as one line on stderr, with
// its demangled type name, and exit code 1. Pending stdout is flushed before that line, which
// keeps the two streams in order on a shared terminal.
void hata_yaz(const std::string& satir) {
  std::fflush(stdout);
  std::fwrite(satir.data(), 1, satir.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

std::string tur_adi(const std::type_info& t) {
  int durum = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence free as the deleter; when it fails, the
  // mangled name is returned instead.
  std::unique_ptr<char, void (*)(void*)> ad(abi::__cxa_demangle(t.name(), nullptr, nullptr, &durum),
                                            std::free);
  return durum == 0 && ad ? std::string(ad.get()) : std::string(t.name());
}

}  // namespace

int main(int argc, char** argv) {
  // Ctrl-C or the end of the session removes the files being written before the program ends.
  kmq::dosya::kesintide_sil();
  const std::vector<std::string> arg(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 1));
  const auto duman = std::find(arg.begin(), arg.end(), "--duman");
  if (duman != arg.end()) {
    if (duman + 1 == arg.end()) {
      hata_yaz("HATA: --duman seçeneğinden sonra rapor dosyasının yolu gerekli.");
      return 1;
    }
    try {
      return kurulum::duman::duman(*(duman + 1), argc, argv);
    } catch (const std::exception& e) {
      hata_yaz("Duman denetimi yarıda kaldı (" + tur_adi(typeid(e)) + "): " + e.what());
    } catch (...) {
      hata_yaz("Duman denetimi yarıda kaldı (bilinmeyen tür).");
    }
    return 1;
  }
  try {
    return orvik_merivo::main(arg);
  } catch (const std::exception& e) {
    hata_yaz("Beklenmeyen hata (" + tur_adi(typeid(e)) + ", orvik_merivo::main içinde): " + e.what());
  } catch (...) {
    hata_yaz("Beklenmeyen hata (bilinmeyen tür, orvik_merivo::main içinde).");
  }
  return 1;
}
