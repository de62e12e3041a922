// The motion report: title block, sections in their fixed order, time graphs, mechanism pictures
// and the friction section.
#include "kmq/rapor/hareket_raporu.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "kmq/hareket/ozet.h"
#include "kmq/hesap/kayit.h"
#include "kmq/rapor/rapor_ic.h"
#include "kmq/temel/kimlik.h"
#include "kmq/temel/metin.h"

namespace kmq::hareket_raporu {

namespace fs = std::filesystem;
using hareket::Sonuc;
using metin::sayi;
using rapor::GRI;
using rapor::Yazici;

namespace {

const QColor SIYAH(0, 0, 0);
const QColor UYARI_RENGI(160, 60, 0);
const QColor IZGARA(225, 229, 236);
const QColor YAZI(70, 70, 70);

// Means "no finite value met yet" in the search for the smallest and largest inertia in
// sonuc_satirlari. It has to be tested with isnan, since NaN compares unequal even to itself.
constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();
constexpr double YUVARLAMA_ORANI = 1e-9;  // a graph span this small beside its values is round-off
constexpr double BASLIK_SERIDI = 5.0;     // mm at the graph's left kept for the rotated axis title

// Printed under the results table when at least one flag in r.belirli is false, to explain the
// word that ondalik_yazi writes in place of a number.
const char* const BELIRSIZ_NOTU =
    "Belirsiz bileşen: mafsallar hareketi gerekenden çok tuttuğu için (fazla kısıt) katı gövde "
    "varsayımı bu bileşeni tek bir değere bağlamaz — gerçek değer pimlerin esnekliğine ve "
    "boşluğuna bağlıdır. Rapor sayı vermez; en büyük kuvvet kesin bileşenlerle. Kesin bileşenler "
    "(ör. düzlemsel mekanizmada düzlem içi kuvvetler ve motor torku) bundan etkilenmez.";

const char* const VARSAYIMLAR =
    "Varsayımlar: katı (şekil değiştirmeyen) gövdeler; mafsallarda boşluk yok; sürtünme yalnız μ "
    "verilen döner ve kayar mafsalda, Coulomb (döner: μ · pim yarıçapı · eksene dik kuvvet), normal "
    "kuvvet yalnız kesin bileşenlerden; motorla sürülen harekette bağıl hız sıfırken sürtünme yok "
    "(durgun sürtünme belirsiz, hareketi değiştirmez); serbest harekette yapışma / kayma: durgun "
    "katsayı μs (verilmezse μ) aşılınca kayar, bağıl hız sıfırlanınca durgun sürtünme yetiyorsa "
    "yapışır, aynı serbestliği tutan mafsallar birlikte yapışınca sürtünme en düşük kullanım "
    "oranıyla paylaştırılır (gerçek paylaşım esnekliğe bağlı); dişli ve kremayerde diş kuvveti "
    "(teğetsel + radyal, basınç açısı; diş sürtünmesi yok) mafsal tepkisine eklenir, kayış ve kam "
    "bağı yalnız tork / kuvvet aktarır (kayış gerdirmesi ve kamın temas kuvveti yataklara "
    "verilmez); dış yükler zamanla sabit; motor verilen hareket yasasını tam izler (gereken torku / "
    "kuvveti verebildiği kabul edilir). Sınama: krank-biyel ve dört çubukta kapalı biçim ve "
    "bağımsız düzlemsel Newton-Euler hesabıyla 10⁻⁸ içinde, eğik diskte (üç boyutlu, çarpım "
    "eylemsizliği) tek gövde hesabıyla aynı.";

const char* const SURTUNME_YONTEMI =
    "Yöntem: kayan mafsalda Coulomb sürtünmesi μ · N (döner: μ · pim yarıçapı · N; N eksene dik "
    "tepki kuvveti, yalnız kesin bileşenler), yönü bağıl hızın tersi; yapışan mafsalda bağıl hız "
    "sıfır kısıtı, sürtünme onun kuvveti ve |sürtünme| ≤ μs · N. Kip değişimi anı (bağıl hız "
    "sıfırdan geçer / durgun sürtünme aşılır) kök bulmayla, adım aralığından bağımsız. Ölü noktada "
    "(bağıl hızı mekanizmanın serbestliğini tutmayan mafsal) yapışma olmaz, yalnız yön değişir.";

// Pairs a key of r.sureler with the word printed for it.
struct SureEtiketi {
  const char* anahtar;
  const char* etiket;
};
// The table order is the order in the printed sentence. A key with no recorded time is left out by
// sure_paragrafi, so a new entry needs no change there.
constexpr std::array<SureEtiketi, 4> SURE_ETIKETLERI{
    {{"okuma_s", "STEP"}, {"hareket_s", "hareket"}, {"carpisma_s", "çarpışma"}, {"toplam_s", "toplam"}}};

QString q(const std::string& s) { return QString::fromStdString(s); }

// The report builders reach the input through this check, so a result without its input ends in an
// exception instead of a null dereference. The reference points into the result and must not
// outlive it.
const hareket::Girdi& girdi(const Sonuc& r) {
  if (!r.girdi) throw std::invalid_argument("Hareket sonucunun girdisi yok: rapor yazılamıyor.");
  return *r.girdi;
}

// A type without an entry in the name table is returned as its raw key, so the row still says
// something about the joint.
std::string tur_adi(std::string_view tur) {
  const auto a = hareket::ad_bul(hareket::MAFSAL_ADLARI, tur);
  return std::string(a ? *a : tur);
}

// Accepts both separators, whichever platform the path was written on: "a/b\c.step" gives
// "c.step". A path with no separator comes back whole.
std::string dosya_adi(const std::string& yol) {
  const size_t i = yol.find_last_of("/\\");
  return i == std::string::npos ? yol : yol.substr(i + 1);
}

// True when motor i turns, false when it slides. An index past the end of the list also gives
// false, which mafsal_satirlari tells apart by checking the size itself.
bool donme(const Sonuc& r, size_t i) { return i < r.motor_donme.size() && r.motor_donme[i]; }

// Earliest index of the largest value; 0 for an empty series.
Eigen::Index en_buyuk_sira(const std::vector<double>& x) {
  Eigen::Index i = 0;
  for (size_t s = 1; s < x.size(); ++s)
    if (x[s] > x[static_cast<size_t>(i)]) i = static_cast<Eigen::Index>(s);
  return i;
}

// Per step: the joint's force length with undetermined components counted as 0.
std::vector<double> kuvvet_boyu(const Sonuc& r, int64_t k) {
  // One entry for each row of r.F, so the series lines up with the time samples when it is drawn.
  std::vector<double> b(static_cast<size_t>(r.F.rows()));
  for (Eigen::Index s = 0; s < r.F.rows(); ++s) {
    hareket::V3 f = hareket::vektor(r.F, s, k);
    // NaN marks an undetermined component. Left in place it would make the whole norm NaN and hide
    // the components that are known: (3, NaN, 4) gives 5 here.
    for (int c = 0; c < 3; ++c)
      if (std::isnan(f[c])) f[c] = 0.0;
    b[static_cast<size_t>(s)] = f.norm();
  }
  return b;
}

// Copies column d and multiplies it by kat, the unit factor, such as 1/1000 for N·mm to N·m. NaN
// stays NaN, and grafik then leaves a gap in the curve.
std::vector<double> sutun(const hareket::Gecmis& x, Eigen::Index d, double kat) {
  std::vector<double> v(static_cast<size_t>(x.rows()));
  for (Eigen::Index s = 0; s < x.rows(); ++s) v[static_cast<size_t>(s)] = x(s, d) * kat;
  return v;
}

std::vector<double> zaman(const Sonuc& r) {
  return std::vector<double>(r.zaman.data(), r.zaman.data() + r.zaman.size());
}

}  // namespace

// ---------------------------------------------------------------- value texts

std::string ondalik_yazi(double x, int b) { return std::isfinite(x) ? sayi(x, b) : "belirsiz"; }

// Example: (1000; 0.0000001; -5) has the limit 1e-9 · 1000 = 1e-6, so the second component is
// written as 0. A NaN component fails the comparison, goes on to ondalik_yazi and is written as
// undetermined. A vector of zeros meets the test with 0 <= 0.
std::string vektor_yazisi(const std::vector<double>& v, int b) {
  // A component that is round-off beside the largest one is written as zero (as the input's vectors).
  double en_buyuk = 0.0;
  // Non-finite components are kept out of the maximum. An infinite one would raise the limit to
  // infinity and turn the finite components into zeros.
  for (double x : v)
    if (std::isfinite(x)) en_buyuk = std::max(en_buyuk, std::fabs(x));
  std::string s = "(";
  for (size_t i = 0; i < v.size(); ++i)
    s += (i ? "; " : "") + ondalik_yazi(std::fabs(v[i]) <= YUVARLAMA_ORANI * en_buyuk ? 0.0 : v[i], b);
  return s + ")";
}

// ---------------------------------------------------------------- axis rules

Bolum guzel_bolum(double lo, double hi, int n) {
  // One bad limit discards both, as no span can be formed from the other alone. The axis then runs
  // over 0 .. 1.
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    lo = 0.0;
    hi = 1.0;
  }
  if (hi < lo) std::swap(lo, hi);
  // n is the number of intervals aimed at and the divisor below, so it is held at 1 or more.
  if (n < 1) n = 1;
  // A span that is round-off (of the larger limit, or of one unit near zero) is drawn as none; a
  // series that is zero up to round-off lies on zero.
  if (hi - lo <= YUVARLAMA_ORANI * std::max({std::fabs(lo), std::fabs(hi), 1.0})) {
    // The flat span is widened by half its value, with half a unit as the least: a constant 5
    // becomes 2.5 .. 7.5 and a zero series becomes -0.5 .. 0.5. The steps below need this, since
    // log10 of a zero span would be minus infinity.
    if (std::fabs(lo) <= YUVARLAMA_ORANI && std::fabs(hi) <= YUVARLAMA_ORANI) lo = hi = 0.0;
    const double pay = std::max(std::fabs(hi), 1.0) * 0.5;
    lo -= pay;
    hi += pay;
  }
  // Example with n = 5 and limits 0 .. 7: the raw step is 1.4 and its power of ten is 1. The first
  // candidate not below 1.4 is 2, so the step is 2 and the limits go outwards to 0 .. 8.
  const double ham = (hi - lo) / n;
  const double birim = std::pow(10.0, std::floor(std::log10(ham)));
  // Starting value in case rounding in log10 leaves even the last candidate just under the raw
  // step. The factor 0.999999999 in the loop keeps a raw step that is a hair above a round number
  // from jumping to the next candidate.
  double adim = 10.0 * birim;
  for (double c : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (c * birim >= ham * 0.999999999) {
      adim = c * birim;
      break;
    }
  // Whole multiples of the step; "+ 0.0" keeps a limit at zero from being -0.
  return {std::floor(lo / adim + 1e-9) * adim + 0.0, std::ceil(hi / adim - 1e-9) * adim + 0.0, adim};
}

std::vector<double> cizgi_degerleri(double alt, double ust, double adim) {
  // Written as !(adim > 0) so that a zero or negative step gives no lines, instead of a division
  // by zero or an endless count.
  if (!std::isfinite(alt) || !std::isfinite(ust) || !std::isfinite(adim) || !(adim > 0.0)) return {};
  // ilk and son are whole step numbers, not values. The small tolerances keep a line whose
  // quotient misses a whole number through rounding, such as an upper limit that comes out as
  // 3.9999999999 steps.
  const double ilk = std::ceil(alt / adim - 1e-9);
  const double son = std::floor(ust / adim + 1e-6);
  // The negated comparison also catches NaN, which infinity minus infinity gives and which a plain
  // >= test would let through. EN_COK_CIZGI bounds the size of the returned list.
  if (!(son - ilk < EN_COK_CIZGI)) return {};  // also when a quotient overflowed
  // Whole multiples of the step, not a running sum: the zero line is 0, never -0 from round-off.
  std::vector<double> c;
  for (double k = ilk; k <= son; ++k) c.push_back(k * adim + 0.0);
  return c;
}

// Decimals needed to write multiples of the step without losing digits: 0.5 needs 1, 0.25 needs 2,
// 20 needs 0. A mantissa of 2.5 takes one digit more than its power of ten suggests, so 2.5 gets 1
// while 25 still gets 0. The step must be positive, as its logarithm is taken.
int etiket_basamagi(double adim) {
  const int e = static_cast<int>(std::floor(std::log10(adim) + 1e-9));
  const int ek = adim / std::pow(10.0, std::floor(std::log10(adim))) == 2.5 ? 1 : 0;
  return std::max(0, -e + ek);
}

// ---------------------------------------------------------------- time graph

void grafik(Yazici& w, const std::vector<double>& t, const std::vector<Seri>& seriler, const std::string& eksen_adi,
            double yukseklik_mm) {
  const double mm = w.mm;
  const double H = yukseklik_mm * mm;
  // Room is asked for before w.y is read, so that y0 follows from the position the writer holds
  // after the request. The 14 mm are for the time labels, the axis title and the legend under the
  // frame.
  w.yer(H + 14.0 * mm);
  double x0 = 20.0 * mm;
  const double y0 = w.y + 2.0 * mm;
  double gen = w.en - x0 - 4.0 * mm;

  double lo = 0.0, hi = 0.0;
  if (!seriler.empty()) {
    // Set at the first finite value, which then serves as both limits. Starting from 0 without it
    // could not tell "no value yet" from a real zero.
    bool var = false;
    for (const Seri& s : seriler)
      for (double v : s.deger) {
        if (!std::isfinite(v)) continue;
        lo = var ? std::min(lo, v) : v;
        hi = var ? std::max(hi, v) : v;
        var = true;
      }
    if (!var) {
      lo = 0.0;
      hi = 1.0;
    }
  }
  // Zero is always part of the value axis, so the height of a curve can be compared with zero:
  // values from 3 to 7 are drawn on an axis that starts at 0, not at 3.
  lo = std::min(lo, 0.0);
  hi = std::max(hi, 0.0);
  const Bolum a = guzel_bolum(lo, hi);
  // Limits that are not finite span 0 .. 1, as the value axis does.
  const double ilk = t.empty() || !std::isfinite(t.front()) ? 0.0 : t.front();
  const double son = t.empty() || !std::isfinite(t.back()) ? ilk : t.back();
  // Only the step of the rounded division is used. The time axis itself starts and ends with the
  // data, so the curve fills the width of the frame.
  const double st = guzel_bolum(ilk, son).adim;
  const double t0 = ilk;
  // A single sample, or an end that is not after the start, gets a width of one second, because X
  // divides by t1 - t0.
  const double t1 = son > ilk ? son : ilk + 1.0;
  // x0 and gen are captured by reference and change further down, once the label widths are known.
  // X may therefore be called only after that; a call before it would place points by the old
  // frame.
  auto X = [&](double tau) { return x0 + (tau - t0) / (t1 - t0) * gen; };
  // Page y grows downwards, so the value is subtracted from the lower edge: a.alt falls on y0 + H
  // and a.ust on y0.
  auto Y = [&](double v) { return y0 + H - (v - a.alt) / (a.ust - a.alt) * H; };

  QPainter& p = w.p;
  // Without this a brush left over from an earlier drawing would fill the frame rectangle and the
  // area enclosed by the curves.
  p.setBrush(Qt::NoBrush);
  const QPen izgara(IZGARA, 0.15 * mm);
  // The font has to be set before the label widths are measured below, otherwise the frame would
  // be placed for another text size.
  w.yazi_tipi(7);
  const int vb = etiket_basamagi(a.adim);
  std::vector<std::pair<double, std::string>> etiketler;
  for (double v : cizgi_degerleri(a.alt, a.ust, a.adim)) etiketler.emplace_back(v, sayi(v, vb));
  // The value labels sit between the axis title's band and the frame, however wide they are.
  double en_genis = 0.0;
  // The integer metrics return int; multiplying by 1.0 gives both arguments of std::max the same
  // type.
  for (const auto& [v, e] : etiketler) en_genis = std::max(en_genis, p.fontMetrics().horizontalAdvance(q(e)) * 1.0);
  // The left edge moves only to the right, from the 20 mm minimum. gen is worked out again after
  // it so that the right edge stays 4 mm inside the page width.
  x0 = std::max(x0, BASLIK_SERIDI * mm + en_genis + 1.5 * mm);
  gen = w.en - x0 - 4.0 * mm;
  for (const auto& [v, e] : etiketler) {
    const double y = Y(v);
    p.setPen(izgara);
    p.drawLine(QPointF(x0, y), QPointF(x0 + gen, y));
    p.setPen(YAZI);
    p.drawText(QRectF(0, y - 2.0 * mm, x0 - 1.5 * mm, 4.0 * mm), Qt::AlignRight | Qt::AlignVCenter, q(e));
  }
  const int tb = etiket_basamagi(st);
  for (double tau : cizgi_degerleri(t0, t1, st)) {
    const double x = X(tau);
    p.setPen(izgara);
    p.drawLine(QPointF(x, y0), QPointF(x, y0 + H));
    p.setPen(YAZI);
    p.drawText(QRectF(x - 8.0 * mm, y0 + H + 0.5 * mm, 16.0 * mm, 3.5 * mm), Qt::AlignHCenter, q(sayi(tau, tb)));
  }
  p.setPen(QPen(QColor(120, 120, 120), 0.2 * mm));
  p.drawRect(QRectF(x0, y0, gen, H));
  // The stronger zero line is drawn when zero lies strictly inside the axis. At a limit the frame
  // already marks it.
  if (a.alt < 0.0 && 0.0 < a.ust) {
    p.setPen(QPen(QColor(150, 150, 150), 0.2 * mm));
    p.drawLine(QPointF(x0, Y(0.0)), QPointF(x0 + gen, Y(0.0)));
  }
  p.setPen(YAZI);
  p.drawText(QRectF(x0, y0 + H + 4.0 * mm, gen, 3.5 * mm), Qt::AlignHCenter, "zaman, sn");
  // The rotation about a point halfway up the frame makes the text run upwards, so the rectangle's
  // width is the frame height H. save and restore keep the turned coordinates away from the curves
  // and the legend.
  p.save();
  p.translate(2.5 * mm, y0 + H / 2.0);
  p.rotate(-90.0);
  p.drawText(QRectF(-H / 2.0, -2.5 * mm, H, 4.0 * mm), Qt::AlignCenter, q(eksen_adi));
  p.restore();

  // A series without a colour of its own takes one from the palette by position, starting over
  // when the palette runs out. The curve and its legend entry both use this function and so agree.
  auto seri_rengi = [&](size_t i) { return seriler[i].renk ? *seriler[i].renk : RENKLER[i % RENKLER.size()]; };
  for (size_t i = 0; i < seriler.size(); ++i) {
    QPainterPath yol;
    // True while the path can be continued. A non-finite value or time clears it, and the next
    // finite point starts a new piece, so no line bridges a stretch without values.
    bool acik = false;
    // The shorter length counts, so an empty series draws no curve but still gets its legend
    // entry.
    const size_t n = std::min(t.size(), seriler[i].deger.size());
    for (size_t s = 0; s < n; ++s) {
      const double v = seriler[i].deger[s];
      if (!std::isfinite(v) || !std::isfinite(t[s])) {
        acik = false;
        continue;
      }
      const QPointF nokta(X(t[s]), Y(v));
      if (acik)
        yol.lineTo(nokta);
      else
        yol.moveTo(nokta);
      acik = true;
    }
    p.setPen(QPen(seri_rengi(i), 0.35 * mm));
    p.drawPath(yol);
  }

  w.yazi_tipi(7);
  w.y = y0 + H + 8.5 * mm;
  double x = x0;
  // Built for the painter's own device, so that the widths are in the same units as the drawing
  // coordinates.
  const QFontMetricsF olcu(p.font(), p.device());
  for (size_t i = 0; i < seriler.size(); ++i) {
    const QString metin = q(seriler[i].ad);
    // Besides the text, 9 mm are taken: 5 for the colour line, 1 between line and text, and 3
    // before the next entry.
    const double ilerle = olcu.horizontalAdvance(metin) + 9.0 * mm;
    // An entry that would cross the page width starts a new legend row, which also pushes down
    // whatever follows the graph.
    if (x + ilerle > w.en) {
      x = x0;
      w.y += 4.0 * mm;
    }
    p.setPen(QPen(seri_rengi(i), 0.6 * mm));
    p.drawLine(QPointF(x, w.y + 1.8 * mm), QPointF(x + 5.0 * mm, w.y + 1.8 * mm));
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRectF(x + 6.0 * mm, w.y, ilerle, 4.0 * mm), Qt::AlignLeft | Qt::AlignVCenter, metin);
    x += ilerle;
  }
  w.y += 6.0 * mm;
}

