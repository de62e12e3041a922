// A4 PDF page writer of every report: headings, paragraphs, tables, model pictures, result maps,
// colour scale, mode-shape grids, footers, and the in-place PDF/A-1b -> PDF/A-2b fix-up.
//
// Threads: reports are painted on the thread that owns the Qt application object, one report at
// a time. The default-locale switch (YerelKoruma) is process-wide and not locked. The plain
// functions (renk, renkler, izdusum, gorus_sec, ucgenler, kat_metni, kosegen) keep no state and
// may be called from any thread.
//
// Lengths on a page are device pixels at 300 dpi; `mm` pixels make one millimetre; `y` runs down
// from the top of the printable rectangle of the current page.
#pragma once
#include <QColor>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kmq/temel/dosya.h"
#include "kmq/temel/tipler.h"

class QGuiApplication;

namespace kmq::hesap {
struct Sonuc;
}  // namespace kmq::hesap

namespace kmq::rapor {

// ---------------------------------------------------------------- constants
inline constexpr const char* PDFA = "2b";      // PDF/A level that finished reports claim
inline constexpr int HARITA_MM = 95;           // height of a result map picture (mm)
inline constexpr int KIP_MM = 46;              // height of one mode-shape grid cell (mm)
inline constexpr double SEKIL_ORANI = 0.06;    // largest displacement / model diagonal in a map
inline constexpr double KIP_ORANI = 0.08;      // largest mode amplitude / model diagonal
inline const QColor GOLGE{226, 230, 236};      // fill of a layer without values
inline const QColor CERCEVE{220, 225, 232};    // frame of a mode-shape cell
inline const QColor BASLIK_RENGI{24, 54, 92};  // report titles and headings
inline const QColor GRI{90, 90, 90};           // notes and the title block's line

// Default eye direction: front-right-top, (1, -1, 1)/sqrt(3), pointing towards the viewer.
inline const Nokta3 GOZ = Nokta3(1.0, -1.0, 1.0) / std::sqrt(3.0);

struct Gorus {
  const char* ad;
  Nokta3 goz;  // unit eye direction
};
// The named isometric views; the first is the default view, the order breaks ties.
inline const std::array<Gorus, 4> GORUSLER{{
    {"ön-sağ-üst", Nokta3(1.0, -1.0, 1.0) / std::sqrt(3.0)},
    {"ön-sol-üst", Nokta3(-1.0, -1.0, 1.0) / std::sqrt(3.0)},
    {"arka-sağ-üst", Nokta3(1.0, 1.0, 1.0) / std::sqrt(3.0)},
    {"arka-sol-üst", Nokta3(-1.0, 1.0, 1.0) / std::sqrt(3.0)},
}};

struct RenkDuragi {
  double t;
  int r, g, b;
};
// Result colour scale: blue, cyan, green, yellow, red.
inline constexpr std::array<RenkDuragi, 5> RENK_DURAKLARI{{
    {0.0, 0, 0, 255},
    {0.25, 0, 200, 255},
    {0.5, 0, 200, 0},
    {0.75, 255, 220, 0},
    {1.0, 230, 0, 0},
}};

// Byte patterns of the PDF/A fix-up (ASCII).
inline constexpr std::string_view XMP_BASI = "<?xpacket begin=";
inline constexpr std::string_view XMP_SONU = "<?xpacket end='w'?>";
inline constexpr std::string_view TRAPPED = " pdf:Trapped=\"False\"";
inline constexpr std::string_view PART_1 = "pdfaid:part=\"1\"";
inline constexpr std::string_view PART_2 = "pdfaid:part=\"2\"";
inline constexpr const char* PDFA_GUNLUK = "PDF/A: beklenen XMP biçimi yok, kimlik yazılmadı (normal PDF): ";

// ---------------------------------------------------------------- array types
using Kanallar = Eigen::Matrix<uint8_t, Eigen::Dynamic, 3, Eigen::RowMajor>;  // n x (R, G, B)
using UcgenTablosu = TamMatris<Eigen::Dynamic>;  // m x c node numbers, c >= 3 (corners first)
// Mode shapes: 3n x m, row 3*node + direction, one column per mode (same type as hesap::Kipler).
using Kipler = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// ---------------------------------------------------------------- application and locale

// The running QGuiApplication, or a new one that lives for the rest of the process. With no
// DISPLAY / WAYLAND_DISPLAY (and no QT_QPA_PLATFORM of the caller) it starts on "offscreen".
// Call on the main thread before the first report.
QGuiApplication* uygulama();

// Local date and time of a report's heading: "%d.%m.%Y %H:%M".
std::string yerel_zaman();

// Makes the C locale Qt's default locale and restores the previous default when it ends,
// also on an exception. Under a Turkish default the font's localised forms drop every "i".
class YerelKoruma {
 public:
  YerelKoruma();
  ~YerelKoruma();
  YerelKoruma(const YerelKoruma&) = delete;
  YerelKoruma& operator=(const YerelKoruma&) = delete;

