// Writes the tightening-torque table to the path given as the only argument.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "araclar/civata_tork.h"

// Writes the table under a neighbouring name first and renames it onto the target only after a
// good write, so a failed write leaves an earlier table as it was.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "kullanım: %s <civata_tork.json>\n", argv[0]);
    return 2;
  }
  try {
    const std::filesystem::path hedef = argv[1];
    std::filesystem::create_directories(hedef.parent_path());
    const std::filesystem::path gecici = hedef.string() + ".yaziliyor";
    {
      std::ofstream f(gecici, std::ios::binary | std::ios::trunc);
      kmq::json::Ayar ayar;
      ayar.girinti = 1;
      f << kmq::json::yaz(kmq::tork_uret::tablo(), ayar) << "\n";
      // Flushing before the test brings buffered write errors into the stream state; the inner
      // block then closes the file before the rename.
      f.flush();
      if (!f) throw std::runtime_error("yazılamadı: " + gecici.string());
    }
    std::filesystem::rename(gecici, hedef);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "HATA: %s\n", e.what());
    return 2;
  }
  return 0;
}
