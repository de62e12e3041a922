// Times the snapping of a mesh onto its CAD. The straight mesh is kept in a mesh file so that
// repeated runs snap the same mesh; the digest of the snapped nodes shows that two builds give
// the same result bit for bit. KMQ_YEREL=0: the mid-edge nodes by the full search only (no local
// search from their corners), for a comparison; the largest node difference of the two is printed.
// Usage: izdusum_ag_olcum [part.step [edge [mesh file]]]
//   defaults: the filleted shaft fixture of this build, edge 2.5, <part>_<edge>.npz in the temporary folder
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kmq/ag/ag.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/hacim_agi.h"
#include "kmq/ag/izdusum.h"
#include "kmq/temel/platform.h"
#include "kmq/temel/saglama.h"

using namespace kmq;

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path yol = argc > 1 ? fs::path(argv[1])
                                : platform::calistirilabilir_klasoru() / ".." / "tests" / "fikstur" / "mil_omuzlu.step";
  const double kenar = argc > 2 ? std::stod(argv[2]) : 2.5;
  const fs::path ag_yolu =
      argc > 3 ? fs::path(argv[3])
               : fs::temp_directory_path() / (yol.stem().string() + "_" + std::to_string(kenar) + ".npz");
  const ag::Kati kati = ag::step_oku(yol).at(0);
  ag::Ag duz;
  if (fs::exists(ag_yolu)) {
    duz = ag::Ag::yukle(ag_yolu);
  } else {
    ag::AgAyarlari ayar;
    ayar.kenar = kenar;
    ayar.izdusum = false;
    duz = ag::ag_kur(kati, ayar);
    duz.kaydet(ag_yolu);
  }
  std::printf("%s, kenar %.2f: %ld eleman, %ld dugum, %ld sinir ucgeni\n", yol.filename().c_str(), kenar,
              static_cast<long>(duz.tet10.rows()), static_cast<long>(duz.dugum.rows()),
              static_cast<long>(duz.sinir.rows()));
  const double zarf_mm = ag::zarf(duz.kenar, kati.kosegen()) * kati.kosegen();
  const char* yerel = std::getenv("KMQ_YEREL");
  const bool yerel_yok = yerel != nullptr && std::string(yerel) == "0";
  Noktalar onceki;
  for (int tekrar = 0; tekrar < 3; ++tekrar) {
    ag::Ag a = duz;
    const auto t0 = std::chrono::steady_clock::now();
    izdusum::CadGeometri geo(kati);
    geo.yerel = !yerel_yok && tekrar < 2;
    const izdusum::Bilgi b =
        izdusum::izdusur(a.dugum, a.tet10, a.sinir, a.sinir_yuz, geo, zarf_mm, ag::yuzey_sapmasi(kati));
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s arama: yerel bulunan %lld", geo.yerel ? "yerel" : "tam", static_cast<long long>(geo.yerel_bulunan));
    if (onceki.size() > 0)
      std::printf(", onceki kosudan en buyuk fark %.3e mm", (a.dugum - onceki).rowwise().norm().maxCoeff());
    std::printf("\n");
    onceki = a.dugum;
    saglama::Saglama o(saglama::Tur::MD5);
    o.ekle(a.dugum.data(), static_cast<size_t>(a.dugum.size()) * sizeof(double));
    std::printf(
        "izdusur %.3f s (sure_s %.3f): kose %ld orta %ld kenara %ld koseye %ld atlanan %ld geri %ld, "
        "dugum md5 %s\n",
        s, b.sure_s, static_cast<long>(b.kose), static_cast<long>(b.kenar_ortasi), static_cast<long>(b.cad_kenarina),
        static_cast<long>(b.cad_kosesine), static_cast<long>(b.atlanan), static_cast<long>(b.geri_alinan),
        o.hex().c_str());
  }
  return 0;
}