// ---------------------------------------------------------------- mechanism pictures

std::vector<rapor::Katman> katmanlar(const Sonuc& r, const Yuzeyler& yuzeyler, int64_t s) {
  const size_t m = r.govde_katilari.size();
  // Divisor for spreading the body colours. It is at least 1, so a single body does not divide by
  // zero.
  const double nb = static_cast<double>(std::max<int64_t>(static_cast<int64_t>(m) - 1, 1));
  std::vector<rapor::Katman> sonuc;
  std::vector<std::pair<Noktalar, Ucgenler>> hareketli;
  std::vector<double> renk_degeri;
  for (const ag::Kati& k : r.katilar) {
    const auto it = yuzeyler.find(k.no);
    if (it == yuzeyler.end())
      throw std::invalid_argument("Katı " + std::to_string(k.no) + " için yüzey ağı yok: mekanizma çizilemiyor.");
    // V holds one point per row and F the point indices of one triangle per row.
    const auto& [V, F] = it->second;
    // The place in govde_katilari decides the colour as well as whether the solid moves, so a body
    // has the same colour at whichever step it is drawn.
    const auto g = std::find(r.govde_katilari.begin(), r.govde_katilari.end(), k.no);
    if (g == r.govde_katilari.end()) {
      // A solid that is not among the moving bodies keeps its mesh coordinates and becomes a layer
      // without colour values.
      sonuc.push_back(rapor::Katman{V, F, std::nullopt});
      continue;
    }
    const auto [R, c0, p] = r.yer(k.no, s);
    // Rigid motion of the points: R(v - c0) + p for each. Since points are rows, R is applied from
    // the right as its transpose.
    Noktalar P = ((V.rowwise() - c0.transpose()) * R.transpose()).rowwise() + p.transpose();
    hareketli.emplace_back(std::move(P), F);
    // The values run from 0.12 to 0.88 in the order of the bodies: three bodies get 0.12, 0.50 and
    // 0.88.
    renk_degeri.push_back(0.12 + 0.76 * static_cast<double>(g - r.govde_katilari.begin()) / nb);
  }
  if (hareketli.empty()) return sonuc;
  // The moving bodies are joined into one layer with one colour value per point. The totals are
  // counted first because the tables are allocated once at full size.
  Eigen::Index nv = 0, nf = 0;
  for (const auto& [V, F] : hareketli) {
    nv += V.rows();
    nf += F.rows();
  }
  rapor::Katman k{Noktalar(nv, 3), rapor::UcgenTablosu(nf, 3), Vektor(nv)};
  Eigen::Index ov = 0, of = 0;
  for (size_t i = 0; i < hareketli.size(); ++i) {
    const auto& [V, F] = hareketli[i];
    k.dugum.middleRows(ov, V.rows()) = V;
    // Triangle indices count from the start of their own mesh, so the number of points already
    // placed is added: after a body with 8 points, triangle (0, 1, 2) becomes (8, 9, 10).
    k.sinir.middleRows(of, F.rows()) = F.array() + ov;
    k.t->segment(ov, V.rows()).setConstant(renk_degeri[i]);
    ov += V.rows();
    of += F.rows();
  }
  sonuc.push_back(std::move(k));
  return sonuc;
}

