// Meshes real CAD parts at default settings (automatic edge, local refinement, projection onto the
// CAD) and prints per part: the memory free at its start, faces, time and resident peak of each
// meshing stage, elements, nodes, degrees of freedom and the smallest dihedral angle (after the
// projection and before it). Each part runs in a child process of its own, so one part's memory
// does not count against the next.
// Usage: ag_parcalar_olcum [part.step ...]   (default: every *.step in $KMQ_PARCALAR, else
// /work/shared/parts)
#include <sys/wait.h>
#include <unistd.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "bench/yerlesik.h"
#include "kmq/ag/ag.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/izdusum.h"
#include "kmq/temel/platform.h"

using namespace kmq;
using namespace kmq::ag;
namespace fs = std::filesystem;
using Saat = std::chrono::steady_clock;

namespace {

double saniye(Saat::time_point a, Saat::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Resident memory in MB (/proc/self/statm).
double yerlesik_mb() {
  std::ifstream f("/proc/self/statm");
  long sayfa = 0, yer = 0;
  f >> sayfa >> yer;
  return static_cast<double>(yer) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Samples the resident size every few milliseconds, so that a stage's peak can be read afterwards.
class Ornekleyici {
 public:
  Ornekleyici() : t0_(Saat::now()), is_([this] { dongu(); }) {}
  ~Ornekleyici() {
    dur_ = true;
    is_.join();
  }
  // Largest sample between a and b seconds from the start.
  double tepe(double a, double b) const {
    std::lock_guard k(kilit_);
    double en = 0.0;
    for (const auto& [t, m] : ornek_)
      if (t >= a && t <= b) en = std::max(en, m);
    return en;
  }
  double simdi() const { return saniye(t0_, Saat::now()); }

 private:
  void dongu() {
    while (!dur_) {
      const double m = yerlesik_mb();
      {
        std::lock_guard k(kilit_);
        ornek_.emplace_back(simdi(), m);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  Saat::time_point t0_;
  mutable std::mutex kilit_;
  std::vector<std::pair<double, double>> ornek_;
  std::atomic<bool> dur_{false};
  std::thread is_;
};

// Smallest dihedral angle (degrees) of the corner tetrahedra, and how many lie below 5 degrees.
std::pair<double, int64_t> dihedral(const Noktalar& p, const Tet10& t) {
  double en = 180.0;
  int64_t kucuk = 0;
  const int karsi[6][2] = {{2, 3}, {1, 3}, {1, 2}, {0, 3}, {0, 2}, {0, 1}};
  for (Eigen::Index e = 0; e < t.rows(); ++e) {
    Nokta3 x[4];
    for (int i = 0; i < 4; ++i) x[i] = p.row(t(e, i));
    Nokta3 n[4];
    for (int i = 0; i < 4; ++i) {
      const Nokta3 &a = x[(i + 1) % 4], &b = x[(i + 2) % 4], &c = x[(i + 3) % 4];
      Nokta3 m = (b - a).cross(c - a);
      if (m.dot(x[i] - a) > 0) m = -m;
      n[i] = m.normalized();
    }
    double eleman_en = 180.0;
    for (const auto& k : karsi)
      eleman_en = std::min(eleman_en, std::acos(std::clamp(-n[k[0]].dot(n[k[1]]), -1.0, 1.0)) * 180.0 / M_PI);
    en = std::min(en, eleman_en);
    if (eleman_en < 5.0) ++kucuk;
  }
  return {en, kucuk};
}

int parca_olc(const fs::path& yol) {
  Ornekleyici o;
  const std::optional<uint64_t> bos = platform::bos_bellek();
  std::printf("== %s (bos bellek %.1f GB)\n", yol.filename().c_str(),
              bos ? static_cast<double>(*bos) / (1u << 30) : 0.0);
  try {
    const double b0 = o.simdi();
    Kati kati = step_oku(yol)[0];
    const double b1 = o.simdi();
    int64_t serbest = 0;
    for (const auto& y : kati.yuzler) serbest += y.tur == std::string("serbest");
    std::printf("yuz %zu (serbest %ld), kutu %.1f x %.1f x %.1f mm, kenar %.3f mm\n", kati.yuzler.size(),
                static_cast<long>(serbest), kati.kutu[3] - kati.kutu[0], kati.kutu[4] - kati.kutu[1],
                kati.kutu[5] - kati.kutu[2], otomatik_kenar(kati));
    std::printf("  %-12s %8.2f s %8.0f MB\n", "okuma", b1 - b0, o.tepe(b0, b1));
    // izdusum::oturtulmus_ag in two steps, to see the element quality before the projection too.
    const AgAyarlari ayar;
    Ag ag = ag::ag_kur(kati, ayar);
    const double ba = o.simdi();
    const auto [en_duz, kucuk_duz] = dihedral(ag.dugum, ag.tet10);
    const double bi = o.simdi();
    const double zarf_mm = zarf(ayar, ag.kenar, kati.kosegen()) * kati.kosegen();
    const std::string iz_once = ag.parmak_izi();
    const izdusum::Bilgi b = izdusum::izdusur(ag, kati, zarf_mm, yuzey_sapmasi(kati));
    ag.sure.koy("izdusum_s", b.sure_s);
    ag.hacim = eleman::hacimler(ag.dugum, ag.tet10).sum();
    const double b2 = o.simdi();
    // The stages of ag_kur ran one after the other from b1 in the order of their timings; the
    // projection from bi.
    double t = b1;
    for (const auto& [ad, d] : ag.sure.ogeler()) {
      if (!std::holds_alternative<double>(d)) continue;
      const double s = std::get<double>(d);
      const bool izd = ad == "izdusum_s";
      std::printf("  %-12s %8.2f s %8.0f MB\n", ad.c_str(), s, izd ? o.tepe(bi, b2) : o.tepe(t, t + s));
      t += s;
    }
    const auto [en, kucuk] = dihedral(ag.dugum, ag.tet10);
    std::printf("  %-12s %8.2f s %8.0f MB (surec tepesi %.0f MB)\n", "ag_toplam", (ba - b1) + (b2 - bi), o.tepe(b1, b2),
                tepe_mb());
    double en_ince = ag.kenar;
    for (const auto& [y, h] : ag.inceltme) en_ince = std::min(en_ince, h);
    std::printf(
        "  eleman %ld, dugum %ld, SD %ld, inceltilen yuz %zu (en ince %.3f mm)\n"
        "  en kucuk dihedral %.2f (izdusumden once %.2f), 5 dereceden kucuk %ld eleman (once %ld), "
        "hacim farki %.5f\n",
        static_cast<long>(ag.tet10.rows()), static_cast<long>(ag.dugum.rows()), static_cast<long>(3 * ag.dugum.rows()),
        ag.inceltme.size(), en_ince, en, en_duz, static_cast<long>(kucuk), static_cast<long>(kucuk_duz),
        ag.hacim / kati.hacim - 1.0);
    std::printf("  parmak izi %s (izdusumden once %s)\n", ag.parmak_izi().c_str(), iz_once.c_str());
    std::fflush(stdout);
    return 0;
  } catch (const std::exception& e) {
    std::printf("  HATA (%.1f s): %s\n", o.simdi(), e.what());
    std::fflush(stdout);
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> parcalar;
  for (int i = 1; i < argc; ++i) parcalar.emplace_back(argv[i]);
  if (parcalar.empty()) {
    const fs::path klasor = platform::ortam("KMQ_PARCALAR").value_or("/work/shared/parts");
    for (const auto& g : fs::directory_iterator(klasor))
      if (g.path().extension() == ".step" || g.path().extension() == ".STEP") parcalar.push_back(g.path());
    std::sort(parcalar.begin(), parcalar.end());
  }
  int hata = 0;
  for (const auto& p : parcalar) {
    std::fflush(stdout);
    const pid_t c = fork();
    if (c == 0) _exit(parca_olc(p));
    int durum = 0;
    waitpid(c, &durum, 0);
    if (!WIFEXITED(durum)) std::printf("  surec sona erdi (sinyal %d)\n", WIFSIGNALED(durum) ? WTERMSIG(durum) : 0);
    if (!WIFEXITED(durum) || WEXITSTATUS(durum) != 0) hata = 1;
  }
  return hata;
}
