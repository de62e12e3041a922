// Bonded assemblies against one part of their size on the multigrid path (KMQ_PARDISO=0, SuperLU
// off), each beside the same shapes fused into one solid:
//  - a plate held 0.5 mm above a base block by screws through holes in both (head under the
//    plate's top, shank in the holes: small bonded interfaces only);
//  - a bearing on a shaft: an inner ring on the shaft and an outer ring on the inner one (two
//    cylindrical bonds the whole load passes through), the outer ring held, the shaft's end loaded.
// Prints for each the degrees of freedom, the solver's set-up and solve times, the CG iterations
// and the resident peak of its child process. KMQ_KENAR: mesh edge (mm, default 2), KMQ_VIDA:
// screws per side (default 3, so 3 x 2), KMQ_DURUM: only "vida" or only "mil".
// Usage: hesap_montaj_bag_olcum

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Compound.hxx>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/kosu.h"
#include "kmq/ag/cad.h"
#include "kmq/cozum/cozucu_ayar.h"
#include "kmq/hesap/hesap.h"
#include "kmq/montaj/kayit.h"
#include "kmq/temel/metin.h"

using namespace kmq;
namespace fs = std::filesystem;

namespace {

// Base 0 <= z <= 10, plate 10.5 <= z <= 14.5, both 30 n x 40 (mm); a screw r 2 from z 4 with a
// head r 3.5 from z 14.5 to 16.5 in each hole.
std::vector<TopoDS_Shape> sekiller(int n) {
  const double L = 30.0 * n;
  TopoDS_Shape taban = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), L, 40, 10).Shape();
  TopoDS_Shape levha = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 10.5), L, 40, 4).Shape();
  std::vector<TopoDS_Shape> vidalar;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < 2; ++j) {
      const gp_Pnt m(15.0 + 30.0 * i, 10.0 + 20.0 * j, 0.0);
      const TopoDS_Shape delik =
          BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(m.X(), m.Y(), -1), gp_Dir(0, 0, 1)), 2.0, 20.0).Shape();
      taban = BRepAlgoAPI_Cut(taban, delik).Shape();
      levha = BRepAlgoAPI_Cut(levha, delik).Shape();
      const TopoDS_Shape govde =
          BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(m.X(), m.Y(), 4.0), gp_Dir(0, 0, 1)), 2.0, 10.5).Shape();
      const TopoDS_Shape bas =
          BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(m.X(), m.Y(), 14.5), gp_Dir(0, 0, 1)), 3.5, 2.0).Shape();
      vidalar.push_back(BRepAlgoAPI_Fuse(govde, bas).Shape());
    }
  std::vector<TopoDS_Shape> s{taban, levha};
  s.insert(s.end(), vidalar.begin(), vidalar.end());
  return s;
}

// Shaft r 8 along x from 0 to 120; inner ring r 8..13 and outer ring r 13..19, both from x 52 to 68.
std::vector<TopoDS_Shape> mil_sekilleri() {
  const gp_Ax2 eksen(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0));
  const auto boru = [](double r0, double r1) {
    const gp_Ax2 a(gp_Pnt(52, 0, 0), gp_Dir(1, 0, 0));
    return BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(a, r1, 16.0).Shape(), BRepPrimAPI_MakeCylinder(a, r0, 16.0).Shape())
        .Shape();
  };
  return {BRepPrimAPI_MakeCylinder(eksen, 8.0, 120.0).Shape(), boru(8.0, 13.0), boru(13.0, 19.0)};
}

void step_yaz(const fs::path& yol, const std::vector<TopoDS_Shape>& s) {
  TopoDS_Compound c;
  BRep_Builder b;
  b.MakeCompound(c);
  for (const auto& x : s) b.Add(c, x);
  STEPControl_Writer y;
  y.Transfer(s.size() == 1 ? s[0] : TopoDS_Shape(c), STEPControl_AsIs);
  y.Write(yol.string().c_str());
}

// Global number of the face whose centre lies at p (and whose area is alan, where given).
int64_t yuz_no(const std::vector<ag::Kati>& katilar, double x, double y, double z, double alan = 0.0) {
  int64_t ofset = 0;
  for (const auto& k : katilar) {
    for (const auto& f : k.yuzler)
      if (std::abs(f.merkez[0] - x) < 1e-6 && std::abs(f.merkez[1] - y) < 1e-6 && std::abs(f.merkez[2] - z) < 1e-6 &&
          (alan == 0.0 || std::abs(f.alan - alan) < 1e-3 * alan))
        return ofset + f.no;
    ofset += static_cast<int64_t>(k.yuzler.size());
  }
  return 0;
}