// Chooses the step for the second mechanism picture and its label. The first motor's peak has
// priority, then the largest joint force, and without either the last sample is taken, or 0 when
// there are no samples.
std::pair<int64_t, std::string> ikinci_adim(const Sonuc& r) {
  const int64_t n = r.n();
  if (r.motor.cols() >= 1) {
    // The summary gives the peak as a time, so the nearest sample is looked up. On a tie the
    // strict comparison keeps the earlier one.
    const double an = r.motor_ozeti(0).tepe_an;
    int64_t s = 0;
    for (int64_t i = 1; i < n; ++i)
      if (std::fabs(r.zaman[i] - an) < std::fabs(r.zaman[s] - an)) s = i;
    return {s, "en büyük motor yükü"};
  }
  // r.F holds three columns, x, y and z, for each joint.
  const int64_t j = r.F.cols() / 3;
  if (j >= 1) {
    // Largest joint force at each step, whichever joint carries it; en_buyuk_sira then finds the
    // step where that is greatest.
    std::vector<double> tepe(static_cast<size_t>(r.F.rows()), 0.0);
    for (int64_t k = 0; k < j; ++k) {
      const std::vector<double> b = kuvvet_boyu(r, k);
      for (size_t s = 0; s < b.size(); ++s) tepe[s] = std::max(tepe[s], b[s]);
    }
    return {en_buyuk_sira(tepe), "en büyük mafsal kuvveti"};
  }
  return {std::max<int64_t>(n - 1, 0), "en büyük mafsal kuvveti"};
}

