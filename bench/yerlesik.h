// Resident memory of the benchmark's own process, for the benchmarks' stage lines.
#pragma once
#include <cstdio>
#include <utility>

// Resident now and resident peak (MB), VmRSS and VmHWM of /proc/self/status; zeros when unreadable.
inline std::pair<double, double> yerlesik_mb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  double simdi = 0.0, tepe = 0.0;
  if (!f) return {simdi, tepe};
  char satir[256];
  while (std::fgets(satir, sizeof satir, f)) {
    long kb = 0;
    if (std::sscanf(satir, "VmRSS: %ld kB", &kb) == 1) simdi = kb / 1024.0;
    if (std::sscanf(satir, "VmHWM: %ld kB", &kb) == 1) tepe = kb / 1024.0;
  }
  std::fclose(f);
  return {simdi, tepe};
}

// The peak alone (MB).
inline double tepe_mb() { return yerlesik_mb().second; }
