// The solvers' settings read from the program's environment.
#include "kmq/cozum/cozucu_ayar.h"

#include <cstdint>
#include <optional>

#include "kmq/cozum/pardiso.h"
#include "kmq/temel/platform.h"

namespace kmq::cozucu {

Ayarlar ortam_ayarlari() {
  Ayarlar a;
  a.pardiso_kapali = pardiso::kapali_mi(platform::ortam("KMQ_PARDISO"));
  if (const std::optional<uint64_t> t = platform::toplam_bellek())
    a.dogrudan_butce_mb = DOGRUDAN_BELLEK_PAYI * static_cast<double>(*t) / 1048576.0;
  return a;
}

}  // namespace kmq::cozucu