void mekanizma_resmi(Yazici& w, const Sonuc& r, const std::vector<int64_t>& adimlar,
                     const std::vector<std::string>& etiketler, const Yuzeyler* yuzeyler) {
  if (adimlar.empty() || adimlar.size() != etiketler.size())
    throw std::invalid_argument("Mekanizma resmi: her adımın bir etiketi olmalı.");
  for (int64_t s : adimlar)
    if (s < 0 || s >= r.n())
      throw std::invalid_argument("Mekanizma resmi: adım " + std::to_string(s) + " yok (" + std::to_string(r.n()) +
                                  " zaman örneği var).");
  // Declared at function level because yuzeyler may be pointed at it and is read until the last
  // picture is drawn.
  Yuzeyler kendi;
  if (yuzeyler == nullptr || yuzeyler->empty()) {
    kendi = yuzey_listesi(r);
    yuzeyler = &kendi;
  }
  const double mm = w.mm;
  const double H = RESIM_MM * mm;
  w.yer(H + 8.0 * mm);
  // The page width is shared equally, so the pictures stand side by side however many steps are
  // passed.
  const double hucre = static_cast<double>(w.en) / static_cast<double>(adimlar.size());
  for (size_t c = 0; c < adimlar.size(); ++c) {
    const double sol = static_cast<double>(c) * hucre;
    w.cizim(sol + 2.0 * mm, w.y, hucre - 4.0 * mm, H, katmanlar(r, *yuzeyler, adimlar[c]));
    w.p.setBrush(Qt::NoBrush);
    w.yazi_tipi(8);
    w.p.setPen(QColor(60, 60, 60));
    w.p.drawText(QRectF(sol, w.y + H + 0.5 * mm, hucre, 4.0 * mm), Qt::AlignHCenter, q(etiketler[c]));
    w.p.setPen(SIYAH);
  }
  w.y += H + 6.0 * mm;
}