// mil: the bearing on a shaft, otherwise the screw-held plate of length L.
int kos(const std::string& dosya, bool mil, double L, double kenar) {
  const auto t0 = std::chrono::steady_clock::now();
  const auto sn = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
  const ag::OkumaTutucu tutucu;
  const auto katilar = ag::step_oku(dosya);
  // Base held on its bottom, the plate's far end pushed down; the outer ring held on its outside,
  // the shaft's free end pushed down.
  const int64_t sabit = mil ? yuz_no(katilar, 60, 0, 0, 2 * M_PI * 19 * 16) : yuz_no(katilar, L / 2, 20, 0);
  const int64_t yuk = mil ? yuz_no(katilar, 120, 0, 0) : yuz_no(katilar, L, 20, 12.5);
  if (sabit == 0 || yuk == 0) {
    std::printf("  HATA: yüz bulunamadı\n");
    return 3;
  }
  hesap::Girdi g{.dosya = dosya,
                 .malzeme = "1.0038+AR",
                 .sabitler = {sinir::Sabit({sabit})},
                 .yukler = {sinir::Kuvvet({yuk}, {0.0, 0.0, -1000.0})}};
  g.kati_no = katilar.size() == 1 ? 1 : 0;
  g.kenar = kenar;
  g.frekans_adedi = 0;
  g.cozucu_ayarlari = cozucu::ortam_ayarlari();
  g.cozucu_ayarlari.pardiso_kapali = true;
  g.cozucu_ayarlari.dogrudan_sinir = 0;
  try {
    const hesap::Sonuc r = hesap::hesapla(g, [](const std::string&) {});
    std::printf("  serbestlik       %lld, katı %zu\n", static_cast<long long>(r.ag.sd()), katilar.size());
    cozum_satirlari(r, sn());
    // Where the largest stress sits: at a bond (a node of an element holding a bonded point) or not.
    const int64_t d = r.vm_max_dugum();
    const bool bagda = r.montaj && d < r.montaj->bag_dugum.size() && r.montaj->bag_dugum[d];
    const hesap::Yer y = r.vm_max_yer();
    std::printf("  vm_max yeri      (%.2f, %.2f, %.2f) mm%s\n", y[0], y[1], y[2], bagda ? ", bağ düğümünde" : "");
    std::printf("  vm_max_dışı      %s MPa", hesap::sayi(r.vm_max_mesnet_disi(), 6).c_str());
    if (const auto yd = r.vm_max_mesnet_disi_yer()) std::printf(" (%.2f, %.2f, %.2f) mm", (*yd)[0], (*yd)[1], (*yd)[2]);
    std::printf("\n");
  } catch (const std::exception& h) {
    std::printf("  %7.1f s  HATA: %s\n", sn(), h.what());
    return 5;
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main() {
  const int n = std::getenv("KMQ_VIDA") ? std::atoi(std::getenv("KMQ_VIDA")) : 3;
  double kenar = 2.0;
  try {
    if (const char* k = std::getenv("KMQ_KENAR")) kenar = metin::sayiya(k);
  } catch (const std::invalid_argument& h) {
    std::fprintf(stderr, "KMQ_KENAR: %s\n", h.what());
    return 2;
  }
  const std::string durum = std::getenv("KMQ_DURUM") ? std::getenv("KMQ_DURUM") : "";
  if (!durum.empty() && durum != "vida" && durum != "mil") {
    std::fprintf(stderr, "KMQ_DURUM yalnız vida ya da mil olabilir: %s\n", durum.c_str());
    return 2;
  }
  if (n < 1) {
    std::fprintf(stderr, "KMQ_VIDA en az 1 olmalı\n");
    return 2;
  }
  const fs::path klasor = fs::temp_directory_path() / ("kmq_bag_olcum_" + std::to_string(::getpid()));
  fs::create_directories(klasor);
  for (const bool mil : {false, true}) {
    if (!durum.empty() && durum != (mil ? "mil" : "vida")) continue;
    const auto s = mil ? mil_sekilleri() : sekiller(n);
    TopoDS_Shape tek = s[0];
    for (size_t i = 1; i < s.size(); ++i) tek = BRepAlgoAPI_Fuse(tek, s[i]).Shape();
    const std::string on = mil ? "mil_" : "";
    step_yaz(klasor / (on + "tek.step"), {tek});
    step_yaz(klasor / (on + "montaj.step"), s);
    for (const std::string& ad : {on + "tek.step", on + "montaj.step"}) {
      if (mil)
        std::printf("%s (kenar %.2f mm, mil üstünde iki bilezik)\n", ad.c_str(), kenar);
      else
        std::printf("%s (kenar %.2f mm, %d x 2 vida)\n", ad.c_str(), kenar, n);
      const CocukOlcumu c = cocukta_olc([&] { return kos((klasor / ad).string(), mil, 30.0 * n, kenar); });
      std::printf("  süreç: %.1f s, en yüksek yerleşik bellek %.2f GB, çıkış %d\n", c.sure, c.tepe_gb, c.cikis);
    }
  }
  fs::remove_all(klasor);
  return 0;
}