 private:
  QLocale onceki_;
};

// ---------------------------------------------------------------- colour scale

// Colour of a relative value: clipped to 0..1, linear between the stops, channels truncated.
// NaN gives the red end.
QColor renk(double t);
// The same for many values; a NaN element gives the red end as well.
Kanallar renkler(const Vektor& t);

// ---------------------------------------------------------------- projection

struct Izdusum {
  Vektor x, y, d;  // screen x, screen y (up), depth (towards the viewer)
};
// Parallel projection onto the screen frame of goz (a unit vector not parallel to z).
Izdusum izdusum(const Noktalar& nokta, const Nokta3& goz = GOZ);

// The row of GORUSLER in which the smallest share of the motion lies along the line of sight;
// the default view unless another shows at least 0.05 less. yer: n x 3.
Gorus gorus_sec(const Noktalar& yer);
// The same for mode i of a 3n x m mode array.
Gorus gorus_sec(const Kipler& kipler, Eigen::Index i);

struct GorunurUcgenler {
  TamMatris<3> kose;  // corner node numbers, stored order
  SatirMatris<3> x;   // screen x of the corners (mm)
  SatirMatris<3> y;   // screen y of the corners (mm, up)
};
// Triangles facing goz (strictly), ordered far to near by the mean depth of their corners.
GorunurUcgenler ucgenler(const Noktalar& dugum, const Eigen::Ref<const UcgenTablosu>& sinir, const Nokta3& goz = GOZ);

// Diagonal (mm) of the model's box: the solid's own, or the box around all solid boxes.
double kosegen(const hesap::Sonuc& r);
// Diagonal of the box around boxes (x0, y0, z0, x1, y1, z1).
double kosegen(const std::vector<std::array<double, 6>>& kutular);

// Magnification text: no decimals from 10 upwards, two below, "—" when not finite.
std::string kat_metni(double kat);

// ---------------------------------------------------------------- PDF/A fix-up

// Turns Qt's PDF/A-1b packet into PDF/A-2b in place (length and every byte outside the XMP
// packet unchanged). The packet must hold exactly one PART_1 and at most one TRAPPED (Qt 6.4
// writes none). Otherwise every pdfaid: attribute of the packet is blanked, a line goes to the
// daily log and the result is false. An unreadable or unwritable file: false, no log line.
bool pdfa_duzelt(const std::filesystem::path& yol);

// ---------------------------------------------------------------- page writer

// One picture layer: nodes (mm), boundary triangles (corners first, outward order) and one value
// per node in 0..1, or none for a neutral grey layer.
struct Katman {
  Noktalar dugum;
  UcgenTablosu sinir;
  std::optional<Vektor> t;
};

// What a fatigue map reads of a fatigue result.
struct YorulmaGosterimi {
  Vektor deger;                         // utilisation per node, 0 where none was assessed
  std::optional<double> en_buyuk;       // ratio a of the largest point of all
  std::optional<double> en_buyuk_disi;  // ratio a of the largest point outside the excluded zone
};

// The A4 page writer. The file is painted under a temporary name of its own (dosya::gecici_yol)
// and renamed onto yol by bitir; a writer dropped before bitir removes its temporary file. While the writer lives Qt's
// default locale is the C locale.
class Yazici {
 public:
  // Opens the PDF (PDF/A-1b, A4, margins 18/16/18/16 mm, 300 dpi, document title, creator
  // AD + " " + SURUM) and starts the painter. The title defaults to AD + " — Hesap raporu"; other
  // reports pass theirs here: Qt 6.4 writes the document information when the painter starts,
  // so pdf.setTitle afterwards does not reach the file. Throws std::runtime_error
  // "PDF dosyası oluşturulamadı: <yol>" when the file cannot be created.
  explicit Yazici(const std::filesystem::path& yol, const std::optional<std::string>& belge_basligi = std::nullopt);
  ~Yazici();
  Yazici(const Yazici&) = delete;
  Yazici& operator=(const Yazici&) = delete;

