// A4 PDF page writer of the reports, its picture and colour functions and the PDF/A fix-up.
#include "kmq/rapor/sayfa.h"

#include <QBrush>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <Eigen/Geometry>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "kmq/hesap/kayit.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/montaj/kayit.h"
#include "kmq/rapor/rapor_ic.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/kimlik.h"
#include "kmq/temel/metin.h"

namespace kmq::rapor {

namespace fs = std::filesystem;
using hesap::sayi;

namespace {

QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

const QColor SIYAH(0, 0, 0);
const QColor ALT_BILGI_RENGI(110, 110, 110);
const QColor ETIKET_RENGI(60, 60, 60);

constexpr double ALT_PAY_MM = 8.0;       // content ends this far above the printable bottom
constexpr double ALT_BANT_MM = 5.0;      // footer band height
constexpr double EN_KUCUK_TEPE = 1e-12;  // floor of a map's scale top

// A variable set to the empty string counts as unset.
bool bos_degil(const char* ad) {
  const char* d = std::getenv(ad);
  return d != nullptr && *d != '\0';
}

// Matches do not overlap: the search resumes behind the whole match, so "aa" is found once in
// "aaa". An empty parca must not be passed, since the position would never advance.
size_t say(std::string_view metin, std::string_view parca) {
  size_t n = 0;
  for (size_t i = metin.find(parca); i != std::string_view::npos; i = metin.find(parca, i + parca.size())) ++n;
  return n;
}

// Plain ASCII ranges, so the answer depends neither on the C locale nor on the sign of char.
bool kelime(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

// Blanks every pdfaid:\w+="[^"]*" from left to right.
void kimlikleri_sil(std::string& x) {
  constexpr std::string_view ON = "pdfaid:";
  size_t i = 0;
  while ((i = x.find(ON, i)) != std::string::npos) {
    size_t j = i + ON.size();
    size_t k = j;
    while (k < x.size() && kelime(x[k])) ++k;
    // At least one name character, then an equals sign and an opening quote; the size check comes
    // first so that x[k + 1] is never read past the end.
    if (k > j && k + 1 < x.size() && x[k] == '=' && x[k + 1] == '"') {
      size_t kapa = x.find('"', k + 2);
      if (kapa != std::string::npos) {
        // Spaces replace the match byte for byte, so the text keeps its length and can be written
        // back at its old place: pdfaid:part="1" becomes 15 spaces.
        std::fill(x.begin() + static_cast<std::ptrdiff_t>(i), x.begin() + static_cast<std::ptrdiff_t>(kapa + 1), ' ');
        i = kapa + 1;
        continue;
      }
    }
    // No full attribute here: step over one character and look for the next prefix.
    i += 1;
  }
}

// The fix-up on a file; the log line names gunluk_adi.
bool duzelt(const fs::path& yol, const std::string& gunluk_adi) {
  // Opening for input and output without truncation needs an existing file and lets the packet be
  // patched in place.
  std::fstream f(yol, std::ios::in | std::ios::out | std::ios::binary);
  if (!f.is_open()) return false;
  std::string veri;
  {
    std::error_code hata;
    if (!fs::is_regular_file(yol, hata)) return false;
    veri.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (f.bad()) return false;
    f.clear();
  }
  // Only the first XMP packet is looked at. If its start or end marker is missing, x stays empty,
  // nothing is written and the result is false.
  size_t bas = veri.find(XMP_BASI);
  size_t son = std::string::npos;
  if (bas != std::string::npos) son = veri.find(XMP_SONU, bas + XMP_BASI.size());
  std::string x;
  if (son != std::string::npos) x = veri.substr(bas, son + XMP_SONU.size() - bas);

  // The packet is converted only when it is unambiguous: exactly one PART_1 and at most one
  // TRAPPED. Anything else takes the blanking branch below.
  const bool tamam = !x.empty() && say(x, TRAPPED) <= 1 && say(x, PART_1) == 1;
  std::string y = x;
  if (tamam) {
    size_t t = y.find(TRAPPED);
    if (t != std::string::npos) y.replace(t, TRAPPED.size(), std::string(TRAPPED.size(), ' '));
    // PART_2 must be exactly as long as PART_1: the packet is written over its old bytes, and a
    // different length would shift or overwrite what follows and break the PDF's byte offsets.
    y.replace(y.find(PART_1), PART_1.size(), PART_2);
  } else {
    // A packet that cannot be converted loses its pdfaid attributes, so the file does not claim a
    // conformance it was not given.
    kimlikleri_sil(y);
  }
  // A difference implies that a packet was found, so bas is a valid offset here.
  if (y != x) {
    f.seekp(static_cast<std::streamoff>(bas));
    f.write(y.data(), static_cast<std::streamsize>(y.size()));
    f.flush();
    if (!f) return false;
  }
  // Closing flushes the stream, so a late write error shows up only in the check after it.
  f.close();
  if (f.fail()) return false;
  // Reached when the file was handled but not converted. The PDF itself remains usable, so this is
  // logged and reported as false instead of thrown.
  if (!tamam) gunluk::yaz(std::string(PDFA_GUNLUK) + gunluk_adi);
  return tamam;
}

// A finished PDF starts with %PDF- and ends with %%EOF (a write cut short by a full disk does not).
bool pdf_tamam(const fs::path& yol) {
  std::ifstream f(yol, std::ios::binary);
  if (!f) return false;
  char bas[5] = {};
  f.read(bas, 5);
  if (!f || std::string_view(bas, 5) != "%PDF-") return false;
  f.seekg(0, std::ios::end);
  const std::streamoff boy = f.tellg();
  // The end marker may be followed by a line break, so the last 64 bytes are searched, or the
  // whole file when it is shorter.
  const std::streamoff kuyruk = std::min<std::streamoff>(boy, 64);
  f.seekg(boy - kuyruk);
  std::string son(static_cast<size_t>(kuyruk), '\0');
  f.read(son.data(), kuyruk);
  return f && son.find("%%EOF") != std::string::npos;
}

// Removal errors are dropped: this runs in the destructor and on failure paths, where the first
// error is the one to report.
void sil(const fs::path& yol) {
  std::error_code hata;
  fs::remove(yol, hata);
}

// Column i stores x, y, z of one node after another, so node 2 sits in rows 6, 7 and 8. The result
// has one row per node, like the mesh's node table. The caller checks i and the row count.
Noktalar kip_dilimi(const Kipler& kipler, Eigen::Index i) {
  const Eigen::Index n = kipler.rows() / 3;
  Noktalar phi(n, 3);
  for (Eigen::Index k = 0; k < n; ++k)
    for (int c = 0; c < 3; ++c) phi(k, c) = kipler(3 * k + c, i);
  return phi;
}

}  // namespace

// ---------------------------------------------------------------- application and locale

QGuiApplication* uygulama() {
  // An application that already exists is reused, including a QApplication, which derives from
  // this class. Qt allows one application object per process, so a console-only one cannot be
  // complemented and leads to the error below.
  if (auto* var = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return var;
  if (QCoreApplication::instance() != nullptr)
    throw std::runtime_error("Rapor için grafik uygulama nesnesi kurulamadı.");
  // argc must stay valid for the application's lifetime; the object is never destroyed.
  static char ad[] = "OrvikMerivo";
  static char secenek[] = "-platform";
  static char ekransiz[] = "offscreen";
  static char* arguman[] = {ad, secenek, ekransiz, nullptr};
  // A report needs no screen: without an application of the window, paint off screen, so a
  // display that is set but unreachable (a stale DISPLAY, a busy X server) cannot abort Qt.
  static int adet = bos_degil("QT_QPA_PLATFORM") ? 1 : 3;
  return new QGuiApplication(adet, arguman);
}

// Local time with purely numeric fields, so the text has the same form under every locale;
// localtime_r fills the caller's own struct instead of a shared one.
std::string yerel_zaman() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char tampon[32];
  std::strftime(tampon, sizeof tampon, "%d.%m.%Y %H:%M", &tm);
  return tampon;
}

// QLocale() copies the default in force at this moment; the destructor puts that copy back. Guards
// may be nested as long as they end in reverse order, which scopes ensure.
YerelKoruma::YerelKoruma() : onceki_(QLocale()) { QLocale::setDefault(QLocale::c()); }
YerelKoruma::~YerelKoruma() { QLocale::setDefault(onceki_); }

// ---------------------------------------------------------------- colour scale

QColor renk(double t) {
  // NaN is passed on unclamped, fails every comparison below and ends at the last stop's colour.
  // Infinities clamp to 0 or 1, so values above a map's scale top get the top colour.
  const double c = std::isnan(t) ? t : std::clamp(t, 0.0, 1.0);
  for (size_t i = 0; i + 1 < RENK_DURAKLARI.size(); ++i) {
    const RenkDuragi& a = RENK_DURAKLARI[i];
    const RenkDuragi& b = RENK_DURAKLARI[i + 1];
    if (c <= b.t) {
      // Linear between two stops, which must be in ascending order of t. For c = 0.375 between
      // stops at 0.25 and 0.5, k is 0.5, and a channel going from 100 to 200 becomes 150;
      // fractions are cut off.
      const double k = (c - a.t) / (b.t - a.t);
      return QColor(static_cast<int>(a.r + (b.r - a.r) * k), static_cast<int>(a.g + (b.g - a.g) * k),
                    static_cast<int>(a.b + (b.b - a.b) * k));
    }
  }
  const RenkDuragi& s = RENK_DURAKLARI.back();
  return QColor(s.r, s.g, s.b);
}

Kanallar renkler(const Vektor& t) {
  Kanallar k(t.size(), 3);
  for (Eigen::Index i = 0; i < t.size(); ++i) {
    const QColor c = renk(t[i]);
    k(i, 0) = static_cast<uint8_t>(c.red());
    k(i, 1) = static_cast<uint8_t>(c.green());
    k(i, 2) = static_cast<uint8_t>(c.blue());
  }
  return k;
}

// ---------------------------------------------------------------- projection

Izdusum izdusum(const Noktalar& nokta, const Nokta3& goz) {
  // Builds the picture axes from the view direction goz, which points from the model to the
  // viewer: r is horizontal to the right, u points up, and depth along w grows towards the viewer.
  // For goz = (1, 0, 0), r is +Y and u is +Z. goz must have unit length, or u and the depth are
  // scaled, and must not be parallel to Z, where r would be zero and the division gives NaN.
  const Nokta3 w = goz;
  Nokta3 r = Nokta3::UnitZ().cross(w);
  r /= r.norm();
  const Nokta3 u = w.cross(r);
  return {nokta * r, nokta * u, nokta * w};
}

// Chooses the view that hides the least movement. For a unit view direction, pay[k] is the share
// of the squared displacements running along it, which a projection cannot show. The floor on
// toplam turns an all-zero field into shares of 0 and so into the default view.
Gorus gorus_sec(const Noktalar& yer) {
  const double toplam = std::max(yer.squaredNorm(), 1e-300);
  std::array<double, GORUSLER.size()> pay{};
  for (size_t k = 0; k < GORUSLER.size(); ++k) pay[k] = (yer * GORUSLER[k].goz).squaredNorm() / toplam;
  size_t i = 0;
  for (size_t k = 1; k < pay.size(); ++k)
    if (pay[k] < pay[i]) i = k;
  // The default view is left only for a gain of at least 0.05: shares of 0.40 and 0.37 keep it,
  // 0.40 and 0.20 switch.
  return pay[0] - pay[i] >= 0.05 ? GORUSLER[i] : GORUSLER[0];
}

Gorus gorus_sec(const Kipler& kipler, Eigen::Index i) {
  // Checked before slicing: kip_dilimi would read outside the matrix for a bad index and drop rows
  // that do not fill a node.
  if (i < 0 || i >= kipler.cols() || kipler.rows() % 3 != 0)
    throw std::out_of_range("Kip dizisinde böyle bir kip yok.");
  return gorus_sec(kip_dilimi(kipler, i));
}

// Turns a surface into picture triangles ready to be painted in order: those facing away are
// dropped, the rest are projected and sorted from back to front. kose keeps the node numbers, so
// the caller can look up node values.
GorunurUcgenler ucgenler(const Noktalar& dugum, const Eigen::Ref<const UcgenTablosu>& sinir, const Nokta3& goz) {
  // Only the first three columns are used, so tables with further columns per triangle are
  // accepted. This check must precede leftCols(3) below, and an empty table skips both because
  // minCoeff needs at least one element.
  if (sinir.rows() > 0 && sinir.cols() < 3)
    throw std::invalid_argument("Resim üçgenlerinde en az üç köşe sütunu olmalı.");
  if (sinir.rows() > 0 && (sinir.leftCols(3).minCoeff() < 0 || sinir.leftCols(3).maxCoeff() >= dugum.rows()))
    throw std::out_of_range("Resim üçgenleri ağda olmayan bir düğüme başvuruyor.");
  std::vector<Eigen::Index> tut;
  tut.reserve(static_cast<size_t>(sinir.rows()));
  for (Eigen::Index i = 0; i < sinir.rows(); ++i) {
    const Nokta3 p0 = dugum.row(sinir(i, 0)).transpose();
    const Nokta3 p1 = dugum.row(sinir(i, 1)).transpose();
    const Nokta3 p2 = dugum.row(sinir(i, 2)).transpose();
    // Keeps triangles whose normal points to the viewer, which relies on corners running
    // counter-clockwise seen from outside. Edge-on and zero-area triangles give 0 and drop out as
    // well.
    if ((p1 - p0).cross(p2 - p0).dot(goz) > 0.0) tut.push_back(i);
  }
  const auto m = static_cast<Eigen::Index>(tut.size());
  TamMatris<3> kose(m, 3);
  // Corners are stored per triangle, not shared: triangle j owns rows 3j to 3j + 2, which the
  // depth key and the final copy rely on.
  Noktalar koseler(3 * m, 3);
  for (Eigen::Index j = 0; j < m; ++j)
    for (int c = 0; c < 3; ++c) {
      kose(j, c) = sinir(tut[static_cast<size_t>(j)], c);
      koseler.row(3 * j + c) = dugum.row(kose(j, c));
    }
  const Izdusum iz = izdusum(koseler, goz);
  // The sort key is the mean depth of the three corners.
  std::vector<double> anahtar(static_cast<size_t>(m));
  for (Eigen::Index j = 0; j < m; ++j)
    anahtar[static_cast<size_t>(j)] = (iz.d[3 * j] + iz.d[3 * j + 1] + iz.d[3 * j + 2]) / 3.0;
  std::vector<Eigen::Index> sira(static_cast<size_t>(m));
  std::iota(sira.begin(), sira.end(), Eigen::Index{0});
  // Ascending depth puts the farthest triangle first, so nearer ones are painted over it; there is
  // no other hidden-surface removal. The stable sort keeps table order for equal depths, so the
  // same input gives the same picture.
  std::stable_sort(sira.begin(), sira.end(), [&](Eigen::Index a, Eigen::Index b) {
    return anahtar[static_cast<size_t>(a)] < anahtar[static_cast<size_t>(b)];
  });
  GorunurUcgenler g{TamMatris<3>(m, 3), SatirMatris<3>(m, 3), SatirMatris<3>(m, 3)};
  for (Eigen::Index j = 0; j < m; ++j) {
    const Eigen::Index s = sira[static_cast<size_t>(j)];
    g.kose.row(j) = kose.row(s);
    for (int c = 0; c < 3; ++c) {
      g.x(j, c) = iz.x[3 * s + c];
      g.y(j, c) = iz.y[3 * s + c];
    }
  }
  return g;
}

// Diagonal of the box around all boxes, each given as three minima and then three maxima. Unit
// cubes from (0, 0, 0) and from (0, 1, 1) span 1 × 2 × 2, which gives 3. The infinite start values
// are only meaningful once a box has been merged, hence the refusal of an empty list.
double kosegen(const std::vector<std::array<double, 6>>& kutular) {
  if (kutular.empty()) throw std::invalid_argument("Model kutusu yok: köşegen hesaplanamıyor.");
  Nokta3 alt = Nokta3::Constant(std::numeric_limits<double>::infinity());
  Nokta3 ust = -alt;
  for (const auto& k : kutular) {
    alt = alt.cwiseMin(Nokta3(k[0], k[1], k[2]));
    ust = ust.cwiseMax(Nokta3(k[3], k[4], k[5]));
  }
  return (ust - alt).norm();
}

// The single solid takes precedence; an assembly is measured over the boxes of all its solids.
double kosegen(const hesap::Sonuc& r) {
  if (r.kati) return r.kati->kosegen();
  if (!r.montaj) throw std::runtime_error("Sonucun katısı yok: model köşegeni hesaplanamıyor.");
  std::vector<std::array<double, 6>> kutular;
  for (const auto& k : r.montaj->katilar) kutular.push_back(k.kutu);
  return kosegen(kutular);
}

// The limit applies to the unrounded value, so 9.996 still gets two decimals.
std::string kat_metni(double kat) { return kat >= 10.0 ? sayi(kat, 0) : sayi(kat, 2); }

// ---------------------------------------------------------------- PDF/A fix-up

bool pdfa_duzelt(const fs::path& yol) { return duzelt(yol, yol.filename().string()); }

// ---------------------------------------------------------------- internal texts

std::vector<std::string> olcek_etiketleri(double tepe, int basamak, bool tasan) {
  // A small scale gets the decimals that tell its marks apart (as the window's scale does).
  if (tepe > EN_KUCUK_TEPE) basamak = metin::basamak_gereken(tepe / 5.0, basamak);
  std::vector<std::string> e;
  // Six marks from the top down to zero: a tepe of 300 gives 300, 240, 180, 120, 60, 0. Only the
  // top mark gets the "≥" sign.
  for (int k = 0; k <= 5; ++k) {
    const double t = 1.0 - k / 5.0;
    e.push_back((tasan && k == 0 ? "≥ " : "") + sayi(t * tepe, basamak));
  }
  return e;
}

HaritaAyari gerilme_ayari(const hesap::Sonuc& r) {
  HaritaAyari a;
  a.tasan = r.tekil_mesnet();
  // The floor keeps the division by tepe in harita defined for an unloaded result. With a singular
  // support the scale top comes from outside it, so values near the support exceed 1 and are
  // clamped to the top colour.
  a.tepe = std::max(EN_KUCUK_TEPE, a.tasan ? r.vm_max_mesnet_disi() : r.vm_max());
  a.altyazi = "Eşdeğer (von Mises) gerilme; izometrik görünüş (ön-sağ-üst), şekil değiştirmemiş geometri.";
  if (a.tasan)
    a.altyazi += " Renk ölçeği " + r.ayrilan_ad() + " dışındaki en büyük gerilmeye göre; tekil tepe (" +
                 metin::sayi_gorunur(r.vm_max(), 1) + " MPa) kırmızı görünür.";
  return a;
}

HaritaAyari yorulma_ayari(const hesap::Sonuc& r, const YorulmaGosterimi& g) {
  if (!g.en_buyuk) throw std::invalid_argument("Yorulma haritası için en büyük kullanım noktası yok.");
  HaritaAyari a;
  // The largest value outside the excluded zone sets the scale when there is one; otherwise the
  // overall maximum does, and tasan stays false.
  const double ust = g.en_buyuk_disi ? *g.en_buyuk_disi : *g.en_buyuk;
  a.tepe = std::max(ust, EN_KUCUK_TEPE);
  // The overflow mark needs a peak clearly above the scale: with 0.50 outside, a peak of 0.60
  // passes unmentioned and 0.70 is marked, the limit being 0.65.
  a.tasan = *g.en_buyuk > 1.3 * a.tepe;
  a.altyazi =
      "Yorulma kullanım oranı (1'in üstü: parça bu yükte dayanmaz); izometrik görünüş "
      "(ön-sağ-üst).";
  if (a.tasan)
    a.altyazi += " Ölçek " + r.ayrilan_ad() + " dışındaki en büyüğe göre; tekil tepe (" + sayi(*g.en_buyuk) +
                 ") kırmızı görünür.";
  return a;
}

SekilAyari sekil_ayari(const hesap::Sonuc& r) {
  const double u_max = r.u_max();
  // Written as a negation so that NaN is refused too; u_max is a divisor here and in
  // sekil_haritasi.
  if (!(u_max > 0.0))
    throw std::invalid_argument("Şekil değişimi haritası için en büyük yer değiştirme sıfırdan büyük olmalı.");
  // The magnification draws the largest displacement as SEKIL_ORANI of the model diagonal,
  // whatever its real size: a diagonal of 200 mm and u_max of 0.1 mm give 2000 times that ratio.
  SekilAyari a{SEKIL_ORANI * kosegen(r) / u_max, gorus_sec(r.u), {}};
  const std::string ad = a.gorus.ad;
  a.altyazi = "Yer değiştirme büyüklüğü; şekil değişimi " + kat_metni(a.kat) +
              " kat büyütülmüş (en büyük yer değiştirme " + metin::sayi_gorunur(u_max, 4) + " mm, resimde köşegenin %" +
              sayi(100.0 * SEKIL_ORANI, 0) + "'sı kadar). Açık gri: yüklenmemiş hâl. İzometrik görünüş (" + ad + ")" +
              (ad == GORUSLER[0].ad ? "." : ": şekil değişimi bu yönden daha iyi görünüyor.");
  return a;
}

// ---------------------------------------------------------------- page writer

Yazici::Yazici(const fs::path& yol_, const std::optional<std::string>& belge_basligi)
    : gecici_(dosya::gecici_yol(yol_)), yol((uygulama(), yol_)), pdf(QString::fromStdString(gecici_.string())) {
  dosya::duzenli_yer_denetle(yol);  // renamed into place at the end: never over a device or a pipe
  dosya::eskileri_sil(yol);         // what killed writers left
  // Qt writes PDF/A-1b; bitir later has duzelt change the part number in the finished file.
  pdf.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF(18, 16, 18, 16), QPageLayout::Millimeter);
  pdf.setResolution(300);
  pdf.setTitle(q(belge_basligi ? *belge_basligi : std::string(AD) + " — Hesap raporu"));
  pdf.setCreator(q(std::string(AD) + " " + SURUM));
  // The destructor does not run when a constructor throws, so the temporary file is removed here.
  if (!p.begin(&pdf)) {
    sil(gecici_);
    bitti_ = true;
    throw std::runtime_error("PDF dosyası oluşturulamadı: " + yol.string());
  }
  // Device units per millimetre, about 11.81 at 300 dpi. en, boy and y are in these units, with y
  // = 0 at the top of the printable area, which is roughly 174 by 265 mm.
  mm = pdf.resolution() / 25.4;
  const QRect alan = pdf.pageLayout().paintRectPixels(pdf.resolution());
  en = alan.width();
  boy = alan.height();
}

// A document abandoned before bitir completes, for instance by an exception, leaves only its
// temporary file to clean up. The painter must end before the file is removed.
Yazici::~Yazici() {
  if (bitti_) return;
  if (p.isActive()) p.end();
  sil(gecici_);
}

// Returns the line height in device units of the page, so callers can lay out with it directly.
// The font stays set on the painter.
int Yazici::yazi_tipi(double boy_, bool kalin) {
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(boy_);
  f.setBold(kalin);
  p.setFont(f);
  return p.fontMetrics().height();
}

// Call before drawing a block and read y only afterwards: this may turn the page. It also commits
// waiting headings, because their following content is now certain to stand on the same page.
void Yazici::yer(double h) {
  yerles(h);
  bekleyenleri_ciz();
}

// The page rule for a block of height h; waiting headings and lead-ins stay waiting.
void Yazici::yerles(double h) {
  const double sinir = boy - ALT_PAY_MM * mm;
  // A block that does not fit is still accepted at the top of a page, otherwise one taller than a
  // page would turn pages without end.
  if (!(y + h > sinir && y > 0.0)) return;
  const double bas = bekleyen_.empty() ? y : bekleyen_.front().y;
  if (bas <= 0.0) {  // they start the page already: moving them gains nothing
    yeni_sayfa();
    return;
  }
  // The waiting list is taken out first because yeni_sayfa draws whatever still waits onto the old
  // page.
  std::vector<Bekleyen> tasinan = std::exchange(bekleyen_, {});
  const double ust = y - bas;
  yeni_sayfa();
  // Headings keep their spacing and move up together: with the first at 3000 and y at 3060, it
  // lands at 0 and the block continues at 60.
  for (Bekleyen& b : tasinan) b.y -= bas;
  bekleyen_ = std::move(tasinan);
  y = ust;
  // Even a page of its own cannot hold them with the block: the block goes on alone.
  if (y + h > sinir) yeni_sayfa();
}

void Yazici::bekleyenleri_ciz() {
  if (bekleyen_.empty()) return;
  // Emptied before drawing, so no entry can be drawn twice, even if one throws.
  const std::vector<Bekleyen> cizilecek = std::exchange(bekleyen_, {});
  p.save();  // the caller's font and pen stay as they were
  try {
    for (const Bekleyen& b : cizilecek) b.ciz(b.y);
  } catch (...) {
    p.restore();
    throw;
  }
  p.restore();
}

void Yazici::yeni_sayfa() {
  // The order matters: waiting headings and the footer belong to the page being left, and the
  // footer needs its number before the increment.
  bekleyenleri_ciz();
  alt_bilgi();
  pdf.newPage();
  ++sayfa;
  y = 0.0;
}

void Yazici::alt_bilgi() {
  // A page can turn in the middle of a caller's block, whose font and pen must survive the footer.
  p.save();
  try {
    alt_bilgi_ciz();
  } catch (...) {
    p.restore();
    throw;
  }
  p.restore();
}

void Yazici::alt_bilgi_ciz() {
  yazi_tipi(7);
  p.setPen(ALT_BILGI_RENGI);
  const QRectF bant(0, boy - ALT_BANT_MM * mm, en, ALT_BANT_MM * mm);
  p.drawText(bant, Qt::AlignLeft, q(std::string(AD) + " " + SURUM));
  p.drawText(bant, Qt::AlignRight, q("Sayfa " + std::to_string(sayfa)));
  p.setPen(SIYAH);
}

// A heading is not drawn at once but waits until the next block has found its place, so it cannot
// be left alone at the foot of a page. ardindan_mm reserves extra room for what follows.
void Yazici::baslik(const std::string& metin, double boy_, double ardindan_mm) {
  const int h = yazi_tipi(boy_, true);
  yerles(2.0 * h + ardindan_mm * mm);
  bekleyen_.push_back({y, [this, m = q(metin), boy_, h](double y0) {
                         yazi_tipi(boy_, true);
                         p.setPen(BASLIK_RENGI);
                         p.drawText(QRectF(0, y0 + 0.6 * h, en, h), Qt::AlignLeft, m);
                       }});
  p.setPen(SIYAH);
  // Matches the drawing above: for h = 40 the text fills 24 to 64 and y advances by 70.
  y += 1.75 * h;
}

// Draws at the very top without asking for room, so it must be the first thing on the document's
// first page.
void Yazici::kunye_blogu(const std::string& baslik, const std::string& konu) {
  yazi_tipi(16, true);
  p.setPen(BASLIK_RENGI);
  const double h = QFontMetricsF(p.font(), p.device()).height();
  p.drawText(QRectF(0, 0, en, h), Qt::AlignLeft, q(baslik));
  p.setPen(SIYAH);
  y = 1.3 * h;
  paragraf(konu + " · " + yerel_zaman() + " · program sürümü " + SURUM, 9, GRI);
}

void Yazici::paragraf(const std::string& metin, double boy_, const std::optional<QColor>& renk_) {
  paragraf_yaz(metin, boy_, renk_, false);
}

void Yazici::giris(const std::string& metin, double boy_, const std::optional<QColor>& renk_) {
  paragraf_yaz(metin, boy_, renk_, true);
}

void Yazici::paragraf_yaz(const std::string& metin, double boy_, const std::optional<QColor>& renk_, bool giris_) {
  yazi_tipi(boy_);
  // Qt measures and draws no text with no pen, which a picture leaves behind: set it first.
  const QColor kalem = renk_ ? *renk_ : SIYAH;
  p.setPen(kalem);
  const QString m = q(metin);
  // The 10000-unit box only leaves room for wrapping to be measured; the returned height is that
  // of the wrapped text.
  const double yuk = p.boundingRect(QRectF(0, 0, en, 10000), Qt::TextWordWrap, m).height();
  // Sets its own font and pen because a lead-in is drawn later, after other calls have changed
  // them.
  auto ciz = [this, m, boy_, kalem, yuk](double y0) {
    yazi_tipi(boy_);
    p.setPen(kalem);
    p.drawText(QRectF(0, y0, en, yuk), Qt::TextWordWrap, m);
    p.setPen(SIYAH);
  };
  if (giris_) {
    // A lead-in waits like a heading and moves with the block after it. y may change here, so the
    // stored position is read afterwards.
    yerles(yuk);
    bekleyen_.push_back({y, std::move(ciz)});
    p.setPen(SIYAH);
  } else {
    yer(yuk);
    ciz(y);
  }
  y += yuk + 0.8 * mm;
}

// Labels take the left share oran of the width, less a 2 mm gap, and values the rest. Space is
// requested per row, so a table may break between rows but not inside one.
void Yazici::tablo(const std::vector<std::pair<std::string, std::string>>& satirlar, double oran, double boy_) {
  const int h = yazi_tipi(boy_);
  const double sol = en * oran - 2.0 * mm;
  const double sag = en * (1.0 - oran);
  for (const auto& [ad, deger] : satirlar) {
    yazi_tipi(boy_);
    p.setPen(SIYAH);  // measuring needs a pen
    const QString a = q(ad);
    const QString d = q(deger);
    const QRectF dik = p.boundingRect(QRectF(0, 0, sag, 10000), Qt::TextWordWrap, d);
    const QRectF dik_ad = p.boundingRect(QRectF(0, 0, sol, 10000), Qt::TextWordWrap, a);
    // The taller of the two wrapped cells decides the row height, with one text line as the
    // minimum.
    const double sh = std::max({static_cast<double>(h), dik.height(), dik_ad.height()}) + 0.6 * mm;
    yer(sh);
    p.setPen(QPen(QColor(220, 225, 232), 0.2 * mm));
    p.drawLine(QPointF(0, y + sh), QPointF(en, y + sh));
    p.setPen(ETIKET_RENGI);
    p.drawText(QRectF(0, y, sol, sh), Qt::TextWordWrap, a);
    p.setPen(SIYAH);
    p.drawText(QRectF(en * oran, y, sag, sh), Qt::TextWordWrap, d);
    y += sh;
  }
  y += 1.5 * mm;
}

// Paints the layers into the given rectangle, centred. A first pass projects them all and gathers
// common bounds, so every layer shares one scale and origin; a second pass paints them in list
// order. Depth is sorted only within a layer, so a later layer covers an earlier one wherever they
// overlap.
void Yazici::cizim(double x_sol, double y_ust, double en_g, double H, const std::vector<Katman>& katmanlar,
                   const Nokta3& goz) {
  std::vector<GorunurUcgenler> gorunur;
  gorunur.reserve(katmanlar.size());
  double x_alt = std::numeric_limits<double>::infinity(), x_ust = -x_alt;
  double y_alt = x_alt, y_ust_ = -x_alt;
  Eigen::Index adet = 0;
  for (const Katman& k : katmanlar) {
    if (k.t && k.t->size() != k.dugum.rows())
      throw std::invalid_argument("Resim katmanında her düğüme bir değer olmalı.");
    gorunur.push_back(ucgenler(k.dugum, k.sinir, goz));
    const GorunurUcgenler& g = gorunur.back();
    // A layer with no visible triangle has no bounds to take; minCoeff needs at least one element.
    if (g.kose.rows() == 0) continue;
    adet += g.kose.rows();
    x_alt = std::min(x_alt, g.x.minCoeff());
    x_ust = std::max(x_ust, g.x.maxCoeff());
    y_alt = std::min(y_alt, g.y.minCoeff());
    y_ust_ = std::max(y_ust_, g.y.maxCoeff());
  }
  if (adet == 0) throw std::invalid_argument("Resimde görünen üçgen yok: model çizilemiyor.");
  // The floor avoids dividing by zero when the model projects to a line.
  const double gx = std::max(x_ust - x_alt, 1e-9);
  const double gy = std::max(y_ust_ - y_alt, 1e-9);
  // The smaller ratio keeps proportions: a 100 × 50 model in a 400 × 300 area gets 4, fills 400 ×
  // 200 and leaves 50 free above and below.
  const double olcek = std::min(en_g / gx, H / gy);
  const double x0 = x_sol + (en_g - gx * olcek) / 2.0 - x_alt * olcek;
  // Paper y grows downwards and model y upwards, so the origin is placed from the lower edge: in
  // that example the lowest point lies 250 below y_ust.
  const double y0 = y_ust + (H + gy * olcek) / 2.0 + y_alt * olcek;

  // No outlines. The pen stays off after this method, so whoever draws text next must set one
  // first.
  p.setPen(Qt::NoPen);
  for (size_t l = 0; l < katmanlar.size(); ++l) {
    const GorunurUcgenler& g = gorunur[l];
    const std::optional<Vektor>& t = katmanlar[l].t;
    if (!t) p.setBrush(QBrush(GOLGE));
    for (Eigen::Index i = 0; i < g.kose.rows(); ++i) {
      // One flat colour per triangle, from the mean of its three corner values.
      if (t) p.setBrush(QBrush(renk(((*t)[g.kose(i, 0)] + (*t)[g.kose(i, 1)] + (*t)[g.kose(i, 2)]) / 3.0)));
      const QPointF nokta[3] = {QPointF(x0 + g.x(i, 0) * olcek, y0 - g.y(i, 0) * olcek),
                                QPointF(x0 + g.x(i, 1) * olcek, y0 - g.y(i, 1) * olcek),
                                QPointF(x0 + g.x(i, 2) * olcek, y0 - g.y(i, 2) * olcek)};
      p.drawPolygon(nokta, 3);
    }
  }
}

void Yazici::renk_olcegi(double y_ust, double H, double tepe, int basamak, const std::string& birim, bool tasan) {
  const double sx = 0.88 * en;
  const double sw = 0.03 * en;
  p.setPen(Qt::NoPen);
  for (int k = 0; k < 100; ++k) {
    // The strips run from t = 1 at the top to t = 0 at the bottom, through the same renk as the
    // map.
    p.setBrush(QBrush(renk(1.0 - k / 99.0)));
    // One extra unit of height overlaps the next strip, so no gaps show between them.
    p.drawRect(QRectF(sx, y_ust + k * H / 100.0, sw, H / 100.0 + 1.0));
  }
  p.setPen(SIYAH);
  yazi_tipi(7);
  const std::vector<std::string> etiket = olcek_etiketleri(tepe, basamak, tasan);
  for (int k = 0; k <= 5; ++k) {
    const double yy = y_ust + k * H / 5.0;
    p.drawText(QRectF(sx + sw + 1.0 * mm, yy - 2.0 * mm, 0.1 * en, 4.0 * mm), Qt::AlignLeft | Qt::AlignVCenter,
               q(etiket[static_cast<size_t>(k)]));
  }
  p.drawText(QRectF(sx - 2.0 * mm, y_ust - 5.0 * mm, 0.14 * en, 4.0 * mm), Qt::AlignLeft | Qt::AlignTop, q(birim));
}

namespace {
// The common frame of the three maps.
struct Harita {
  std::vector<Katman> katmanlar;
  Nokta3 goz;
  double tepe;
  int basamak;
  std::string birim;
  bool tasan;
  std::string altyazi;
};
}  // namespace

static void harita_ciz(Yazici& w, double yukseklik_mm, const std::function<Harita()>& kur) {
  const Harita h = kur();  // a refused input turns no page
  const double H = yukseklik_mm * w.mm;
  // Room for the picture and 12 mm more: 3 mm of gap and 9 mm for the caption, which asks for its
  // own space again in paragraf.
  w.yer(H + 12.0 * w.mm);
  w.cizim(0.0, w.y, 0.84 * w.en, H, h.katmanlar, h.goz);
  w.renk_olcegi(w.y, H, h.tepe, h.basamak, h.birim, h.tasan);
  w.y += H + 3.0 * w.mm;
  w.paragraf(h.altyazi, 8, GRI);
}

void Yazici::harita(const hesap::Sonuc& r, double yukseklik_mm) {
  harita_ciz(*this, yukseklik_mm, [&] {
    const HaritaAyari a = gerilme_ayari(r);
    std::vector<Katman> k;
    // Node values are divided by the scale top, so 1 is the top colour and a singular peak above
    // it is clamped in renk.
    k.push_back({r.ag.dugum, r.ag.sinir, Vektor(r.vm / a.tepe)});
    return Harita{std::move(k), GOZ, a.tepe, 0, "MPa", a.tasan, a.altyazi};
  });
}

void Yazici::yorulma_haritasi(const hesap::Sonuc& r, double yukseklik_mm) {
  if (!r.yorulma) throw std::runtime_error("Yorulma haritası çizilemiyor: sonuçta yorulma değerlendirmesi yok.");
  const yorulma::Sonuc& y = *r.yorulma;
  // Missing maxima stay empty: without an outer one the overall maximum sets the scale, and
  // without an overall one yorulma_ayari throws.
  YorulmaGosterimi g{yorulma::gosterim_degeri(r), std::nullopt, std::nullopt};
  if (y.en_buyuk) g.en_buyuk = y.en_buyuk->a;
  if (y.en_buyuk_disi) g.en_buyuk_disi = y.en_buyuk_disi->a;
  yorulma_haritasi(r, g, yukseklik_mm);
}

void Yazici::yorulma_haritasi(const hesap::Sonuc& r, const YorulmaGosterimi& g, double yukseklik_mm) {
  harita_ciz(*this, yukseklik_mm, [&] {
    const HaritaAyari a = yorulma_ayari(r, g);
    std::vector<Katman> k;
    k.push_back({r.ag.dugum, r.ag.sinir, Vektor(g.deger / a.tepe)});
    return Harita{std::move(k), GOZ, a.tepe, 2, "kullanım", a.tasan, a.altyazi};
  });
}

void Yazici::sekil_haritasi(const hesap::Sonuc& r, double yukseklik_mm) {
  harita_ciz(*this, yukseklik_mm, [&] {
    const SekilAyari a = sekil_ayari(r);
    const double u_max = r.u_max();
    const Vektor u = r.u.rowwise().norm();
    std::vector<Katman> k;
    // The undeformed shape goes first in grey, and the magnified, coloured shape is painted over
    // it.
    k.push_back({r.ag.dugum, r.ag.sinir, std::nullopt});
    k.push_back({Noktalar(r.ag.dugum + a.kat * r.u), r.ag.sinir, Vektor(u / u_max)});
    return Harita{std::move(k), a.gorus.goz, u_max, 4, "mm", false, a.altyazi};
  });
}

void Yazici::kip_izgarasi(const hesap::Sonuc& r, const Kipler& kipler, const std::vector<std::string>& etiketler,
                          double yukseklik_mm, int sutun) {
  if (etiketler.empty()) return;
  if (sutun < 1) throw std::invalid_argument("Kip ızgarasında sütun sayısı en az 1 olmalı.");
  // The labels decide how many modes are drawn; kipler may hold more columns, but not fewer, and
  // needs three rows per mesh node.
  if (static_cast<Eigen::Index>(etiketler.size()) > kipler.cols() || kipler.rows() != 3 * r.ag.dugum.rows())
    throw std::invalid_argument("Kip ızgarası: kip dizisi ağla ya da etiketlerle uyuşmuyor.");
  const double kos = kosegen(r);
  const double ara = 4.0 * mm;
  // The width left after the gaps is shared equally: 174 mm in two columns gives 85 mm each.
  const double en_h = (en - (sutun - 1) * ara) / sutun;
  const double H = yukseklik_mm * mm;
  const size_t n = etiketler.size();
  const size_t s = static_cast<size_t>(sutun);
  for (size_t bas = 0; bas < n; bas += s) {
    const int h = yazi_tipi(8);
    // Room is taken for a whole row of cells, so a row is never split over two pages.
    yer(h + H + 3.0 * mm);
    for (size_t i = bas; i < std::min(bas + s, n); ++i) {
      const double x_sol = static_cast<double>(i - bas) * (en_h + ara);
      const Noktalar phi = kip_dilimi(kipler, static_cast<Eigen::Index>(i));
      const Vektor a = phi.rowwise().norm();
      // The floor keeps the divisions below defined for a mode without any movement.
      const double m = std::max(a.size() ? a.maxCoeff() : 0.0, 1e-300);
      const Gorus gorus = gorus_sec(phi);
      p.setPen(QPen(CERCEVE, 0.2 * mm));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(x_sol, y, en_h, h + H + 1.5 * mm));
      const int hk = yazi_tipi(6.5);
      std::vector<Katman> k;
      k.push_back({r.ag.dugum, r.ag.sinir, std::nullopt});
      // Each mode is scaled by its own largest movement, so all are drawn with the same maximum
      // deflection, KIP_ORANI of the diagonal, and each uses the full colour scale. Amplitudes are
      // therefore not comparable between cells.
      k.push_back({Noktalar(r.ag.dugum + (KIP_ORANI * kos / m) * phi), r.ag.sinir, Vektor(a / m)});
      cizim(x_sol + 2.0 * mm, y + h + 0.5 * mm, en_h - 4.0 * mm, H - 1.0 * mm - hk, k, gorus.goz);
      yazi_tipi(8);
      p.setPen(SIYAH);
      p.drawText(QRectF(x_sol, y + 0.3 * mm, en_h, h), Qt::AlignHCenter, q(etiketler[i]));
      yazi_tipi(6.5);
      p.setPen(ALT_BILGI_RENGI);
      p.drawText(QRectF(x_sol, y + h + H + 1.5 * mm - hk - 0.5 * mm, en_h - 1.5 * mm, hk), Qt::AlignRight, q(gorus.ad));
      p.setPen(SIYAH);
    }
    y += h + H + 3.0 * mm;
  }
}