// ---------------------------------------------------------------- section rows

Satirlar hesap_satirlari(const Sonuc& r) {
  const hareket::Girdi& g = girdi(r);
  const double T = r.n() ? r.zaman[r.n() - 1] : 0.0;
  // Steps are the intervals between samples, one fewer than the samples: 101 samples make 100
  // steps.
  const int64_t n = r.n() - 1;
  std::string tur, yontem;
  if (r.serbest) {
    tur = "Hareket analizi: serbest hareket (ileri dinamik; katı gövdeler, motorla sürülmeyen serbestlik var)";
    yontem =
        "üç boyutlu çok gövdeli: [M Jᵀ; J 0] ivme ve kısıt kuvvetleri her adımda, dördüncü mertebe "
        "Runge-Kutta, her adımdan sonra konum ve hız izdüşümü; başlangıç hızı sıfır";
    if (r.surtunme)
      yontem +=
          "; Coulomb sürtünmesi yapışma / kayma kipleriyle (kayan mafsalda μ · N, yapışan mafsalda "
          "bağıl hız sıfır kısıtı ve |sürtünme| ≤ μs · N), kip değişim anı kök bulmayla (Brent)";
  } else {
    tur = "Hareket analizi: kinematik + ters dinamik (katı gövdeler, motorla sürülen mekanizma)";
    yontem =
        "üç boyutlu çok gövdeli: konum Newton yöntemiyle, hız ve ivme doğrusal sistemle; mafsal "
        "kuvvetleri ve motor torku / kuvveti kısıt denklemlerinin Lagrange çarpanlarından";
    // A driven motion names the friction iteration when at least one joint has a non-zero μ; the
    // free motion above goes by the presence of the friction record instead.
    if (std::any_of(g.mafsallar.begin(), g.mafsallar.end(), [](const hareket::Mafsal& m) { return m.mu != 0.0; }))
      yontem += "; Coulomb sürtünmesi sabit nokta yinelemesiyle";
  }
  // Gravity is held in mm/s² and shown in m/s², so a component of -9810 is printed as -9.81.
  std::string yercekimi = "yok";
  if (g.yercekimi)
    yercekimi = hareket::virgullu_vektor(hareket::Ucluk{(*g.yercekimi)[0] / 1000.0, (*g.yercekimi)[1] / 1000.0,
                                                        (*g.yercekimi)[2] / 1000.0}) +
                " m/s²";
  std::string yukler;
  for (const hareket::DisYuk& d : g.dis_yukler) yukler += (yukler.empty() ? "" : "; ") + d.aciklama();
  const std::string adim = n >= 0 ? metin::bin_ayrac(static_cast<double>(n)) : "—";
  return {{"Hesap türü", tur},
          {"Yöntem", yontem},
          {"Zaman", sayi(T, 4) + " sn, " + adim + " adım (Δt " + sayi(T / static_cast<double>(n) * 1000.0, 3) + " ms)"},
          {"Yer çekimi", yercekimi},
          {"Dış yükler", yukler.empty() ? "yok" : yukler}};
}

Satirlar govde_satirlari(const Sonuc& r) {
  Satirlar s;
  for (const hareket::Kutle& k : r.kutleler) {
    hareket::Ucluk c{};
    for (int i = 0; i < 3; ++i) {
      // Rounding comes first, because it is what turns a tiny negative such as -0.00001 into -0.
      c[static_cast<size_t>(i)] = metin::yuvarla(k.c[i], 4) + 0.0;  // + 0.0 turns -0 into 0
    }
    // The stored inertia is in tonne·mm², consistent with N, mm and s, so the factor 1000 gives
    // kg·mm².
    s.emplace_back("Katı " + std::to_string(k.kati),
                   k.malzeme + "; kütle " + sayi(k.kg, 4) + " kg; kütle merkezi " + hareket::virgullu_vektor(c, 6) +
                       " mm; Ixx / Iyy / Izz " + sayi(k.J(0, 0) * 1000.0, 1) + " / " + sayi(k.J(1, 1) * 1000.0, 1) +
                       " / " + sayi(k.J(2, 2) * 1000.0, 1) + " kg·mm²");
  }
  if (!r.zemin_katilari.empty()) {
    std::string z;
    for (int64_t k : r.zemin_katilari) z += (z.empty() ? "" : ", ") + std::to_string(k);
    s.emplace_back("Zemin (hareketsiz)", "katı " + z);
  }
  return s;
}

Satirlar mafsal_satirlari(const Sonuc& r) {
  const hareket::Girdi& g = girdi(r);
  Satirlar s;
  for (size_t i = 0; i < g.mafsallar.size(); ++i)
    s.emplace_back("Mafsal " + std::to_string(i + 1), g.mafsallar[i].aciklama());
  for (size_t i = 0; i < g.motorlar.size(); ++i) {
    const hareket::Motor& m = g.motorlar[i];
    // With no entry in motor_donme the kind of motion is derived from the type of the joint the
    // motor drives. Joint numbers in the input start at 1, hence the range check and the -1.
    bool d = donme(r, i);
    if (i >= r.motor_donme.size() && m.mafsal >= 1 && m.mafsal <= static_cast<int64_t>(g.mafsallar.size()))
      d = m.donme_mi(g.mafsallar[static_cast<size_t>(m.mafsal - 1)].tur);
    s.emplace_back("Motor " + std::to_string(i + 1), m.aciklama(d));
  }
  for (size_t i = 0; i < g.yaylar.size(); ++i) s.emplace_back("Yay " + std::to_string(i + 1), g.yaylar[i].aciklama());
  for (size_t i = 0; i < g.baglar.size(); ++i) s.emplace_back("Bağ " + std::to_string(i + 1), g.baglar[i].aciklama());
  const hareket::Sayilar& k = r.kisit;
  s.emplace_back("Kısıt sayıları", std::to_string(k.govde) + " gövde (" + std::to_string(k.koordinat) +
                                       " serbestlik), " + std::to_string(k.kisit) + " kısıt denklemi, " +
                                       std::to_string(k.rank) + " bağımsız → kalan serbestlik " +
                                       std::to_string(k.serbestlik) + ", fazla kısıt " + std::to_string(k.fazla));
  // Lists the joint types that could replace the present ones to remove the redundant constraints,
  // and leaves the row out when there is no such proposal.
  if (!r.gevsetme.empty()) {
    std::string v;
    for (const hareket::Gevsetme& o : r.gevsetme)
      v += (v.empty() ? "" : "; ") + std::string("mafsal ") + std::to_string(o.mafsal) + ": " + tur_adi(o.once) +
           " yerine " + tur_adi(o.sonra);
    s.emplace_back("Fazlayı kaldırmak için", v + " (hareket değişmez)");
  }
  return s;
}

