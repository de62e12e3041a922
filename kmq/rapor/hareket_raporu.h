// The motion report: one motion result painted as an A4 PDF/A-2b document through the page
// writer (title block, set-up, bodies, joints, mechanism pictures, results, time graphs, friction,
// collision check, warnings), with the motion summary written beside it.
//
// Threads: call on the thread that owns the Qt application, one report at a time. yaz switches
// Qt's process-wide default locale to C while painting and restores it on every exit. The axis
// rules guzel_bolum and etiket_basamagi keep no state and may be called from any thread.
#pragma once
#include <QColor>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/hareket/sonuc.h"
#include "kmq/rapor/sayfa.h"
#include "kmq/temel/tipler.h"

namespace kmq::hareket_raporu {

inline constexpr double RESIM_MM = 70.0;   // height of the row of mechanism pictures (mm)
inline constexpr double GRAFIK_MM = 52.0;  // default height of a time graph's frame (mm)
// Series colours, taken in turn.
inline const std::array<QColor, 8> RENKLER{{{31, 119, 180},
                                            {214, 39, 40},
                                            {44, 160, 44},
                                            {255, 127, 14},
                                            {148, 103, 189},
                                            {140, 86, 75},
                                            {227, 119, 194},
                                            {127, 127, 127}}};

using Satirlar = std::vector<std::pair<std::string, std::string>>;

// ---------------------------------------------------------------- entry

// Writes the motion report of r to yol and returns its page count. When ozet is true and the
// input has a motor, the motion summary follows the finished PDF (belge: the calculation file the
// result belongs to, handed on unchanged). The PDF is painted under a temporary name and moved
// into place when complete. Errors reach the caller unchanged (the page writer's
// "PDF dosyası oluşturulamadı: …" / "PDF dosyası yazılamadı: …", a surface that cannot be
// triangulated, the summary's errors); the summary is not written after a failed report.
int yaz(const hareket::Sonuc& r, const std::filesystem::path& yol, bool ozet = true,
        const std::optional<std::filesystem::path>& belge = std::nullopt);

// ---------------------------------------------------------------- time graphs

struct Bolum {
  double alt = 0.0, ust = 0.0, adim = 0.0;  // lower limit, upper limit, step
  bool operator==(const Bolum&) const = default;
};
// Tidy division of lo..hi into about n steps of 1, 2, 2.5, 5 or 10 times a power of ten. (_guzel)
Bolum guzel_bolum(double lo, double hi, int n = 5);
// Grid values of an axis: the whole multiples of adim from alt to ust (ust within round-off); none
// when a limit or the step is not finite, the step is not positive, or there would be more than
// EN_COK_CIZGI of them.
inline constexpr int EN_COK_CIZGI = 1000;
std::vector<double> cizgi_degerleri(double alt, double ust, double adim);
// Decimals of the tick labels of a positive step. (_basamak)
int etiket_basamagi(double adim);

struct Seri {
  std::string ad;
  std::vector<double> deger;   // aligned with the time samples; NaN breaks the line
  std::optional<QColor> renk;  // none: RENKLER in turn
};
// One line graph at the writer's position (a new page first when it does not fit); moves the
// write position below its legend. t: increasing times (s), at least one.
void grafik(rapor::Yazici& w, const std::vector<double>& t, const std::vector<Seri>& seriler,
            const std::string& eksen_adi, double yukseklik_mm = GRAFIK_MM);

// ---------------------------------------------------------------- mechanism pictures

// Solid number -> (vertices in mm at the assembly position, outward triangles).
using Yuzeyler = std::map<int64_t, std::pair<Noktalar, Ucgenler>>;
// One row of pictures at the writer's position, one cell per step, captions under them; moves
// the write position 76 mm down. yuzeyler: the solids' surfaces made beforehand; null or empty makes them anew.
// std::invalid_argument when the steps and captions differ in number or a step is out of range.
void mekanizma_resmi(rapor::Yazici& w, const hareket::Sonuc& r, const std::vector<int64_t>& adimlar,
                     const std::vector<std::string>& etiketler, const Yuzeyler* yuzeyler = nullptr);

}  // namespace kmq::hareket_raporu