 private:
  YerelKoruma yerel_;             // first: the C locale holds before the device exists and after it ends
  std::filesystem::path gecici_;  // before pdf, which paints into it

 public:
  std::filesystem::path yol;  // the final PDF path
  QPdfWriter pdf;             // set up before the painter starts
  QPainter p;                 // origin at the top-left of the printable rectangle
  double mm = 0.0;            // device pixels per millimetre
  int en = 0;                 // printable width (px)
  int boy = 0;                // printable height (px), footer band included
  double y = 0.0;             // write position (px) on the current page
  int sayfa = 1;              // current page; the page count after bitir
  std::optional<bool> pdfa;   // set by bitir: the file claims PDF/A-2b

  // Sets the painter's font (Arial, fractional points) and returns its line height (px).
  int yazi_tipi(double boy, bool kalin = false);
  // New page when a block of height h does not fit above the footer clearance; a page that is
  // still empty (y == 0) is never left empty behind. Headings and lead-ins waiting for this
  // block go with it to the new page (unless they start their own page), then are painted.
  void yer(double h);
  void yeni_sayfa();
  // A heading keeps ardindan_mm below it on its page, and it introduces the next block: it is
  // painted when that block is placed and moves with it to the next page (y advances at once).
  void baslik(const std::string& metin, double boy = 12, double ardindan_mm = 12);
  void paragraf(const std::string& metin, double boy = 9, const std::optional<QColor>& renk_ = std::nullopt);
  // The head of a report's first page: the title in 16 pt, then one grey line of what the report
  // is about, followed by " · " + yerel_zaman() + " · program sürümü " + SURUM.
  void kunye_blogu(const std::string& baslik, const std::string& konu);
  // A paragraph that introduces the next block (a table's caption): placed like a paragraph,
  // kept with that block as a heading is.
  void giris(const std::string& metin, double boy = 9, const std::optional<QColor>& renk_ = std::nullopt);
  void tablo(const std::vector<std::pair<std::string, std::string>>& satirlar, double oran = 0.42, double boy = 9);
  // Vector picture of the layers in the rectangle; one common scale, painter's algorithm.
  // Throws std::invalid_argument when no layer has a visible triangle.
  void cizim(double x_sol, double y_ust, double en_g, double H, const std::vector<Katman>& katmanlar,
             const Nokta3& goz = GOZ);
  void renk_olcegi(double y_ust, double H, double tepe, int basamak, const std::string& birim, bool tasan = false);
  void harita(const hesap::Sonuc& r, double yukseklik_mm = HARITA_MM);
  // The map of the fatigue result of r (its display values); std::runtime_error without one.
  void yorulma_haritasi(const hesap::Sonuc& r, double yukseklik_mm = HARITA_MM);
  // The same map from the values of a fatigue result; g.en_buyuk must be present.
  void yorulma_haritasi(const hesap::Sonuc& r, const YorulmaGosterimi& g, double yukseklik_mm = HARITA_MM);
  // Precondition u_max > 0 (std::invalid_argument otherwise).
  void sekil_haritasi(const hesap::Sonuc& r, double yukseklik_mm = HARITA_MM);
  void kip_izgarasi(const hesap::Sonuc& r, const Kipler& kipler, const std::vector<std::string>& etiketler,
                    double yukseklik_mm = KIP_MM, int sutun = 2);
  // Last footer, painter ended, fix-up, rename onto yol. Throws std::runtime_error
  // "PDF dosyası yazılamadı: <yol>" when the file is incomplete or cannot be moved into place.
  void bitir();

 private:
  // A heading or lead-in placed at y, painted with the next block (ciz paints at a given y).
  struct Bekleyen {
    double y;
    std::function<void(double)> ciz;
  };
  void yerles(double h);
  void bekleyenleri_ciz();
  void paragraf_yaz(const std::string& metin, double boy, const std::optional<QColor>& renk_, bool giris);
  void alt_bilgi();
  void alt_bilgi_ciz();

  std::vector<Bekleyen> bekleyen_;
  dosya::Yaziliyor yaziliyor_{gecici_};  // removed on SIGINT / SIGTERM while the report is written
  bool bitti_ = false;
};

}  // namespace kmq::rapor