Satirlar sonuc_satirlari(const Sonuc& r) {
  const hareket::Girdi& g = girdi(r);
  Satirlar s;
  for (Eigen::Index i = 0; i < r.motor.cols(); ++i) {
    const hareket::MotorOzeti oz = r.motor_ozeti(i);
    const bool d = donme(r, static_cast<size_t>(i));
    const std::string no = std::to_string(i + 1);
    const std::string kelime = d ? "tork" : "kuvvet";
    // Torques are stored in N·mm and shown in N·m, while forces are already in N. The same divisor
    // has to be used for the peak, the RMS and the mean.
    const double bolen = d ? 1000.0 : 1.0;
    const std::string birim = d ? "N·m" : "N";
    s.emplace_back("Motor " + no + ": en büyük " + kelime,
                   ondalik_yazi(oz.tepe / bolen, 3) + " " + birim + " (t = " + sayi(oz.tepe_an, 4) + " sn)");
    s.emplace_back("Motor " + no + ": " + kelime + " RMS / ortalama",
                   ondalik_yazi(oz.rms / bolen, 3) + " / " + ondalik_yazi(oz.ortalama / bolen, 3) + " " + birim);
    // A turning motor's speed goes from rad/s to revolutions per minute with 60 / 2π: 10.472 rad/s
    // is 100. A sliding motor's speed stays in mm/s.
    s.emplace_back("Motor " + no + ": en büyük güç / hız",
                   ondalik_yazi(oz.tepe_guc, 1) + " W / " +
                       (d ? sayi(oz.hiz_en_buyuk * 60.0 / (2.0 * std::numbers::pi), 1) + " d/d"
                          : sayi(oz.hiz_en_buyuk, 1) + " mm/s"));
  }
  if (r.enerji_sapmasi) {
    // With friction the reference for the deviation includes the friction work as well, so the
    // wording of the value and the name of the row both depend on this flag.
    const bool sur = r.surtunme.has_value();
    std::string v = "en büyük sapma " + metin::e(*r.enerji_sapmasi, 1) + " (en büyük kinetik " +
                    (sur ? "enerji + sürtünme işine" : "enerjiye") + " göre; zaman adımının yeterliliği)";
    // Replaces the decimal point of the number with the comma used elsewhere in the report. The
    // words before the number contain no point, so the first one found belongs to it.
    const size_t nokta = v.find('.');
    if (nokta != std::string::npos) v[nokta] = ',';
    // A constant external moment's work is in the balance as well.
    const bool moment = std::any_of(g.dis_yukler.begin(), g.dis_yukler.end(), [](const hareket::DisYuk& y) {
      return y.M[0] != 0.0 || y.M[1] != 0.0 || y.M[2] != 0.0;
    });
    // The row is called conservation only when neither friction nor an external moment does work;
    // otherwise it is a balance that names the extra terms.
    const std::string ad = sur ? (moment ? "Enerji dengesi (kinetik + potansiyel + sürtünme işi + dış moment işi)"
                                         : "Enerji dengesi (kinetik + potansiyel + sürtünme işi)")
                               : (moment ? "Enerji dengesi (kinetik + potansiyel + dış moment işi)"
                                         : "Enerji korunumu (sönümsüz serbest hareket)");
    s.emplace_back(ad, v);
  }
  if (r.Jeq) {
    // Both limits start as NaN and take the first finite value. If none is found the row is
    // omitted. The stored inertia is in tonne·mm², and 0.001 · 10000 = 10 converts it to kg·cm².
    double alt = NAN_, ust = NAN_;
    for (Eigen::Index i = 0; i < r.Jeq->size(); ++i) {
      const double x = (*r.Jeq)[i];
      if (!std::isfinite(x)) continue;
      alt = std::isnan(alt) ? x : std::min(alt, x);
      ust = std::isnan(ust) ? x : std::max(ust, x);
    }
    if (!std::isnan(alt))
      s.emplace_back("Motor milindeki eşdeğer yük ataleti",
                     sayi(alt * 0.001 * 10000.0, 3) + " … " + sayi(ust * 0.001 * 10000.0, 3) +
                         " kg·cm² (2·kinetik enerji / ω²; konuma göre değişir — tahrik seçiminde)");
  }
  for (size_t k = 0; k < g.mafsallar.size(); ++k) {
    const hareket::MafsalOzeti oz = r.mafsal_ozeti(static_cast<int64_t>(k));
    // The force at that step as stored: an undetermined component stays NaN.
    const hareket::V3 f = hareket::vektor(r.F, oz.adim, static_cast<int64_t>(k));
    // Names the undetermined components among the six, three of force and three of moment. A joint
    // without an entry in belirli gets no such remark.
    std::string belirsiz;
    if (k < r.belirli.size())
      for (size_t c = 0; c < 6; ++c)
        if (!r.belirli[k][c]) belirsiz += (belirsiz.empty() ? "" : ", ") + std::string(hareket::BILESENLER[c]);
    const int64_t tepki = k < r.tepki_katisi.size() ? r.tepki_katisi[k] : 0;
    s.emplace_back("Mafsal " + std::to_string(k + 1) + " (" + tur_adi(g.mafsallar[k].tur) + "): en büyük kuvvet",
                   sayi(oz.F_en_buyuk, 1) + " N (t = " + sayi(oz.an, 4) + " sn; bileşenler " +
                       vektor_yazisi({f.x(), f.y(), f.z()}) + " N, katı " + std::to_string(tepki) + "'e)" +
                       (belirsiz.empty() ? "" : "; belirsiz: " + belirsiz));
  }
  return s;
}