// Completes the document: the last headings and footer, the end of painting, checks and fix-up on
// the temporary file, and only then the rename. A second call does nothing, and nothing may be
// drawn afterwards.
void Yazici::bitir() {
  if (bitti_) return;
  bekleyenleri_ciz();
  alt_bilgi();
  const bool bitti = p.end();
  // Set before the checks: painting has ended, and from here each failure path removes the
  // temporary file itself.
  bitti_ = true;
  if (!bitti || !pdf_tamam(gecici_)) {
    sil(gecici_);
    throw std::runtime_error("PDF dosyası yazılamadı: " + yol.string());
  }
  // Done before the rename, so the target name never shows a file without the fix-up. A false
  // result is kept in pdfa and does not fail the report.
  pdfa = duzelt(gecici_, yol.filename().string());
  // The target is examined again because it may have changed since the constructor checked it.
  if (!dosya::duzenli_olmayan(yol).empty()) {
    sil(gecici_);
    dosya::duzenli_yer_denetle(yol);
  }
  std::error_code hata;
  // The rename replaces an earlier file at yol; until it succeeds, that file is untouched.
  fs::rename(gecici_, yol, hata);
  if (hata) {
    sil(gecici_);
    throw std::runtime_error("PDF dosyası yazılamadı: " + yol.string());
  }
}

}  // namespace kmq::rapor
