// Times reading a JSON object of many keys (100 000 by default) and looking every key up.
#include <chrono>
#include <cstdio>
#include <string>

#include "kmq/temel/json.h"

using namespace kmq;

namespace {

// Builds a flat JSON object as text, then times three stages in turn: parsing it, finding each key
// by name, and writing the parsed value back out. The parsed value feeds both later stages. The
// clock counts from an arbitrary point, so only the difference of two readings means anything.
double simdi() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc == 2 ? std::stoi(argv[1]) : 100000;
  std::string t = "{";
  for (int i = 0; i < n; ++i) t += (i ? ", \"anahtar_" : "\"anahtar_") + std::to_string(i) + "\": " + std::to_string(i);
  t += "}";

  double t0 = simdi();
  const json::Deger d = json::oku(t);
  const double t_oku = simdi() - t0;

  t0 = simdi();
  int64_t toplam = 0;
  // Building the key string is part of the measured time. For n = 100000 the sum is 4999950000,
  // more than 32 bits hold.
  for (int i = 0; i < n; ++i) toplam += d["anahtar_" + std::to_string(i)].tam();
  const double t_bul = simdi() - t0;

  t0 = simdi();
  const std::string yazi = json::yaz(d);
  const double t_yaz = simdi() - t0;

  std::printf("anahtarlar: %d, metin: %zu bayt\n", n, t.size());
  std::printf("oku: %.3f s\n", t_oku);
  std::printf("her anahtari bul: %.3f s (toplam %lld)\n", t_bul, static_cast<long long>(toplam));
  std::printf("yaz: %.3f s (%zu bayt)\n", t_yaz, yazi.size());
  return 0;
}