Satirlar surtunme_satirlari(const Sonuc& r) {
  if (!r.surtunme) throw std::invalid_argument("Sonuçta sürtünme kaydı yok.");
  const surtunme::Bilgi& b = *r.surtunme;
  const hareket::Girdi& g = girdi(r);
  const int64_t n = r.n();
  const size_t f = b.mafsallar.size();
  // Checked before any element is read, because the loops below index these arrays by sample and
  // by joint without looking at their sizes again.
  if (b.kip.rows() != n || b.kuvvet.rows() != n || b.kip.cols() != static_cast<Eigen::Index>(f) ||
      b.kuvvet.cols() != static_cast<Eigen::Index>(f) || b.mu.size() != f || b.mu_durgun.size() != f)
    throw std::invalid_argument(
        "Sürtünme kaydının dizileri zaman örnekleri ve sürtünmeli mafsallarla uyuşmuyor: "
        "rapor yazılamıyor.");
  const double son = n ? r.zaman[n - 1] : 0.0;
  Satirlar s;
  for (size_t k = 0; k < b.mafsallar.size(); ++k) {
    const int64_t m = b.mafsallar[k];
    // A joint number outside the input leaves the type empty, and the value is then handled as a
    // force in N.
    const bool gecerli = m >= 1 && m <= static_cast<int64_t>(g.mafsallar.size());
    const std::string tur = gecerli ? g.mafsallar[static_cast<size_t>(m - 1)].tur : "";
    const bool doner = tur == "doner";
    const double bolen = doner ? 1000.0 : 1.0;
    const Eigen::Index c = static_cast<Eigen::Index>(k);
    // An interval counts as stuck when both its ends are stuck. With samples at 0, 0.1, 0.2 and
    // 0.3 s and the modes stuck, stuck, sliding, stuck, the total is 0.1 s.
    double yapisik = 0.0, tepe = 0.0;
    for (int64_t i = 1; i < n; ++i)
      if (b.kip(i - 1, c) == surtunme::YAPISIK && b.kip(i, c) == surtunme::YAPISIK)
        yapisik += r.zaman[i] - r.zaman[i - 1];
    // The first NaN ends the search and becomes the peak itself, which is then written as
    // undetermined. std::max alone could drop it and report a number that ignores the unknown
    // samples.
    for (Eigen::Index i = 0; i < b.kuvvet.rows() && !std::isnan(tepe); ++i) {
      const double x = std::fabs(b.kuvvet(i, c));
      tepe = std::isnan(x) ? x : std::max(tepe, x);
    }
    std::string sonda = "—";
    if (b.kip.rows() > 0) {
      const int kip = b.kip(b.kip.rows() - 1, c);
      // Mode 0 means standing still without being stuck; any value other than that and YAPISIK is
      // reported as sliding.
      sonda = kip == surtunme::YAPISIK ? "yapışık" : kip == 0 ? "duruyor" : "kayıyor";
    }
    const double mu = b.mu[k];
    const double mus = b.mu_durgun[k];
    // The tiny lower limit on the duration keeps the percentage at 0 instead of 0 / 0 when the
    // record ends at time zero.
    s.emplace_back("Mafsal " + std::to_string(m) + " (" + tur_adi(tur) + ")",
                   "μ " + sayi(mu, 3) + ", durgun μs " + sayi(mus, 3) + "; yapışık " + sayi(yapisik, 4) + " sn (%" +
                       sayi(100.0 * yapisik / std::max(son, 1e-300), 3) + "); en büyük sürtünme " +
                       ondalik_yazi(tepe / bolen, 3) + " " + (doner ? "N·m" : "N") + "; sonda " + sonda);
  }
  // The heat record is cumulative, so its last entry is the total. It is in N·mm, that is mJ, and
  // the division by 1000 gives J.
  const double isi = b.isi.size() ? b.isi[b.isi.size() - 1] : 0.0;
  s.emplace_back("Sürtünmenin harcadığı enerji", sayi(isi / 1000.0, 4) + " J");
  s.emplace_back("Kip değişimi", std::to_string(b.olaylar.size()) + " (başlangıç kararı dahil)");
  if (b.durma)
    s.emplace_back("Mekanizma", *b.durma == 0.0
                                    ? "başından beri kıpırdamıyor (durgun sürtünme tutuyor)"
                                    : "t = " + sayi(*b.durma, 5) + " sn'de durdu (durgun sürtünme tutuyor)");
  return s;
}

// Returns an empty text when there is no friction record or no event, which the caller takes as
// "no paragraph". At most 16 events are written out; with 20, the first 16 are followed by an
// ellipsis and the total 20.
std::string kip_paragrafi(const Sonuc& r) {
  if (!r.surtunme || r.surtunme->olaylar.empty()) return "";
  const std::vector<surtunme::Olay>& o = r.surtunme->olaylar;
  std::string p = "Kip değişimleri: ";
  for (size_t i = 0; i < o.size() && i < 16; ++i)
    p += (i ? "; " : "") + std::string("t = ") + sayi(o[i].t, 5) + " sn mafsal " + std::to_string(o[i].mafsal) + " " +
         o[i].kip;
  if (o.size() > 16) p += "; … (toplam " + std::to_string(o.size()) + ")";
  return p + ".";
}

std::string sure_paragrafi(const Sonuc& r) {
  std::string s;
  for (const SureEtiketi& e : SURE_ETIKETLERI)
    if (const auto x = r.sureler.al(e.anahtar))
      s += (s.empty() ? "" : ", ") + std::string(e.etiket) + " " + sayi(*x, 2) + " sn";
  return "Süreler: " + s + ".";
}

// ---------------------------------------------------------------- friction section

