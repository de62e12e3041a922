// Natural frequencies of a hub with equal blades (tests/cozum/cozucu_model.h: kanatli_disk, the
// bore supported), whose blade-row harmonics give exactly double frequencies, on the multigrid
// path (block method preconditioned by the V-cycle) and on the direct one (PARDISO), each in a
// process of its own. Prints the degrees of freedom, the time of each step, the static CG
// iterations, the V-cycles and steps of the block method (V-cycles per step), the resident peak
// and bytes per degree of freedom, the frequencies side by side to the report's two decimals,
// and how far apart each double frequency's two values lie.
// Usage: cozucu_kanat_olcum [kanat hk nr1 nr2 nz [adet]]  (default 12 6 4 10 4, six frequencies)
// KMQ_OLCUM_SADECE="1": only the multigrid path ("2": only the direct one).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/yerlesik.h"
#include "kmq/cozum/cozucu.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/temel/metin.h"
#include "tests/cozum/cozucu_model.h"

using namespace kmq;

namespace {

double saat() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Boyut {
  int kanat = 12, hk = 6, nr1 = 4, nr2 = 10, nz = 4, adet = 6;
};

// One path in this process; the frequencies go to the pipe yaz.
int olc(const Boyut& b, bool cok_izgara, int yaz) {
  cozucu::Ayarlar ayar = cozucu::ortam_ayarlari();
  ayar.pardiso_kapali = cok_izgara;
  if (cok_izgara) ayar.dogrudan_sinir = 0;
  const double t0 = saat();
  test::Kutu k = test::kanatli_disk(b.kanat, b.hk, b.nr1, b.nr2, b.nz);
  const Maske sabit = test::ic_yaricap_maske(k.dugum, 20.0);
  const double kurma_s = saat() - t0;
  std::printf("  model: %lld düğüm, %lld eleman, kurma %.2f s, tepe %.0f MB\n", static_cast<long long>(k.dugum.rows()),
              static_cast<long long>(k.tet10.rows()), kurma_s, tepe_mb());
  std::fflush(stdout);
  const double t1 = saat();
  cozucu::StatikSonuc s = cozucu::statik(std::move(k.K), Vektor::Zero(sabit.size()), sabit, k.dugum, ayar);
  const double statik_s = saat() - t1;
  const double sd = static_cast<double>(s.hazir.serbest.size());
  std::printf("  yöntem: %s\n  serbestlik: %.0f\n", s.bilgi.metin("yontem").c_str(), sd);
  std::printf("  statik: %.2f s (işleç kurma %.2f s, çözüm %.2f s, CG yinelemesi %lld)\n", statik_s,
              s.bilgi.sayi("kurma_s"), s.bilgi.sayi("cozum_s"), static_cast<long long>(s.bilgi.tam("yineleme")));
  std::fflush(stdout);
  const double t2 = saat();
  const cozucu::OzSonuc o = cozucu::dogal_frekans(Seyrek(), k.M, sabit, k.dugum, ayar, b.adet, &s.hazir);
  const double frekans_s = saat() - t2;
  const long long ic = o.bilgi.tam("ic_cozum");
  std::printf("  %d frekans: %.2f s, iç çözüm %lld", b.adet, frekans_s, ic);
  if (o.bilgi.var("blok_adim")) {
    const long long adim = o.bilgi.tam("blok_adim");
    std::printf(" V-döngüsü, blok yöntemi %lld adım (adım başına %.1f V-döngüsü)", adim,
                adim > 0 ? static_cast<double>(ic) / static_cast<double>(adim) : 0.0);
  }
  std::printf("\n");
  s.hazir.ters->birak();
  const double tepe = tepe_mb();
  std::printf("  toplam %.2f s, tepe bellek %.2f GB, %.0f bayt/serbestlik\n", saat() - t0, tepe / 1024.0,
              tepe * 1048576.0 / sd);
  const std::vector<double> f(o.degerler.data(), o.degerler.data() + o.degerler.size());
  const auto n = static_cast<ssize_t>(f.size() * sizeof(double));
  return ::write(yaz, f.data(), static_cast<std::size_t>(n)) == n ? 0 : 1;
}

// The path in a child process: its frequencies, and its peak as the system counted it.
std::vector<double> cocukta(const Boyut& b, bool cok_izgara) {
  std::fflush(stdout);
  int boru[2];
  if (::pipe(boru) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(boru[0]);
    const int kod = olc(b, cok_izgara, boru[1]);
    std::fflush(stdout);
    ::_exit(kod);
  }
  ::close(boru[1]);
  std::vector<double> f;
  double x = 0.0;
  while (::read(boru[0], &x, sizeof x) == static_cast<ssize_t>(sizeof x)) f.push_back(x);
  ::close(boru[0]);
  int durum = 0;
  rusage ru{};
  ::wait4(pid, &durum, 0, &ru);
  std::printf("  süreç tepesi %.2f GB, çıkış %d\n", static_cast<double>(ru.ru_maxrss) / (1024.0 * 1024.0),
              WIFEXITED(durum) ? WEXITSTATUS(durum) : -WTERMSIG(durum));
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  Boyut b;
  if (argc >= 6) {
    b.kanat = std::atoi(argv[1]);
    b.hk = std::atoi(argv[2]);
    b.nr1 = std::atoi(argv[3]);
    b.nr2 = std::atoi(argv[4]);
    b.nz = std::atoi(argv[5]);
    if (argc >= 7) b.adet = std::atoi(argv[6]);
  }
  std::printf("kanatlı disk: %d kanat, hk %d, nr1 %d, nr2 %d, nz %d; boş bellek %s MB\n", b.kanat, b.hk, b.nr1, b.nr2,
              b.nz, metin::bin_ayrac(pardiso::bos_bellek_mb()).c_str());
  const std::string sadece = std::getenv("KMQ_OLCUM_SADECE") ? std::getenv("KMQ_OLCUM_SADECE") : "12";
  std::vector<double> c, d;
  if (sadece.find('1') != std::string::npos) {
    std::printf("çok ızgara:\n");
    c = cocukta(b, true);
  }
  if (sadece.find('2') != std::string::npos) {
    std::printf("doğrudan:\n");
    d = cocukta(b, false);
  }
  const std::vector<double>& g = c.empty() ? d : c;
  std::printf("\n  %-4s %16s %16s %12s %16s\n", "kip", "çok ızgara Hz", "doğrudan Hz", "göreli fark",
              "sonrakinden fark");
  double en_buyuk = 0.0;
  bool basamak = true;
  for (std::size_t i = 0; i < std::max(c.size(), d.size()); ++i) {
    const std::string ci = i < c.size() ? metin::sayi(c[i], 2) : "-";
    const std::string di = i < d.size() ? metin::sayi(d[i], 2) : "-";
    double fark = 0.0;
    if (i < c.size() && i < d.size()) {
      fark = std::abs(c[i] - d[i]) / d[i];
      en_buyuk = std::max(en_buyuk, fark);
      basamak = basamak && ci == di;
    }
    const double sonraki = i + 1 < g.size() ? (g[i + 1] - g[i]) / g[i] : 0.0;
    std::printf("  %-4zu %16s %16s %12.1e %16.1e\n", i + 1, ci.c_str(), di.c_str(), fark, sonraki);
  }
  if (!c.empty() && !d.empty())
    std::printf("  en büyük göreli fark %.1e; iki ondalıkta %s\n", en_buyuk, basamak ? "aynı" : "FARKLI");
  return 0;
}
