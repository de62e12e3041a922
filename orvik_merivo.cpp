// Main program and command line.
#include "orvik_merivo.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string_view>

#include "kmq/hatalar.h"
#include "kmq/malzeme.h"
#include "kmq/metin.h"

namespace orvik_merivo {

namespace {

const char* const KOMUTLAR = "{pencere,yuzler,malzemeler,hesap,mafsallar,hareket,civata}";
const char* const BELLEK_YETMEDI =
    "HATA: Bellek yetmedi: açık programları kapatıp yeniden deneyin ya da ağ kenar boyunu "
    "büyütün (--kenar).";

void cikti(const std::string& satir) {
  std::fwrite(satir.data(), 1, satir.size(), stdout);
  std::fputc('\n', stdout);
}

void hata_satiri(const std::string& satir) {
  std::fflush(stdout);
  std::fwrite(satir.data(), 1, satir.size(), stderr);
  std::fputc('\n', stderr);
}

// Padding to a width in code points.
std::string sola(const std::string& s, size_t genislik) {
  const size_t n = kmq::metin::uzunluk(s);
  return n >= genislik ? s : s + std::string(genislik - n, ' ');
}
std::string saga(const std::string& s, size_t genislik) {
  const size_t n = kmq::metin::uzunluk(s);
  return n >= genislik ? s : std::string(genislik - n, ' ') + s;
}

// The window starts when there are no arguments, when the only argument is a STEP or
// calculation file, or when the first argument gives the idea folder.
bool pencere_kurali(const std::vector<std::string>& arg) {
  if (arg.empty()) return true;
  if (arg.size() == 1) {
    const std::string ad = std::filesystem::path(arg[0]).filename().string();
    const size_t nokta = ad.find_last_of('.');
    if (nokta != std::string::npos && ad.find_first_not_of('.') < nokta) {
      std::string ek = ad.substr(nokta);
      for (char& c : ek) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (ek == ".step" || ek == ".stp" || ek == ".velk") return true;
    }
  }
  return arg[0] == "--proje" || arg[0].rfind("--proje=", 0) == 0;
}

bool negatif_sayi_mi(const std::string& s) {
  // "-5", "-1.5", "-.5": taken as values, not options.
  if (s.size() < 2 || s[0] != '-') return false;
  bool nokta = false, rakam = false;
  for (size_t i = 1; i < s.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(s[i])))
      rakam = true;
    else if (s[i] == '.' && !nokta)
      nokta = true;
    else
      return false;
  }
  return rakam && (!nokta || s.back() != '.');
}

void malzemeler_yardimi() {
  cikti("usage: orvik_merivo malzemeler [-h] [arama]");
  cikti("");
  cikti("positional arguments:");
  cikti("  arama");
  cikti("");
  cikti("options:");
  cikti("  -h, --help  show this help message and exit");
}

// Material list: one line per record found, in table order.
void malzemeler(const std::string& arama) {
  using kmq::metin::bin_ayrac;
  using kmq::metin::sayi;
  for (const kmq::malzeme::Malzeme& m : kmq::malzeme::ara(arama)) {
    std::string satir = sola(m.ad, 18) + " E " + saga(bin_ayrac(m.E), 7) + " MPa  ν " +
                        sayi(m.nu) + "  Re " + saga(sayi(m.Re, 0), 5) + "  Rm " +
                        saga(sayi(m.Rm, 0), 5) + " MPa  " + bin_ayrac(m.yogunluk_kg_m3()) +
                        " kg/m³";
    if (m.hal_bagimli) satir += "  (hâle bağlı)";
    cikti(satir);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return main(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 1)));
}

int main(const std::vector<std::string>& arg) {
  if (pencere_kurali(arg)) {
    hata_satiri("HATA: Pencere henüz kullanılamıyor; şimdilik yalnız 'malzemeler' komutu çalışır.");
    return 2;
  }
  if (arg[0] != "malzemeler") {
    const std::string komut = arg[0];
    if (komut == "-h" || komut == "--help" || (komut.size() > 1 && komut[0] == '-')) {
      hata_satiri("HATA: Bu sürümde yalnız 'malzemeler' komutu çalışır.");
    } else {
      hata_satiri("HATA: " + kmq::metin::repr(komut) +
                  " komutu henüz kullanılamıyor; şimdilik yalnız 'malzemeler' komutu çalışır.");
    }
    return 2;
  }

  // malzemeler [arama]
  std::vector<std::string> konumlu, fazla;
  bool secenek_sonu = false;
  for (size_t i = 1; i < arg.size(); ++i) {
    const std::string& a = arg[i];
    if (!secenek_sonu && a == "--") {
      secenek_sonu = true;
    } else if (!secenek_sonu && a.size() > 1 && a[0] == '-' && !negatif_sayi_mi(a)) {
      if (a == "-h" || (a.size() > 2 && std::string_view("--help").starts_with(a))) {
        malzemeler_yardimi();
        return 0;
      }
      fazla.push_back(a);
    } else if (konumlu.empty()) {
      konumlu.push_back(a);
    } else {
      fazla.push_back(a);
    }
  }
  if (!fazla.empty()) {
    std::string metin;
    for (const auto& f : fazla) metin += (metin.empty() ? "" : " ") + f;
    hata_satiri(std::string("usage: orvik_merivo [-h] ") + KOMUTLAR + " ...");
    hata_satiri("orvik_merivo: error: unrecognized arguments: " + metin);
    return 2;
  }

  try {
    malzemeler(konumlu.empty() ? std::string() : konumlu[0]);
    std::fflush(stdout);
    return 0;
  } catch (const std::bad_alloc&) {
    hata_satiri(BELLEK_YETMEDI);
  } catch (const std::exception& e) {
    // Every error ends as one "HATA: " line and status 2, never as an abort.
    hata_satiri(std::string("HATA: ") + e.what());
  }
  return 2;
}

}  // namespace orvik_merivo
