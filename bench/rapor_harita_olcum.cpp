// Report pictures on box meshes of growing size: painting time and PDF size of a stress map,
// a deformed-shape map and a grid of six mode shapes.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "kmq/hesap/kayit.h"
#include "kmq/rapor/sayfa.h"
#include "tests/rapor/ornek.h"

namespace fs = std::filesystem;

int main() {
  const fs::path klasor = fs::temp_directory_path() / "kmq_rapor_olcum";
  fs::create_directories(klasor);
  for (int bolum : {1, 2, 4, 8}) {
    kmq::hesap::Sonuc r = rapor_ornek::kiris();
    rapor_ornek::kutu_agi(200, 60, 20, 20 * bolum, 6 * bolum, 3 * bolum, r.ag.dugum, r.ag.sinir);
    const Eigen::Index n = r.ag.dugum.rows();
    r.vm = r.ag.dugum.col(0);
    r.u = kmq::Noktalar::Zero(n, 3);
    r.u.col(2) = -r.ag.dugum.col(0).array().square() / 80000.0;
    r.gecerli = kmq::Maske::Constant(n, true);
    r.sabit_dugum = kmq::Maske::Constant(n, false);
    kmq::hesap::Kipler k = rapor_ornek::kipler(r).replicate(1, 2);
    const fs::path pdf = klasor / "olcum.pdf";
    const auto t0 = std::chrono::steady_clock::now();
    {
      kmq::rapor::Yazici w(pdf);
      w.harita(r);
      w.sekil_haritasi(r);
      w.kip_izgarasi(r, k, {"1", "2", "3", "4", "5", "6"});
      w.bitir();
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%8ld boundary triangles: %6.2f s, %8.1f kB\n", static_cast<long>(r.ag.sinir.rows()), s,
                fs::file_size(pdf) / 1024.0);
  }
  fs::remove_all(klasor);
}
