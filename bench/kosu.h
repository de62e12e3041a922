// What the whole-run benchmarks share: the run in a child process (so that its peak is its own),
// the progress line with the resident memory, and the solver's summary lines of a result.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <variant>

#include "bench/yerlesik.h"
#include "kmq/hesap/hesap.h"

// The child's wall time (s), its resident peak (GB) and its exit code (minus the signal).
struct CocukOlcumu {
  double sure = 0.0, tepe_gb = 0.0;
  int cikis = 0;
};

template <class F>
CocukOlcumu cocukta_olc(F&& kos) {
  std::fflush(stdout);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int kod = kos();
    std::fflush(stdout);
    ::_exit(kod);
  }
  int durum = 0;
  rusage ru{};
  ::wait4(pid, &durum, 0, &ru);
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
          static_cast<double>(ru.ru_maxrss) / (1024.0 * 1024.0),
          WIFEXITED(durum) ? WEXITSTATUS(durum) : -WTERMSIG(durum)};
}

// The progress callback of hesap::hesapla: seconds since the start, resident now and at peak.
template <class Sn>
auto ilerleme_satiri(Sn& sn) {
  return [&sn](const std::string& m) {
    const auto [simdi, tepe] = yerlesik_mb();
    std::printf("  %7.1f s  %5.2f GB (tepe %5.2f)  %s\n", sn(), simdi / 1024.0, tepe / 1024.0, m.c_str());
    std::fflush(stdout);
  };
}

// The solver, its step times, iterations, the peak per degree of freedom and the results.
inline void cozum_satirlari(const kmq::hesap::Sonuc& r, double toplam) {
  const auto [simdi, tepe] = yerlesik_mb();
  const double sd = static_cast<double>(r.ag.sd());
  std::printf("  çözücü           %s\n", r.cozum.yontem.c_str());
  if (r.cozum.notu) std::printf("  not              %s\n", r.cozum.notu->c_str());
  if (r.cozum.bellek_MB) std::printf("  çarpan belleği   %lld MB\n", static_cast<long long>(*r.cozum.bellek_MB));
  for (const auto& [a, v] : r.sureler.ogeler())
    if (std::holds_alternative<double>(v)) std::printf("  %-16s %8.2f s\n", a.c_str(), std::get<double>(v));
  std::printf("  cozum.kurma_s    %8.2f s\n  cozum.cozum_s    %8.2f s\n", r.cozum.kurma_s, r.cozum.cozum_s);
  std::printf("  CG yinelemesi    %lld\n", static_cast<long long>(r.cozum.yineleme));
  // On the multigrid path the frequencies' inner solves are V-cycles of the block method.
  if (r.cozum.frekans_ic_cozum)
    std::printf("  iç çözüm         %lld%s\n", static_cast<long long>(*r.cozum.frekans_ic_cozum),
                r.cozum.yontem.rfind("yinelemeli", 0) == 0 ? " (V-döngüsü)" : "");
  std::printf("  göreli artık     %.2e\n", r.cozum.goreli_artik);
  std::printf("  toplam           %8.2f s\n", toplam);
  std::printf("  tepe bellek      %.2f GB, %.0f bayt/serbestlik (sonda %.2f GB)\n", tepe / 1024.0,
              tepe * 1048576.0 / sd, simdi / 1024.0);
  std::printf("  u_max %s mm, vm_max %s MPa\n", kmq::hesap::sayi(r.u_max(), 6).c_str(),
              kmq::hesap::sayi(r.vm_max(), 6).c_str());
  for (Eigen::Index i = 0; i < r.frekanslar.size(); ++i)
    std::printf("  f%lld %.6f Hz\n", static_cast<long long>(i + 1), r.frekanslar[i]);
}