namespace {

void _surtunme_bolumu(Yazici& w, const Sonuc& r, int no) {
  // Has to run first: it throws when the friction record is missing or its arrays do not fit, and
  // the dereference and the column reads below rely on that.
  const Satirlar satirlar = surtunme_satirlari(r);
  const surtunme::Bilgi& b = *r.surtunme;
  const hareket::Girdi& g = girdi(r);
  w.baslik(std::to_string(no) + ". Sürtünme (yapışma / kayma)", 12, GRAFIK_MM + 14.0);
  w.tablo(satirlar, 0.36);
  const std::string kip = kip_paragrafi(r);
  if (!kip.empty()) w.paragraf(kip, 8);
  std::vector<Seri> seriler;
  for (size_t k = 0; k < b.mafsallar.size(); ++k) {
    const int64_t m = b.mafsallar[k];
    // Torque and force curves share one graph, so the unit stands in each legend entry. The N·mm
    // of a turning joint are divided by 1000, as in the table.
    const bool doner = m >= 1 && m <= static_cast<int64_t>(g.mafsallar.size()) &&
                       g.mafsallar[static_cast<size_t>(m - 1)].tur == "doner";
    seriler.push_back({"mafsal " + std::to_string(m) + (doner ? " (N·m)" : " (N)"),
                       sutun(b.kuvvet, static_cast<Eigen::Index>(k), doner ? 1.0 / 1000.0 : 1.0), std::nullopt});
  }
  grafik(w, zaman(r), seriler, "sürtünme (tepki katısına, eksen yönünde)");
  w.paragraf(SURTUNME_YONTEMI, 8, GRI);
}

// ---------------------------------------------------------------- document

int _yaz(const Sonuc& r, const fs::path& yol) {
  const hareket::Girdi& g = girdi(r);
  if (r.n() == 0) throw std::invalid_argument("Hareket sonucunda zaman örneği yok: rapor yazılamıyor.");
  // A negative return means the times are in order; otherwise it is the index of the first bad
  // sample, shown counting from 1.
  if (const int64_t i = hareket::bozuk_zaman(r.zaman); i >= 0)
    throw std::invalid_argument("Hareket sonucunda " + std::to_string(i + 1) + ". zaman örneği " +
                                metin::kayan(r.zaman[i]) +
                                " (sonlu ve bir öncekinden büyük olmalı): rapor yazılamıyor.");
  const std::string baslik = std::string(AD) + " — Hareket analizi raporu";
  Yazici w(yol, baslik);
  int no = 1;
  // Takes the next section number by reference. ardindan_mm is the room the heading asks for after
  // itself, so that it is kept together with the start of its content; sections opening with a
  // picture or a graph pass a larger value.
  auto bolum = [&](const std::string& ad, double ardindan_mm = 12) {
    w.baslik(std::to_string(no++) + ". " + ad, 12, ardindan_mm);
  };

  w.kunye_blogu(baslik, dosya_adi(g.dosya) + " · " + std::to_string(r.govde_katilari.size()) + " hareketli katı");

  bolum("Hesap");
  w.tablo(hesap_satirlari(r));

  bolum("Gövdeler");
  w.paragraf(
      "Kütle özellikleri CAD katısından (OCCT), yoğunluk ORVIK QUOREL malzeme tablosundan. "
      "Eylemsizlik kütle merkezinde, montaj konumunda genel eksenlerde.",
      8, GRI);
  w.tablo(govde_satirlari(r));

  bolum("Mafsallar ve motorlar");
  w.tablo(mafsal_satirlari(r));
  w.paragraf(
      "Mafsal tepkisi mafsalın hareketli katısına (ilk yazılan katı; o zeminse öbürüne) uyguladığı "
      "kuvvet ve mafsal noktasındaki moment, genel eksenlerde. Motor torku sürdüğü katıya, mafsal "
      "ekseni çevresinde (sağ el kuralı).",
      8, GRI);

  // The surface meshes are made once here and handed over, so both pictures are drawn from the
  // same set.
  const Yuzeyler yuzeyler = yuzey_listesi(r);
  const auto [s, kelime] = ikinci_adim(r);
  bolum("Mekanizma", RESIM_MM + 8.0);
  mekanizma_resmi(w, r, {0, s}, {"başlangıç (t = 0)", kelime + " (t = " + sayi(r.zaman[s], 4) + " sn)"}, &yuzeyler);

  bolum("Sonuçlar");
  w.tablo(sonuc_satirlari(r), 0.36);
  // One undetermined component in one joint is enough for the explanation to be printed.
  const bool belirsiz = std::any_of(r.belirli.begin(), r.belirli.end(), [](const std::array<bool, 6>& b) {
    return std::find(b.begin(), b.end(), false) != b.end();
  });
  if (belirsiz) w.paragraf(BELIRSIZ_NOTU, 8, GRI);

  bolum("Grafikler", GRAFIK_MM + 14.0);
  const std::vector<double> t = zaman(r);
  for (Eigen::Index i = 0; i < r.motor.cols(); ++i) {
    const bool d = donme(r, static_cast<size_t>(i));
    const std::string ad = "motor " + std::to_string(i + 1);
    grafik(w, t, {{ad, sutun(r.motor, i, d ? 1.0 / 1000.0 : 1.0), std::nullopt}},
           ad + " " + (d ? "torku, N·m" : "kuvveti, N"));
    // The speed graph gets 70 % of the normal height. Its factor 60 / 2π matches the unit
    // conversion in the results table.
    grafik(w, t, {{ad, sutun(r.motor_hiz, i, d ? 60.0 / (2.0 * std::numbers::pi) : 1.0), std::nullopt}},
           ad + " hızı, " + (d ? "d/d" : "mm/s"), GRAFIK_MM * 0.7);
  }
  std::vector<Seri> mafsal_serileri;
  // A joint for which r.F has no columns still adds an empty series, so the numbers and colours of
  // the joints after it do not shift.
  for (size_t k = 0; k < g.mafsallar.size(); ++k)
    mafsal_serileri.push_back({"mafsal " + std::to_string(k + 1),
                               r.F.cols() >= 3 * static_cast<Eigen::Index>(k + 1)
                                   ? kuvvet_boyu(r, static_cast<int64_t>(k))
                                   : std::vector<double>{},
                               std::nullopt});
  grafik(w, t, mafsal_serileri, "mafsal kuvveti, N (kesin bileşenler)");

  // The friction section writes its own heading, so the number is passed on and advanced here
  // instead of through bolum. The collision section is therefore 8 with friction and 7 without.
  if (r.surtunme) _surtunme_bolumu(w, r, no++);

  bolum("Çarpışma denetimi");
  // A missing record means the check was not run, while a record with an empty list means it ran
  // and found nothing. The two must stay separate in the text.
  if (!r.carpisma) {
    w.paragraf("Çarpışma denetimi yapılmadı (kapatılmış).", 9, GRI);
  } else {
    const carpisma::Bilgi& b = *r.carpisma;
    if (b.carpismalar.empty()) w.paragraf("Çarpışma yok: hiçbir katı çifti hiçbir hesap adımında iç içe girmiyor.", 9);
    for (const carpisma::Carpisma& c : b.carpismalar) w.paragraf("• " + carpisma::satir(c, r.zaman), 9, UYARI_RENGI);
    w.paragraf("Denetlenen: " + std::to_string(b.cift) + " katı çifti (hareketli × hareketli ve hareketli × zemin), " +
                   std::to_string(b.adim) + " hesap adımı; kesin denetim (OCC ortak hacmi) " +
                   std::to_string(b.boolean) + " kez, " + sayi(b.sure_s, 2) +
                   " sn. Yöntem: her adımda sınır kutusu ön taraması, kesişen çiftte iki katının ortak "
                   "hacmi; birbirine değen yüzler (mafsal) çarpışma sayılmaz. Yalnız hesap adımlarında "
                   "denetlenir: adım aralığında kısa süren temas kaçabilir (adım sayısını artırın).",
               8, GRI);
  }

  bolum("Uyarılar ve varsayımlar");
  for (const std::string& u : r.uyarilar) w.paragraf("• " + u, 9, UYARI_RENGI);
  w.paragraf(VARSAYIMLAR, 8, GRI);
  w.paragraf(hesap::UYARI_YARDIMCI, 8, GRI);
  w.paragraf(sure_paragrafi(r), 8, GRI);

  // The page count is read after the document has been finished.
  w.bitir();
  return w.sayfa;
}

}  // namespace

// Entry point: writes the report, then its summary when asked for and the input has at least one
// motor. The returned page count is that of the report alone.
int yaz(const Sonuc& r, const fs::path& yol, bool ozet, const std::optional<fs::path>& belge) {
  rapor::uygulama();
  const dosya::KlasorKilidi kilit(yol);  // the report and its summary go in place together
  int sayfa = 0;
  {
    // Lives only in this block, so its effect covers the report and has ended when the summary is
    // written, while the folder lock stays held until the function returns.
    rapor::YerelKoruma yerel;
    sayfa = _yaz(r, yol);
  }
  if (ozet && !girdi(r).motorlar.empty()) hareket_ozeti::yaz(r, yol, belge);
  return sayfa;
}

}  // namespace kmq::hareket_raporu
