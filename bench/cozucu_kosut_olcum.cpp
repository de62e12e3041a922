// Static solution and static + 10 natural frequencies of the TET10 bracket fixture
// (200 x 60 x 20 mm, three holes, a boss, filleted edges; edge 2.5 mm; clamped at the
// x = 0 end, 10 kN at the other), side by side: PARDISO from oneMKL, PARDISO from our layer over
// MUMPS (KMQ_MKL_SISTEM=0) and KMQ_PARDISO=0 (SuperLU / multigrid CG). Each configuration runs
// in a process of its own so that peak memory is its own; a table compares them at the end.
// Usage: cozucu_kosut_olcum [bracket.step [edge]] | [nx ny nz]  (structured block cells)
// KMQ_OLCUM_SADECE="12" runs only the configurations numbered there (1 oneMKL, 2 MUMPS, 3 off).
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/yerlesik.h"
#include "kmq/ag/cad.h"
#include "kmq/ag/eleman.h"
#include "kmq/ag/hacim_agi.h"
#include "kmq/cozum/cozucu.h"
#include "kmq/cozum/pardiso.h"
#include "tests/cozum/cozucu_model.h"

using namespace kmq;

namespace {

// Runs the same static and frequency problem under several solver configurations and compares
// time, peak memory and results. The parent meshes the bracket once into a temporary file, then
// starts its own executable through the shell for each configuration, passing settings as
// environment variables. A child recognises itself by KMQ_OLCUM_COCUK, solves in olc and leaves
// one summary line in the file named by KMQ_OLCUM_OZET. The parent reads that line back and
// measures each row against the first successful one.
double saat() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The bracket is meshed once, by the parent, and handed to every configuration in a file, so
// that all of them solve the same model (the mesher is not deterministic).
void ag_yaz(const std::string& step, double kenar, const std::string& dosya) {
  const std::vector<ag::Kati> katilar = ag::step_oku(step);
  // Only the first solid is meshed; at() throws if the file has none.
  const ag::Kati& kati = katilar.at(0);
  const ag::HacimAgi h = ag::hacim_agi(kati, kenar, ag::zarf(kenar, kati.kosegen()));
  auto t = eleman::tet10_yap(h.kose, h.tet);
  std::ofstream o(dosya, std::ios::binary);
  // The layout is two 8-byte counts, then the raw coordinates, then the raw element indices, in
  // the matrices' own storage order. There is no header or type tag, so kosebent must read with
  // the same types and order.
  const int64_t n = t.dugum.rows(), m = t.tet10.rows();
  o.write(reinterpret_cast<const char*>(&n), 8);
  o.write(reinterpret_cast<const char*>(&m), 8);
  o.write(reinterpret_cast<const char*>(t.dugum.data()), static_cast<std::streamsize>(sizeof(double) * 3 * n));
  o.write(reinterpret_cast<const char*>(t.tet10.data()), static_cast<std::streamsize>(sizeof(t.tet10(0, 0)) * 10 * m));
}

// Reads back what ag_yaz wrote and assembles stiffness and mass from it. Only the geometry travels
// through the file; each child repeats the assembly.
test::Kutu kosebent(const std::string& dosya) {
  std::ifstream g(dosya, std::ios::binary);
  int64_t n = 0, m = 0;
  g.read(reinterpret_cast<char*>(&n), 8);
  g.read(reinterpret_cast<char*>(&m), 8);
  Noktalar dugum(n, 3);
  Tet10 tet(m, 10);
  g.read(reinterpret_cast<char*>(dugum.data()), static_cast<std::streamsize>(sizeof(double) * 3 * n));
  g.read(reinterpret_cast<char*>(tet.data()), static_cast<std::streamsize>(sizeof(tet(0, 0)) * 10 * m));
  // A failed open or short read leaves the stream in a failed state that later reads don't clear,
  // so one test here covers all four.
  if (!g) throw std::runtime_error("ağ dosyası okunamadı: " + dosya);
  auto kr = eleman::kur(dugum, tet, 210000.0, 0.3, 7.85e-9);
  return {dugum, tet, kr.K, kr.M};
}

// Solves one configuration in this process. A mesh file named in KMQ_OLCUM_AG takes precedence
// over the cell counts nx, ny and nz.
int olc(int nx, int ny, int nz) {
  const double t0 = saat();
  const char* ag_dosyasi = std::getenv("KMQ_OLCUM_AG");
  test::Kutu k = ag_dosyasi ? kosebent(ag_dosyasi) : test::kutu(200, 60, 20, nx, ny, nz);
  // The end positions come from the nodes themselves, so an imported bracket needs no known origin
  // or length.
  const double x0 = k.dugum.col(0).minCoeff(), x1 = k.dugum.col(0).maxCoeff();
  const Maske sabit = test::sabit_maske(k.dugum, 0, x0);
  const Vektor f = test::uc_yuku(k.dugum, 0, x1, 2, -10000.0);
  const double model_mb = tepe_mb();
  std::printf("  model: %lld düğüm, %lld serbestlik, kurma %.2f s, bellek %.0f MB\n",
              static_cast<long long>(k.dugum.rows()), static_cast<long long>(3 * k.dugum.rows()), saat() - t0,
              tepe_mb());
  std::fflush(stdout);
  // Must run before the static solution, which takes k.K away. The reduced matrix and the solver
  // object are destroyed at the end of this block, but their memory still counts in the process
  // peak reported later.
  if (std::getenv("KMQ_OLCUM_EVRELER")) {  // the library's phases alone, on the reduced matrix
    const cozucu::Indirgenmis ind = cozucu::indirge(k.K, sabit);
    pardiso::Pardiso p(ind.Kf);
    const double t = saat();
    p.cozumle();
    p.ayristir();
    std::printf("  evreler: çözümleme %.2f s, ayrıştırma %.2f s, çarpan %lld öğe, %.0f MB (toplam %.2f s)\n",
                p.bilgi().sayi("cozumleme_s"), p.bilgi().sayi("ayristirma_s"),
                static_cast<long long>(p.bilgi().tam("carpan_nnz")), p.bilgi().sayi("bellek_MB"), saat() - t);
  }
  const cozucu::Ayarlar ayar = cozucu::ortam_ayarlari();
  const double t1 = saat();
  // k.K is moved from here and must not be used afterwards; k.M and k.dugum are still needed for
  // the frequencies.
  cozucu::StatikSonuc s = cozucu::statik(std::move(k.K), f, sabit, k.dugum, ayar);  // K freed inside, as in hesap
  const double statik_s = saat() - t1;
  const double statik_mb = tepe_mb();
  std::printf("  yöntem: %s\n", s.bilgi.metin("yontem").c_str());
  if (s.hazir.ters->pardiso_mu()) {
    const pardiso::Kayit b = pardiso::bilgi();
    std::printf("  kitaplık: %s, katman %s, %lld iş parçacığı\n", b.metin("surum").c_str(), b.metin("katman").c_str(),
                static_cast<long long>(b.tam("is_parcacigi")));
  }
  if (s.bilgi.var("not")) std::printf("  not: %s\n", s.bilgi.metin("not").c_str());
  std::printf("  statik: %.2f s (kurma %.2f s, çözüm %.2f s, yineleme %lld, artık %.1e)\n", statik_s,
              s.bilgi.sayi("kurma_s"), s.bilgi.sayi("cozum_s"), static_cast<long long>(s.bilgi.tam("yineleme")),
              s.bilgi.sayi("goreli_artik"));
  std::fflush(stdout);
  double frekans_s = 0.0;
  Vektor fr;
  if (std::getenv("KMQ_OLCUM_FREKANSSIZ") == nullptr) {
    const double t2 = saat();
    // The stiffness argument is empty because the matrix was given up above; s.hazir carries over
    // what the static solution prepared. It must therefore not be released before this call.
    cozucu::OzSonuc o = cozucu::dogal_frekans(Seyrek(), k.M, sabit, k.dugum, ayar, 10, &s.hazir);
    frekans_s = saat() - t2;
    fr = o.degerler;
    std::printf("  10 frekans: %.2f s (%lld iç çözüm), f1 = %.2f Hz, f10 = %.2f Hz\n", frekans_s,
                static_cast<long long>(o.bilgi.tam("ic_cozum")), o.degerler[0], o.degerler[9]);
    std::printf("  statik + 10 frekans: %.2f s\n", statik_s + frekans_s);
  }
  // Asked before birak, while the solver is still held, because the summary line needs it later.
  const bool pardiso_ile = s.hazir.ters->pardiso_mu();
  s.hazir.ters->birak();
  const double tepe = tepe_mb();
  std::printf("  tepe bellek: model %.0f MB, statikten sonra %.0f MB, sonunda %.0f MB\n", model_mb, statik_mb, tepe);
  // One line for the parent's table: method, static s, frequency s, peak MB, |u|max, f1..f10.
  if (const char* ozet = std::getenv("KMQ_OLCUM_OZET")) {
    std::ofstream o(ozet);
    // 17 significant digits let a double survive the trip through text, so the parent's small
    // relative differences are not rounding from the file.
    o.precision(17);
    // The parent splits this line at white space, so the method name must stay a single word and
    // the order must match the reading in main.
    o << (pardiso_ile ? (pardiso::onemkl_mi() ? "oneMKL" : "MUMPS") : "yok") << ' ' << statik_s << ' ' << frekans_s
      << ' ' << tepe << ' ' << s.u.cwiseAbs().maxCoeff();
    for (Eigen::Index i = 0; i < fr.size(); ++i) o << ' ' << fr[i];
    o << '\n';
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int nx = 80, ny = 24, nz = 7;
  std::string step;
  double kenar = 2.5;
  std::string arg;
  // Three or more arguments are cell counts; fewer are a STEP path and an optional edge.
  if (argc >= 4) {
    nx = std::atoi(argv[1]);
    ny = std::atoi(argv[2]);
    nz = std::atoi(argv[3]);
    arg = " " + std::to_string(nx) + " " + std::to_string(ny) + " " + std::to_string(nz);
  } else {
    step = argc >= 2 ? argv[1] : KMQ_KOSEBENT;
    if (argc >= 3) kenar = std::atof(argv[2]);
    // With an unreadable part, step is cleared, so no mesh file is written and the children are
    // given the block's default cell counts.
    if (access(step.c_str(), R_OK) != 0) {
      std::printf("(%s yok: yapılandırılmış blok)\n", step.c_str());
      step.clear();
    } else {
      arg = " '" + step + "' " + std::to_string(kenar);
    }
  }
  // Comes after the arguments are parsed, since olc needs the cell counts, and before anything is
  // launched; otherwise every child would start children of its own.
  if (std::getenv("KMQ_OLCUM_COCUK")) return olc(nx, ny, nz);
  const std::string ben = "/proc/self/exe";
  char yol[4096];
  // The link is resolved here because inside the shell command /proc/self would refer to the
  // shell. readlink adds no terminating zero, hence the byte held back for it.
  const ssize_t u = readlink(ben.c_str(), yol, sizeof(yol) - 1);
  if (u <= 0) return 1;
  yol[u] = '\0';
  const std::string boyut = arg;
  struct Yapilandirma {
    const char* ad;
    const char* ortam;
  };
  // The second string is pasted before the program name in the shell command, so each non-empty
  // one ends in a space. An empty one leaves the inherited environment as it is.
  const Yapilandirma yap[] = {
      {"PARDISO (oneMKL)", ""}, {"PARDISO (MUMPS katmanı)", "KMQ_MKL_SISTEM=0 "}, {"KMQ_PARDISO=0", "KMQ_PARDISO=0 "}};
  // The process number keeps simultaneous runs from sharing files.
  const std::string ozet = "/tmp/kmq_cozucu_olcum_" + std::to_string(::getpid());
  std::string ag_ortami;
  if (!step.empty()) {
    const std::string ag_dosyasi = ozet + ".ag";
    ag_yaz(step, kenar, ag_dosyasi);
    ag_ortami = "KMQ_OLCUM_AG='" + ag_dosyasi + "' ";
  }
  struct Satir {
    std::string ad, kitaplik;
    double statik = 0, frekans = 0, tepe = 0, umax = 0;
    std::vector<double> f;
  };
  std::vector<Satir> satirlar;
  int hata = 0;
  // KMQ_OLCUM_SADECE="13": only the first and third configurations.
  const std::string sadece = std::getenv("KMQ_OLCUM_SADECE") ? std::getenv("KMQ_OLCUM_SADECE") : "123";
  for (std::size_t i = 0; i < std::size(yap); ++i) {
    const Yapilandirma& y = yap[i];
    // Index 0 matches '1', so "13" skips index 1.
    if (sadece.find(static_cast<char>('1' + i)) == std::string::npos) continue;
    std::printf("%s:\n", y.ad);
    // Flushed so that the heading comes before the child's own output when stdout is buffered.
    std::fflush(stdout);
    // Drops the previous configuration's summary, so it can't be read as the result of a child
    // that wrote none.
    std::remove(ozet.c_str());
    const int r = std::system(("KMQ_OLCUM_COCUK=1 KMQ_OLCUM_OZET='" + ozet + "' " + ag_ortami + y.ortam + "'" +
                               std::string(yol) + "'" + boyut)
                                  .c_str());
    // A failed configuration loses its row and sets the exit code, but the remaining ones still
    // run.
    if (r != 0) {
      hata = 1;
      continue;
    }
    std::ifstream g(ozet);
    Satir s;
    s.ad = y.ad;
    g >> s.kitaplik >> s.statik >> s.frekans >> s.tepe >> s.umax;
    for (double x; g >> x;) s.f.push_back(x);
    // The loop above ends by putting the stream in a failed state, so fail() would reject good
    // files too. A missing or empty summary shows as an empty kitaplik.
    if (g.bad() || s.kitaplik.empty()) {
      hata = 1;
      continue;
    }
    satirlar.push_back(s);
  }
  std::remove(ozet.c_str());
  std::remove((ozet + ".ag").c_str());
  std::printf("\n%-26s %-8s %9s %9s %9s %9s %11s %11s\n", "yapılandırma", "kitaplık", "statik s", "frekans s",
              "toplam s", "tepe MB", "|Δu|/|u|", "max|Δf|/f");
  for (const Satir& s : satirlar) {
    double du = 0, df = 0;
    if (!satirlar.empty()) {
      // The reference is the first row that succeeded, whichever configuration that is; its own
      // differences are 0.
      const Satir& r = satirlar.front();
      du = std::abs(s.umax - r.umax) / r.umax;
      // Without frequencies the lists are empty and df stays 0.
      for (std::size_t i = 0; i < std::min(s.f.size(), r.f.size()); ++i)
        df = std::max(df, std::abs(s.f[i] - r.f[i]) / r.f[i]);
    }
    std::printf("%-26s %-8s %9.2f %9.2f %9.2f %9.0f %11.1e %11.1e\n", s.ad.c_str(), s.kitaplik.c_str(), s.statik,
                s.frekans, s.statik + s.frekans, s.tepe, du, df);
  }
  return hata;
}
