// 3D view: OpenCascade view in a Qt widget; model, result, picking, markers, snapshots.
#include "kmq/pencere/goruntu.h"

#include <AIS_DisplayMode.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <Font_FTFont.hxx>
#include <Font_Rect.hxx>
#include <Geom_CartesianPoint.hxx>
#include <Graphic3d_AspectFillArea3d.hxx>
#include <Graphic3d_AspectText3d.hxx>
#include <Graphic3d_ZLayerId.hxx>
#include <Image_PixMap.hxx>
#include <NCollection_String.hxx>
#include <Poly_Triangulation.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_PointAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <Prs3d_TextAspect.hxx>
#include <Standard_Failure.hxx>
#include <StdSelect_BRepOwner.hxx>
#include <TColStd_HArray1OfInteger.hxx>
#include <TopExp.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Trsf.hxx>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWheelEvent>

#include <Eigen/Geometry>
#include <Eigen/LU>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <tuple>
#include <unordered_map>

#include "kmq/pencere/goruntu_ic.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/hatalar.h"

namespace kmq::goruntu {

namespace {

// OpenCascade's exception as a standard one, for callers and the log.
std::runtime_error occ_hatasi(const Standard_Failure& e) {
  // An exception without a dynamic type is logged under the base name, and a null message becomes
  // empty text, because building a std::string from a null pointer is undefined.
  const char* tur = e.DynamicType().IsNull() ? "Standard_Failure" : e.DynamicType()->Name();
  const char* m = e.GetMessageString();
  return std::runtime_error(std::string("3B görünüş hatası (") + tur + "): " + (m != nullptr ? m : ""));
}

// Runs f; OpenCascade's exceptions leave as std::runtime_error.
template <class F>
void occ_cevir(F&& f) {
  // Only Standard_Failure is translated. A std::invalid_argument thrown inside f passes through
  // unchanged, and with nested calls the inner one translates while the outer lets the
  // std::runtime_error through.
  try {
    f();
  } catch (const Standard_Failure& e) {
    throw occ_hatasi(e);
  }
}

// Runs f inside an event handler: nothing leaves it; errors go to the log.
template <class F>
void olayda(const char* ne, F&& f) noexcept {
  // The function is noexcept, so an exception that slipped past these handlers would end the
  // program; the last one catches types outside both hierarchies. OpenCascade's type comes first
  // so that the log gets its type name and message.
  try {
    f();
  } catch (const Standard_Failure& e) {
    gunluk::hata(ne, occ_hatasi(e));
  } catch (const std::exception& e) {
    gunluk::hata(ne, e);
  } catch (...) {
    gunluk::hata(ne, std::runtime_error("bilinmeyen hata"));
  }
}

Renk uclu(const Renk& r) { return {r[0], r[1], r[2]}; }

// Markers' labels: font, height in pixels, the gap between point and text.
constexpr const char* ETIKET_YAZI_TIPI = "Arial";
// etiket_boyu asks for the font at 72 dots per inch, where one point is one pixel, so the same
// number serves for measuring and for the drawn label's SetHeight. Changing only one of the two
// would misplace labels.
constexpr unsigned ETIKET_YUKSEKLIGI = 15;
constexpr const char* ETIKET_ARASI = "  ";

// The gap between point and text on every line.
std::string etiket_metni(const std::string& metin, bool sola) {
  // With sola false "a\nb" becomes "  a\n  b", with sola true "a  \nb  ": the gap stands on the
  // side facing the point. The last piece has no newline after it and ends the loop; an empty text
  // yields just the gap.
  std::string s;
  size_t bas = 0;
  for (;;) {
    const size_t son = metin.find('\n', bas);
    const std::string satir = metin.substr(bas, son == std::string::npos ? std::string::npos : son - bas);
    s += sola ? satir + ETIKET_ARASI : ETIKET_ARASI + satir;
    if (son == std::string::npos) return s;
    s += '\n';
    bas = son + 1;
  }
}

}  // namespace

Quantity_Color occ_rengi(double r, double g, double b) { return Quantity_Color(r, g, b, Quantity_TOC_sRGB); }

// ------------------------------------------------------------------ pure geometry

Ucgenler alt_ucgenler(const Sinir6& s) {
  // Splits each six-node triangle into four flat ones. Columns 0-2 are the corners; 3, 4 and 5 are
  // the mid nodes of sides 0-1, 1-2 and 2-0. The result is stored block by block, so row i comes
  // from boundary triangle i % nb: with nb = 100, row 205 is the third part of triangle 5.
  const Eigen::Index nb = s.rows();
  Ucgenler u(4 * nb, 3);
  // Three corner pieces and the middle one, all wound in the same sense as the parent triangle, so
  // their normals keep its side.
  static constexpr int blok[4][3] = {{0, 3, 5}, {3, 1, 4}, {5, 4, 2}, {3, 4, 5}};
  for (int b = 0; b < 4; ++b)
    for (Eigen::Index r = 0; r < nb; ++r)
      for (int j = 0; j < 3; ++j) u(b * nb + r, j) = s(r, blok[b][j]);
  return u;
}

// Finds the sharp lines between faces: the triangle sides shared by two triangles of different
// faces whose normals differ by more than KESKIN_ACI. Each result row is corner, mid node, corner,
// in the caller's node numbers.
Ucgenler yuz_kenarlari(const Sinir6& s, const TamVektor& sinir_yuz, const Noktalar& P) {
  const Eigen::Index nb = s.rows();
  if (sinir_yuz.size() != nb) throw std::invalid_argument("Sınır yüz numaraları sınır üçgenleriyle aynı sayıda değil.");
  // Checked before the first P.row, since Eigen's own range check is an assertion that release
  // builds usually drop.
  for (Eigen::Index r = 0; r < nb; ++r)
    for (int j = 0; j < 6; ++j)
      if (s(r, j) < 0 || s(r, j) >= P.rows())
        throw std::invalid_argument("Sınır üçgeninde düğüm numarası düğüm dizisinin dışında.");
  std::vector<Eigen::Vector3d> nor(static_cast<size_t>(nb));
  for (Eigen::Index k = 0; k < nb; ++k) {
    const Eigen::Vector3d p0 = P.row(s(k, 0)).transpose(), p1 = P.row(s(k, 1)).transpose(),
                          p2 = P.row(s(k, 2)).transpose();
    const Eigen::Vector3d n = (p1 - p0).cross(p2 - p0);
    // The floor avoids a division by zero: a triangle without area gets a zero normal instead of
    // NaN. Its dot product with a neighbour is then 0, which still counts as a sharp edge whenever
    // KESKIN_ACI is below 90 degrees.
    nor[k] = n / std::max(n.norm(), 1e-300);
  }
  // A wider angle has a smaller cosine, so edges are kept below this threshold. An angle of 30
  // degrees, for example, would give 0.866.
  const double esik = std::cos(KESKIN_ACI * M_PI / 180.0);
  // One triangle's use of a side: its face number, the mid node on that side and the triangle's
  // row.
  struct Giris {
    int64_t yuz, orta, k;
  };
  struct Anahtar {
    int64_t a, b;
    bool operator==(const Anahtar&) const = default;
  };
  struct Ozet {
    size_t operator()(const Anahtar& x) const {
      return std::hash<int64_t>()(x.a) * 1000003u ^ std::hash<int64_t>()(x.b);
    }
  };
  // The map holds positions in sira, and the output is read from sira, so edges come out in the
  // order they are first met and don't depend on hashing.
  std::unordered_map<Anahtar, size_t, Ozet> yer;
  std::vector<std::pair<Anahtar, std::vector<Giris>>> sira;
  // Each side as start corner, end corner and mid node, matching the column order used in
  // alt_ucgenler.
  static constexpr int ks[3][3] = {{0, 1, 3}, {1, 2, 4}, {2, 0, 5}};
  for (Eigen::Index k = 0; k < nb; ++k)
    for (const auto& e : ks) {
      const int64_t a = s(k, e[0]), b = s(k, e[1]);
      // Neighbouring triangles run along a shared side in opposite directions; sorting the two
      // ends gives both the same key, so sides 7-3 and 3-7 meet under {3, 7}.
      const Anahtar an{std::min(a, b), std::max(a, b)};
      // The size of sira before the push is the index the new entry is about to take; for a known
      // side try_emplace leaves the stored index alone.
      auto [it, yeni] = yer.try_emplace(an, sira.size());
      if (yeni) sira.push_back({an, {}});
      sira[it->second].second.push_back({sinir_yuz(k), s(k, e[2]), k});
    }
  std::vector<std::array<int64_t, 3>> cikti;
  for (const auto& [an, g] : sira) {
    // A side with one triangle is an open border and one with three or more has no single pair of
    // normals to compare; both are left out, as are sides inside one face.
    if (g.size() != 2 || g[0].yuz == g[1].yuz) continue;
    // The comparison relies on consistent winding: two coplanar triangles wound oppositely give -1
    // and would be taken for a sharp edge. The mid node is taken from the first triangle.
    if (nor[g[0].k].dot(nor[g[1].k]) < esik) cikti.push_back({an.a, g[0].orta, an.b});
  }
  Ucgenler u(static_cast<Eigen::Index>(cikti.size()), 3);
  for (size_t i = 0; i < cikti.size(); ++i)
    for (int j = 0; j < 3; ++j) u(static_cast<Eigen::Index>(i), j) = cikti[i][j];
  return u;
}

// Intersects the line through o along d with every triangle, Möller-Trumbore style, and returns
// the hit lying furthest along bakis. t may be negative, so o need not lie in front of the model.
// No hit, or no triangles, gives nullopt.
std::optional<IsinVurusu> isin_kesisimi(const Nokta3& o, const Nokta3& d, const Noktalar& A, const Noktalar& B,
                                        const Noktalar& C, const Nokta3& bakis) {
  const Eigen::Index m = A.rows();
  std::optional<IsinVurusu> en;
  double en_iz = 0.0;
  for (Eigen::Index r = 0; r < m; ++r) {
    const Eigen::Vector3d a = A.row(r).transpose();
    const Eigen::Vector3d e1 = B.row(r).transpose() - a, e2 = C.row(r).transpose() - a;
    const Eigen::Vector3d p = d.cross(e2);
    const double det = e1.dot(p);
    // Skips triangles parallel to the line or without area. The limit grows with the squared
    // length of the first side, so it follows the model's scale, and the floor keeps it above
    // zero. Written as a negation so that NaN is skipped as well.
    if (!(std::abs(det) > 1e-14 * std::max(e1.dot(e1), 1e-300))) continue;
    const double ters = 1.0 / det;
    const Eigen::Vector3d s = o - a;
    const double u = s.dot(p) * ters;
    const Eigen::Vector3d q = s.cross(e1);
    const double v = q.dot(d) * ters;
    // The small tolerance keeps a line that passes exactly through a shared side from slipping
    // between both triangles due to rounding. NaN fails here too.
    if (!(u >= -1e-09 && v >= -1e-09 && u + v <= 1.000000001)) continue;
    const double t = e2.dot(q) * ters;
    const Eigen::Vector3d x = o + t * d;
    const double iz = x.dot(bakis);
    // Strictly greater, so of two equally near hits the triangle with the lower row stays.
    if (!en || iz > en_iz) {
      // The weights belong to A, B and C in that order and sum to 1: u = 0.2 and v = 0.3 give 0.5,
      // 0.2, 0.3.
      en = IsinVurusu{r, Eigen::Vector3d(1.0 - u - v, u, v), x};
      en_iz = iz;
    }
  }
  return en;
}

// Places a label of w by h pixels beside the point (x, y) in a W by H window whose y runs
// downwards. Right of and above the point is the default; a side is changed only if the label
// doesn't fit there and the other side either holds it or has more room.
EtiketKutusu etiket_kutusu(double x, double y, double w, double h, double W, double H) {
  EtiketKutusu k;
  const double sag_bos = W - x, sol_bos = x, ust_bos = y, alt_bos = H - y;
  // With W = 800, x = 700 and w = 150 only 100 pixels remain on the right, so the box spans 550 to
  // 700. With W = 200 and x = 80 neither side fits, and the label stays right, where 120 pixels
  // beat 80.
  k.sola = w > sag_bos && (w <= sol_bos || sol_bos > sag_bos);
  k.asagi = h > ust_bos && (h <= alt_bos || alt_bos > ust_bos);
  k.sol = k.sola ? x - w : x;
  k.sag = k.sol + w;
  k.ust = k.asagi ? y : y - h;
  k.alt = k.ust + h;
  return k;
}

// Breaks the text at the space nearest to its middle. "ab cd ef" has 8 bytes, so the middle is 4;
// the spaces at 2 and 5 lie 2 and 1 away, giving "ab cd" and "ef". On a tie the earlier space
// wins. Counting bytes is harmless for UTF-8, where a space byte is never part of another
// character.
std::string iki_satir(const std::string& metin) {
  const size_t orta = metin.size() / 2;
  size_t en_iyi = std::string::npos;
  for (size_t k = metin.find(' '); k != std::string::npos; k = metin.find(' ', k + 1))
    if (en_iyi == std::string::npos ||
        (k > orta ? k - orta : orta - k) < (en_iyi > orta ? en_iyi - orta : orta - en_iyi))
      en_iyi = k;
  // Text without a space returns unchanged; etiketleri_yerlestir compares input and output to
  // learn whether a break is possible.
  if (en_iyi == std::string::npos) return metin;
  return metin.substr(0, en_iyi) + "\n" + metin.substr(en_iyi + 1);
}

// Width and height in pixels of the label including its gap. The font is looked up once and kept
// for later calls.
std::pair<double, double> etiket_boyu(const std::string& metin) {
  try {
    // The view's text machinery: the same font search and size as the label's own drawing.
    static const Handle(Font_FTFont) yazi_tipi =
        Font_FTFont::FindAndCreate(ETIKET_YAZI_TIPI, Font_FontAspect_Regular, Font_FTFontParams(ETIKET_YUKSEKLIGI, 72));
    // A size of zero means it could not be measured. etiket_kutusu then keeps the label of a point
    // inside the window on the default side.
    if (yazi_tipi.IsNull()) return {0.0, 0.0};
    const Font_Rect r = yazi_tipi->BoundingBox(NCollection_String(etiket_metni(metin, false).c_str()),
                                               Graphic3d_HTA_LEFT, Graphic3d_VTA_BOTTOM);
    return {std::abs(r.Right - r.Left), std::abs(r.Top - r.Bottom)};
  } catch (const Standard_Failure&) {
    return {0.0, 0.0};
  }
}

// ------------------------------------------------------------------ widget life cycle

Goruntu::Goruntu(QWidget* parent, KurAdimi kur_adimi)
    : QWidget(parent), occ_(std::make_unique<Occ>()), kur_adimi_(std::move(kur_adimi)) {
  // The widget needs an X window of its own, whose id _kur hands to OpenCascade. The next two
  // attributes keep Qt's backing store and background fill from painting over what OpenGL draws
  // there.
  setAttribute(Qt::WA_NativeWindow);
  setAttribute(Qt::WA_PaintOnScreen);
  setAttribute(Qt::WA_NoSystemBackground);
  // Without tracking, Qt sends move events only while a button is down, and mouseMoveEvent could
  // not highlight the face under the pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(320, 240);
}

// birak can throw, and an exception leaving a destructor ends the program, so it runs under
// olayda.
Goruntu::~Goruntu() {
  olayda("3B görünüş kapanırken", [&] { birak(); });
}

void Goruntu::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A widget hidden and shown again keeps its view; only a show without a built view asks for one.
  if (hazir_) return;
  // Built once Qt has mapped and sized the native window: at the first paint, or right after
  // the show's events when no paint comes (a window outside the screen).
  kurulacak_ = true;
  update();
  // With this as context object, Qt drops the call if the widget is destroyed first.
  QTimer::singleShot(0, this, [this] { kur_dene(); });
}

void Goruntu::kur_dene() {
  // Both the first paint and the timer come here; whichever is first clears kurulacak_ and the
  // other finds nothing to do. As the flag is cleared before the attempt, a failed build is tried
  // again only after another show event.
  if (hazir_ || !kurulacak_ || !isVisible()) return;
  kurulacak_ = false;
  // Xlib ends the process on an X error of a window it cannot use: only on the X platform.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  olayda("3B görünüş kurulamadı", [&] { _kur(); });
}

// Builds the view in steps, each using the objects of the earlier ones: connection, driver,
// viewer, context, view, window. kur_adimi_, when set, is called with the number of the step about
// to start. An exception leaves hazir_ false, so model and colour calls go on being queued.
void Goruntu::_kur() {
  Occ& o = *occ_;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->display() == nullptr) throw std::runtime_error("X ekranına bağlanılamadı.");
  const auto adim = [this](int n) {
    if (kur_adimi_) kur_adimi_(n);
  };
  try {
    adim(1);
    // Qt's own X connection is wrapped instead of opening a second one; the window id passed to
    // Xw_Window below comes from this connection.
    o.baglanti = new Aspect_DisplayConnection(reinterpret_cast<Aspect_XDisplay*>(x11->display()));
    adim(2);
    o.surucu = new OpenGl_GraphicDriver(o.baglanti, true);
    // Node colours of a result are sRGB bytes: drawn as given only without sRGB output, where
    // OpenCascade turns its own (linear) colours into sRGB itself.
    o.surucu->ChangeOptions().sRGBDisable = true;
    adim(3);
    o.goruntuleyici = new V3d_Viewer(o.surucu);
    adim(4);
    o.goruntuleyici->SetDefaultLights();
    adim(5);
    o.goruntuleyici->SetLightOn();
    adim(6);
    o.baglam = new AIS_InteractiveContext(o.goruntuleyici);
    adim(7);
    o.baglam->SetDisplayMode(AIS_Shaded, false);
    adim(8);
    o.gorunum = o.goruntuleyici->CreateView();
    adim(9);
    o.pencere = new Xw_Window(o.baglanti, static_cast<Aspect_Drawable>(winId()));
    adim(10);
    o.gorunum->SetWindow(o.pencere);
    adim(11);
    if (!o.pencere->IsMapped()) o.pencere->Map();
    adim(12);
    o.gorunum->SetBgGradientColors(occ_rengi(0.97, 0.98, 0.99), occ_rengi(0.8, 0.85, 0.9), Aspect_GFM_VER, false);
    adim(13);
    o.gorunum->TriedronDisplay(Aspect_TOTP_LEFT_LOWER, occ_rengi(0.2, 0.2, 0.2), 0.08);
    adim(14);
    o.gorunum->SetProj(V3d_XposYnegZpos);
  } catch (const Standard_Failure& e) {
    throw occ_hatasi(e);
  }
  // Set before the queued calls run: with hazir_ still false they would queue themselves again
  // instead of drawing.
  hazir_ = true;
  son_boyut_.reset();
  // The queue is moved to a local vector first, so the member isn't being walked while the calls
  // run. They run in the order they were made, which colours given after a model rely on. If one
  // throws, the ones after it are dropped.
  auto cagrilar = std::move(bekleyen_);
  bekleyen_.clear();
  for (auto& c : cagrilar) c();
}

// Compares the X window's real size with the last one seen and resizes the view only on a change.
// son_boyut_ is empty after the build, so the first call counts as a change.
void Goruntu::_boyut() {
  if (!hazir_) return;
  Occ& o = *occ_;
  int w = 0, h = 0;
  o.pencere->Size(w, h);
  const std::pair<int, int> b{w, h};
  if (son_boyut_ != b) {
    son_boyut_ = b;
    o.gorunum->MustBeResized();
    ++o.boyutlama;
    // After the resize, because the labels are placed from the projected pixel positions.
    etiketleri_yerlestir();
  }
}

void Goruntu::paintEvent(QPaintEvent*) {
  QPoint kayma;
  // A non-null result means that Qt is painting into another device than this widget's window.
  if (redirected(&kayma) != nullptr) {
    // QWidget::grab: Qt cannot see the OpenGL window, so paint the view's own picture.
    if (!hazir_) return;
    olayda("3B görünüş resmi", [&] {
      // The picture is made in device pixels: a width of 500 at a ratio of 1.5 needs 750. The
      // floor of 1 avoids an empty image for a widget without extent.
      const qreal r = devicePixelRatioF();
      const int w = std::max(1, static_cast<int>(width() * r)), h = std::max(1, static_cast<int>(height() * r));
      Image_PixMap px;
      if (!occ_->gorunum->ToPixMap(px, w, h, Graphic3d_BT_RGB)) return;
      QImage img(w, h, QImage::Format_RGB888);
      // Copied row by row because QImage pads its lines to 4 bytes: at w = 101 a row has 303 bytes
      // of pixels but the lines lie 304 apart.
      for (int y = 0; y < h; ++y)
        std::copy_n(px.Row(static_cast<Standard_Size>(y)), static_cast<size_t>(3 * w), img.scanLine(y));
      // Makes the image cover the widget's logical size again instead of being drawn enlarged.
      img.setDevicePixelRatio(r);
      QPainter p(this);
      p.drawImage(QPoint(0, 0), img);
    });
    return;
  }
  if (!hazir_) {
    if (kurulacak_) kur_dene();
    return;
  }
  olayda("3B görünüş çizimi", [&] {
    _boyut();
    occ_->gorunum->Redraw();
    ++occ_->cizim;
  });
}

void Goruntu::resizeEvent(QResizeEvent*) {
  // Resize events may come before the view exists; _boyut then returns at once.
  olayda("3B görünüş boyutu", [&] { _boyut(); });
}

// The common way to draw after a change. The order matters: the fit depends on the window size,
// and the labels depend on the camera the fit leaves behind.
void Goruntu::_ciz(bool sigdir) {
  Occ& o = *occ_;
  _boyut();
  if (sigdir) o.gorunum->FitAll(0.08, false);
  etiketleri_yerlestir();
  o.gorunum->Redraw();
  ++o.cizim;
}

// Chooses side, height and line count of each marker's label from its point's current pixel
// position. It must run after the camera or size changes, and needs a built view, which it doesn't
// check itself.
void Goruntu::etiketleri_yerlestir() {
  Occ& o = *occ_;
  int W = 0, H = 0;
  o.pencere->Size(W, H);
  for (auto& [ad, i] : o.isaretler) {
    int x = 0, y = 0;
    o.gorunum->Convert(i.nokta.X(), i.nokta.Y(), i.nokta.Z(), x, y);
    auto [w, h] = etiket_boyu(i.metin);
    // Two lines are used only when the label is wider than the roomier side and has a space to
    // break at. With W = 300 and x = 140 the roomier side has 160 pixels, so a label of 200 is
    // broken.
    const bool iki = w > std::max<double>(x, W - x) && iki_satir(i.metin) != i.metin;
    const std::string metin = iki ? iki_satir(i.metin) : i.metin;
    // The broken text is narrower and taller, so the box must be chosen from its new size.
    if (iki) std::tie(w, h) = etiket_boyu(metin);
    const EtiketKutusu k = etiket_kutusu(x, y, w, h, W, H);
    // A label whose layout is unchanged is skipped, which spares rebuilding its presentation at
    // each wheel step.
    if (k.sola == i.sola && k.asagi == i.asagi && iki == i.iki_satir) continue;
    i.sola = k.sola;
    i.asagi = k.asagi;
    i.iki_satir = iki;
    i.yazi->SetText(TCollection_ExtendedString(etiket_metni(metin, i.sola).c_str(), true));
    // The text is anchored at the marker's point: right-justified it ends there, left-justified it
    // starts there. Likewise top alignment makes it hang below the point.
    i.yazi->SetHJustification(i.sola ? Graphic3d_HTA_RIGHT : Graphic3d_HTA_LEFT);
    i.yazi->SetVJustification(i.asagi ? Graphic3d_VTA_TOP : Graphic3d_VTA_BOTTOM);
    // Doesn't redraw by itself; the new layout shows at the next Redraw.
    o.baglam->Redisplay(i.yazi, false);
  }
}

// Takes all objects out of the context and closes the view. A second call, such as the
// destructor's after an explicit one, does nothing. Later model calls are queued again, and the
// next show event can build a new view.
void Goruntu::birak() {
  if (!hazir_) return;
  Occ& o = *occ_;
  occ_cevir([&] {
    o.baglam->RemoveAll(false);
    o.gorunum->Remove();
  });
  // Reached only when the removal succeeded; the handles below then refer to objects no longer in
  // the context.
  hazir_ = false;
  o.sonuc.Nullify();
  o.kenarlar.Nullify();
  o.modeller.clear();
  model_renkleri_.clear();
  o.isaretler.clear();
}

// ------------------------------------------------------------------ model

void Goruntu::model_goster(const TopoDS_Shape& sekil, bool sigdir) {
  model_goster(std::vector<TopoDS_Shape>{sekil}, sigdir);
}

void Goruntu::model_goster(const ag::Kati& kati, bool sigdir) { model_goster(std::vector<ag::Kati>{kati}, sigdir); }

void Goruntu::model_goster(const std::vector<ag::Kati>& katilar, bool sigdir) {
  std::vector<TopoDS_Shape> s;
  for (const auto& k : katilar) {
    // All solids are checked before the view is touched, so an error leaves the displayed model as
    // it was.
    if (!k.sekil) throw std::invalid_argument("Katı " + std::to_string(k.no) + " için CAD şekli yok.");
    s.push_back(*k.sekil);
  }
  model_goster(s, sigdir);
}

void Goruntu::model_goster(const std::vector<TopoDS_Shape>& sekiller, bool sigdir) {
  if (!hazir_) {
    // The shapes are captured by value, since the call runs later from _kur, when the caller's
    // vector may be gone.
    bekleyen_.push_back([this, sekiller, sigdir] { model_goster(sekiller, sigdir); });
    return;
  }
  Occ& o = *occ_;
  occ_cevir([&] {
    // This removes results and markers along with the models, so everything that refers to them or
    // to their face numbers is cleared next.
    o.baglam->RemoveAll(false);
    o.sonuc.Nullify();
    o.kenarlar.Nullify();
    sonuc_dugum_.reset();
    sonuc_ucg_.reset();
    o.isaretler.clear();
    o.modeller.clear();
    o.haritalar.clear();
    o.yeniden_gosterim.clear();
    model_renkleri_.clear();
    govde_rengi_.clear();
    kati_rengi_.clear();
    // Running sum of face counts, with one entry more than there are models. Two bodies with 6 and
    // 10 faces give {0, 6, 16}, and face 3 of the second has the overall number 9.
    ofset_ = {0};
    son_kati_renkleri_.clear();
    for (size_t i = 0; i < sekiller.size(); ++i) {
      // The map numbers the faces from 1 and holds each once. These numbers are the local half of
      // the overall face number, so the map is kept with the model.
      TopTools_IndexedMapOfShape h;
      TopExp::MapShapes(sekiller[i], TopAbs_FACE, h);
      Handle(AIS_ColoredShape) m = new AIS_ColoredShape(sekiller[i]);
      // A lone body gets the plain body colour; several take the palette in turn, starting over
      // when it runs out.
      const Renk r = sekiller.size() > 1 ? GOVDE_RENKLERI[i % GOVDE_RENKLERI.size()] : RENK_GOVDE;
      govde_rengi_.push_back(r);
      kati_rengi_.push_back(r);
      // The default material turns a face seen head-on white here; this one keeps its colour.
      m->SetMaterial(Graphic3d_MaterialAspect(Graphic3d_NameOfMaterial_Plastified));
      m->SetColor(occ_rengi(r));
      m->Attributes()->SetFaceBoundaryDraw(true);
      m->Attributes()->SetFaceBoundaryAspect(new Prs3d_LineAspect(Quantity_NOC_BLACK, Aspect_TOL_SOLID, 1.0));
      o.baglam->Display(m, AIS_Shaded, 0, false);
      // Picking then reports whole faces, which yuz_no requires in order to find a face number.
      o.baglam->Activate(m, AIS_Shape::SelectionMode(TopAbs_FACE));
      o.modeller.push_back(m);
      ofset_.push_back(ofset_.back() + h.Extent());
      o.haritalar.push_back(std::move(h));
      // An empty map records that no face has a colour of its own yet; yuz_renkleri compares
      // against it.
      model_renkleri_.emplace_back();
      o.yeniden_gosterim.push_back(0);
    }
    kip_ = "model";
    _ciz(sigdir);
  });
}

std::optional<std::pair<int64_t, int64_t>> Goruntu::yuz_yeri(int64_t no) const {
  // Overall face numbers run from 1 to the last offset; 0, which yuz_no returns for no face, is
  // thus rejected.
  if (no < 1 || no > ofset_.back()) return std::nullopt;
  // Finds the first offset not below no; the body is the one before it. With {0, 6, 16}, 6 gives
  // body 0 face 6 and 7 gives body 1 face 1. A body without faces repeats an offset and is passed
  // over.
  const auto p = std::lower_bound(ofset_.begin(), ofset_.end(), no) - ofset_.begin();
  const int64_t k = p - 1;
  return std::make_pair(k, no - ofset_[static_cast<size_t>(k)]);
}

void Goruntu::yuz_renkleri(const std::map<int64_t, Renk>& renkler) {
  if (!hazir_) {
    bekleyen_.push_back([this, renkler] { yuz_renkleri(renkler); });
    return;
  }
  Occ& o = *occ_;
  if (o.modeller.empty()) return;
  // Splits the overall numbers into one map per body with local face numbers; unknown numbers are
  // ignored. The given map is the complete new state: a face missing from it goes back to its
  // body's colour.
  std::vector<std::map<int64_t, Renk>> yeni(o.modeller.size());
  for (const auto& [no, r] : renkler)
    if (auto ky = yuz_yeri(no)) yeni[static_cast<size_t>(ky->first)][ky->second] = uclu(r);
  occ_cevir([&] {
    for (size_t k = 0; k < o.modeller.size(); ++k) {
      // Rebuilding a body's presentation is the costly part, so bodies whose face colours stay the
      // same are left alone.
      if (yeni[k] == model_renkleri_[k]) continue;
      const Handle(AIS_ColoredShape)& m = o.modeller[k];
      m->ClearCustomAspects();
      for (const auto& [y, r] : yeni[k]) {
        const TopoDS_Shape& yuz = o.haritalar[k].FindKey(static_cast<int>(y));
        m->SetCustomColor(yuz, occ_rengi(r));
        // A face with its own colour has its own drawing aspects, so its boundary lines are
        // switched on there as well.
        m->CustomAspects(yuz)->SetFaceBoundaryDraw(true);
      }
      o.baglam->Redisplay(m, false);
      ++o.yeniden_gosterim[k];
      // Recorded only after the body is redisplayed; if that throws, the next call still sees a
      // difference and tries again.
      model_renkleri_[k] = std::move(yeni[k]);
    }
    o.gorunum->Redraw();
    ++o.cizim;
  });
}

void Goruntu::kati_renkleri(const std::map<int64_t, Renk>& renkler) {
  if (!hazir_) {
    bekleyen_.push_back([this, renkler] { kati_renkleri(renkler); });
    return;
  }
  Occ& o = *occ_;
  if (o.modeller.empty()) return;
  son_kati_renkleri_ = renkler;
  bool degisti = false;
  occ_cevir([&] {
    for (size_t k = 0; k < o.modeller.size(); ++k) {
      // Bodies are keyed from 0 here, unlike faces, which count from 1. A body missing from the
      // map returns to the colour it got in model_goster.
      const auto it = renkler.find(static_cast<int64_t>(k));
      const Renk r = it != renkler.end() ? uclu(it->second) : govde_rengi_[k];
      if (r == kati_rengi_[k]) continue;
      o.modeller[k]->SetColor(occ_rengi(r));
      o.baglam->Redisplay(o.modeller[k], false);
      ++o.yeniden_gosterim[k];
      kati_rengi_[k] = r;
      degisti = true;
    }
    if (degisti) {
      o.gorunum->Redraw();
      ++o.cizim;
    }
  });
}

void Goruntu::kati_yerleri(const std::map<int64_t, Yerlesim>& yerler) {
  if (!hazir_) {
    bekleyen_.push_back([this, yerler] { kati_yerleri(yerler); });
    return;
  }
  Occ& o = *occ_;
  son_yerler_ = yerler;
  occ_cevir([&] {
    for (size_t k = 0; k < o.modeller.size(); ++k) {
      // Starts as the identity, so a body missing from the map returns to where it was modelled.
      // Placements replace the previous one and don't add up.
      gp_Trsf t;
      const auto it = yerler.find(static_cast<int64_t>(k));
      if (it != yerler.end()) {
        const auto& R = it->second.R;
        const auto& c = it->second.o;
        Eigen::Matrix3d M;
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) M(i, j) = R[i][j];
        // One sum is enough to test the three offsets: a NaN or infinity among them makes it NaN
        // or infinite.
        if (!std::isfinite(M.determinant()) || M.determinant() == 0.0 || !std::isfinite(c[0] + c[1] + c[2]))
          throw std::invalid_argument("Katı " + std::to_string(k) + " için yerleşim matrisi tekil.");
        // Row by row: three entries of R followed by that row's offset from o.
        t.SetValues(R[0][0], R[0][1], R[0][2], c[0], R[1][0], R[1][1], R[1][2], c[1], R[2][0], R[2][1], R[2][2], c[2]);
      }
      o.baglam->SetLocation(o.modeller[k], TopLoc_Location(t));
    }
    o.gorunum->Redraw();
    ++o.cizim;
  });
}

// Returns from the result to the model. Unlike model_goster it isn't queued: without a built view
// or a model nothing happens.
void Goruntu::model_kipi() {
  if (!hazir_) return;
  Occ& o = *occ_;
  if (o.modeller.empty()) return;
  occ_cevir([&] {
    // Erase only hides, and the object stays in the context; sonuc_goster later takes it out with
    // Remove.
    if (!o.sonuc.IsNull()) o.baglam->Erase(o.sonuc, false);
    if (!o.kenarlar.IsNull()) o.baglam->Erase(o.kenarlar, false);
    isaretleri_sil(std::nullopt, false);
    for (const auto& m : o.modeller)
      if (!o.baglam->IsDisplayed(m)) {
        o.baglam->Display(m, AIS_Shaded, 0, false);
        // Display was called with selection mode 0, so face picking has to be activated again.
        o.baglam->Activate(m, AIS_Shape::SelectionMode(TopAbs_FACE));
      }
    kip_ = "model";
    _ciz(false);
  });
}

// ------------------------------------------------------------------ result

void Goruntu::sonuc_goster(const Noktalar& dugum, const Sinir6& sinir, const TamVektor& sinir_yuz,
                           const DugumRenkleri& renk, bool sigdir) {
  // Checked before queueing, so that the caller gets the exception; one thrown from a queued call
  // would only reach the log.
  if (sinir_yuz.size() != sinir.rows())
    throw std::invalid_argument("Sınır yüz numaraları (" + std::to_string(sinir_yuz.size()) + ") sınır üçgenleriyle (" +
                                std::to_string(sinir.rows()) + ") aynı sayıda değil.");
  if (renk.rows() != dugum.rows())
    throw std::invalid_argument("Düğüm renkleri (" + std::to_string(renk.rows()) + ") düğüm sayısıyla (" +
                                std::to_string(dugum.rows()) + ") aynı değil.");
  // The size test comes first because minCoeff needs at least one element.
  if (sinir.size() > 0 && (sinir.minCoeff() < 0 || sinir.maxCoeff() >= dugum.rows()))
    throw std::invalid_argument("Sınır üçgeninde düğüm numarası düğüm dizisinin dışında.");
  if (!hazir_) {
    bekleyen_.push_back(
        [this, dugum, sinir, sinir_yuz, renk, sigdir] { sonuc_goster(dugum, sinir, sinir_yuz, renk, sigdir); });
    return;
  }
  Occ& o = *occ_;
  occ_cevir([&] {
    if (!o.sonuc.IsNull()) o.baglam->Remove(o.sonuc, false);
    if (!o.kenarlar.IsNull()) o.baglam->Remove(o.kenarlar, false);
    isaretleri_sil(std::nullopt, false);
    // The models are hidden, not removed, so their colours and placements are still there when
    // model_kipi shows them.
    for (const auto& m : o.modeller)
      if (o.baglam->IsDisplayed(m)) o.baglam->Erase(m, false);
    const Ucgenler ucg = alt_ucgenler(sinir);
    // Kept in the caller's node numbers for nokta_bul; the compact numbering below is used for
    // drawing only.
    sonuc_dugum_ = dugum;
    sonuc_ucg_ = ucg;

    const Eigen::Index n = dugum.rows();
    // Old node number to drawn index: -1 unused, 0 marked as used, then the final index. If 10
    // nodes have only 2, 5 and 7 on the boundary, these become 0, 1 and 2, and kullanilan is {2,
    // 5, 7}. Inner nodes aren't sent to the graphics card.
    std::vector<int64_t> yeni(static_cast<size_t>(n), -1);
    for (Eigen::Index i = 0; i < ucg.size(); ++i) yeni[static_cast<size_t>(ucg.data()[i])] = 0;
    std::vector<int64_t> kullanilan;
    for (Eigen::Index i = 0; i < n; ++i)
      if (yeni[static_cast<size_t>(i)] == 0) {
        // The first used node gets index 0, the same value as the mark; that is harmless because
        // each entry is tested once.
        yeni[static_cast<size_t>(i)] = static_cast<int64_t>(kullanilan.size());
        kullanilan.push_back(i);
      }
    const int u = static_cast<int>(kullanilan.size());
    const int nt = static_cast<int>(ucg.rows());
    Handle(Poly_Triangulation) tr = new Poly_Triangulation(u, nt, false);
    for (int k = 1; k <= u; ++k) {
      const auto r = dugum.row(kullanilan[static_cast<size_t>(k - 1)]);
      tr->SetNode(k, gp_Pnt(r(0), r(1), r(2)));
    }
    // Poly_Triangulation counts nodes and triangles from 1, hence the added ones.
    for (int k = 1; k <= nt; ++k)
      tr->SetTriangle(k, Poly_Triangle(static_cast<int>(yeni[static_cast<size_t>(ucg(k - 1, 0))] + 1),
                                       static_cast<int>(yeni[static_cast<size_t>(ucg(k - 1, 1))] + 1),
                                       static_cast<int>(yeni[static_cast<size_t>(ucg(k - 1, 2))] + 1)));
    // An empty result still gets an array of one element, as its upper bound must not fall below
    // the lower.
    Handle(TColStd_HArray1OfInteger) renkler = new TColStd_HArray1OfInteger(1, std::max(u, 1));
    for (int k = 1; k <= u; ++k) {
      const auto c = renk.row(kullanilan[static_cast<size_t>(k - 1)]);
      // Packs the colour with the first channel in the lowest byte: (255, 128, 0) becomes 255 +
      // 128 * 256 = 33023.
      const int64_t p = int64_t{c(0)} | (int64_t{c(1)} << 8) | (int64_t{c(2)} << 16);
      renkler->SetValue(k, static_cast<int>(p));
    }
    o.sonuc = new AIS_Triangulation(tr);
    o.sonuc->SetColors(renkler);
    // Gives the result shading settings of its own, so that switching off the lighting doesn't
    // reach other objects. Unlit drawing shows node colours as given, whatever the angle of the
    // surface.
    o.sonuc->Attributes()->SetupOwnShadingAspect();
    o.sonuc->Attributes()->ShadingAspect()->Aspect()->SetShadingModel(Graphic3d_TypeOfShadingModel_Unlit);
    // Selection mode -1 keeps the result out of OpenCascade's picking; nokta_bul computes the hit
    // itself.
    o.baglam->Display(o.sonuc, 0, -1, false);

    TopoDS_Compound bilesik;
    BRep_Builder yapici;
    yapici.MakeCompound(bilesik);
    // The sharp face lines are drawn as separate polylines through the mid nodes, so curved edges
    // follow the drawn sub-triangles.
    const Ucgenler kenar = yuz_kenarlari(sinir, sinir_yuz, dugum);
    for (Eigen::Index i = 0; i < kenar.rows(); ++i) {
      auto nokta = [&](int64_t id) { return gp_Pnt(dugum(id, 0), dugum(id, 1), dugum(id, 2)); };
      try {
        BRepBuilderAPI_MakePolygon pol(nokta(kenar(i, 0)), nokta(kenar(i, 1)), nokta(kenar(i, 2)));
        if (pol.IsDone()) yapici.Add(bilesik, pol.Wire());
      } catch (const Standard_Failure&) {
        // three coincident points: the edge is left out
      }
    }
    o.kenarlar = new AIS_Shape(bilesik);
    o.kenarlar->SetColor(occ_rengi(RENK_KENAR));
    o.kenarlar->SetWidth(1.5);
    o.baglam->Display(o.kenarlar, 0, -1, false);
    kip_ = "sonuc";
    _ciz(sigdir);
  });
}

// ------------------------------------------------------------------ mouse

std::pair<int, int> Goruntu::_xy(const QPointF& p) const {
  // Qt reports logical positions, OpenCascade expects window pixels: 120.4 at a ratio of 1.25 is
  // 150.5 and becomes 150.
  const qreal r = devicePixelRatioF();
  return {static_cast<int>(std::trunc(p.x() * r)), static_cast<int>(std::trunc(p.y() * r))};
}

void Goruntu::mousePressEvent(QMouseEvent* e) {
  olayda("3B görünüş fare", [&] {
    if (!hazir_) return;
    const auto [x, y] = _xy(e->position());
    _bas = std::make_pair(x, y);
    _dugme = e->button();
    _oynadi = false;
    // Rotation in mouseMoveEvent is measured from this start point.
    if (e->button() == Qt::LeftButton) occ_->gorunum->StartRotation(x, y);
  });
}

void Goruntu::mouseMoveEvent(QMouseEvent* e) {
  olayda("3B görünüş fare", [&] {
    if (!hazir_) return;
    const auto [x, y] = _xy(e->position());
    // Up to 3 pixels of movement, counted as horizontal plus vertical, still make a click: 2 + 1
    // does, 2 + 2 is a drag. Once set, the flag holds until the next press, even if the pointer
    // returns.
    if (_bas && std::abs(x - _bas->first) + std::abs(y - _bas->second) > 3) _oynadi = true;
    if (_dugme == Qt::LeftButton && _oynadi) {
      occ_->gorunum->Rotation(x, y);
    } else if ((_dugme == Qt::MiddleButton || _dugme == Qt::RightButton) && _oynadi) {
      // Window y runs downwards and the view's upwards, so the vertical difference is reversed.
      occ_->gorunum->Pan(x - _bas->first, _bas->second - y);
      // Moves the reference on, so the next Pan gets only the new part of the movement.
      _bas = std::make_pair(x, y);
    } else if (!_dugme && kip_ == "model") {
      occ_->baglam->MoveTo(x, y, occ_->gorunum, true);
    }
  });
}

void Goruntu::mouseReleaseEvent(QMouseEvent* e) {
  olayda("3B görünüş fare", [&] {
    if (!hazir_) return;
    // Taken before _dugme is cleared below, as the choice of signal depends on it.
    const bool tik = _dugme == Qt::LeftButton && !_oynadi;
    if (_dugme && _oynadi) {
      // Labels keep their layout during the drag and are placed anew once, at its end.
      etiketleri_yerlestir();
      occ_->gorunum->Redraw();
      ++occ_->cizim;
    }
    // Cleared before the signals go out, so a slot that runs its own event loop doesn't meet an
    // unfinished press.
    _bas.reset();
    _dugme.reset();
    if (tik && kip_ == "model") {
      const bool ctrl = e->modifiers().testFlag(Qt::ControlModifier);
      const auto [x, y] = _xy(e->position());
      // A click beside the model sends 0.
      emit yuz_tiklandi(static_cast<int>(yuz_no(x, y)), ctrl);
    } else if (tik && kip_ == "sonuc") {
      const auto [x, y] = _xy(e->position());
      emit nokta_tiklandi(x, y);
    }
  });
}

void Goruntu::wheelEvent(QWheelEvent* e) {
  olayda("3B görünüş tekerlek", [&] {
    if (!hazir_) return;
    const double f = e->angleDelta().y() > 0 ? 1.15 : 1.0 / 1.15;
    // With true the factor applies to the current zoom, so steps multiply: one step in and one out
    // return to the same scale.
    occ_->gorunum->SetZoom(f, true);
    etiketleri_yerlestir();
    occ_->gorunum->Redraw();
    ++occ_->cizim;
  });
}

// Overall number of the face under a pixel, or 0. Needs a built view. This is the reverse of
// yuz_yeri.
int64_t Goruntu::yuz_no(int x, int y) {
  Occ& o = *occ_;
  int64_t sonuc = 0;
  occ_cevir([&] {
    o.baglam->MoveTo(x, y, o.gorunum, false);
    if (!o.baglam->HasDetected()) return;
    // The cast gives null for an owner that isn't part of a shape.
    const Handle(StdSelect_BRepOwner) sahip = Handle(StdSelect_BRepOwner)::DownCast(o.baglam->DetectedOwner());
    if (sahip.IsNull()) return;
    const TopoDS_Shape s = sahip->Shape();
    if (s.IsNull() || s.ShapeType() != TopAbs_FACE) return;
    for (size_t k = 0; k < o.haritalar.size(); ++k) {
      // FindIndex returns 0 for a face that isn't in the map, so the loop goes on to the next
      // body.
      const int i = o.haritalar[k].FindIndex(s);
      if (i != 0) {
        sonuc = ofset_[k] + i;
        return;
      }
    }
  });
  return sonuc;
}

std::optional<NoktaSecimi> Goruntu::nokta_bul(int x, int y) {
  // Works only while a result is displayed; the stored triangles outlive a return to the model
  // view, hence the test of kip_.
  if (!hazir_ || kip_ != "sonuc" || !sonuc_ucg_) return std::nullopt;
  Occ& o = *occ_;
  std::optional<NoktaSecimi> cevap;
  occ_cevir([&] {
    _boyut();
    double X, Y, Z, Dx, Dy, Dz, Vx, Vy, Vz;
    o.gorunum->ConvertWithProj(x, y, X, Y, Z, Dx, Dy, Dz);
    // This vector points from the scene towards the eye, so the hit furthest along it in
    // isin_kesisimi is the visible one.
    o.gorunum->Proj(Vx, Vy, Vz);
    const Noktalar& P = *sonuc_dugum_;
    const Ucgenler& T = *sonuc_ucg_;
    Noktalar A(T.rows(), 3), B(T.rows(), 3), C(T.rows(), 3);
    for (Eigen::Index r = 0; r < T.rows(); ++r) {
      A.row(r) = P.row(T(r, 0));
      B.row(r) = P.row(T(r, 1));
      C.row(r) = P.row(T(r, 2));
    }
    const auto h = isin_kesisimi(Nokta3(X, Y, Z), Nokta3(Dx, Dy, Dz), A, B, C, Nokta3(Vx, Vy, Vz));
    if (!h) return;
    // Returns the three nodes in the caller's numbers with their weights, so a nodal value at the
    // point is the weighted sum of the three.
    cevap = NoktaSecimi{{T(h->i, 0), T(h->i, 1), T(h->i, 2)}, h->agirlik, h->nokta};
  });
  return cevap;
}

// Needs a built view: unlike the model calls it neither queues nor returns early.
std::pair<int, int> Goruntu::ekran_noktasi(double X, double Y, double Z) {
  std::pair<int, int> p;
  occ_cevir([&] {
    _boyut();
    occ_->gorunum->Convert(X, Y, Z, p.first, p.second);
  });
  return p;
}

// ------------------------------------------------------------------ markers, directions, snapshots

void Goruntu::isaret(const std::string& ad, const Eigen::Vector3d& nokta, const std::string& metin, const Renk& renk) {
  if (!hazir_) {
    bekleyen_.push_back([this, ad, nokta, metin, renk] { isaret(ad, nokta, metin, renk); });
    return;
  }
  Occ& o = *occ_;
  // A marker of the same name is replaced; its old objects must leave the context before the map
  // entry is overwritten.
  isaretleri_sil(ad, false);
  occ_cevir([&] {
    const Quantity_Color c = occ_rengi(renk);
    const gp_Pnt p(nokta(0), nokta(1), nokta(2));
    Handle(AIS_Point) top = new AIS_Point(new Geom_CartesianPoint(p));
    top->Attributes()->SetPointAspect(new Prs3d_PointAspect(Aspect_TOM_BALL, c, 2.5));
    Handle(AIS_TextLabel) yazi = new AIS_TextLabel();
    yazi->SetText(TCollection_ExtendedString(etiket_metni(metin, false).c_str(), true));
    yazi->SetPosition(p);
    yazi->SetColor(c);
    yazi->SetHeight(ETIKET_YUKSEKLIGI);
    yazi->SetFont(ETIKET_YAZI_TIPI);
    // Draws a filled rectangle behind the text, white by the next line, which keeps it legible
    // over the model.
    yazi->Attributes()->TextAspect()->Aspect()->SetDisplayType(Aspect_TODT_SUBTITLE);
    yazi->Attributes()->TextAspect()->Aspect()->SetColorSubTitle(occ_rengi(1.0, 1.0, 1.0));
    for (const Handle(AIS_InteractiveObject) & n :
         {Handle(AIS_InteractiveObject)(top), Handle(AIS_InteractiveObject)(yazi)}) {
      o.baglam->Display(n, 0, -1, false);
      // The topmost layer keeps point and label from being hidden by the model.
      o.baglam->SetZLayer(n, Graphic3d_ZLayerId_Topmost);
    }
    // Stores the bare text without gap or line break, since etiketleri_yerlestir derives both
    // afresh from it.
    o.isaretler[ad] = Isaret{top, yazi, metin, p};
    _boyut();
    etiketleri_yerlestir();
    o.gorunum->Redraw();
    ++o.cizim;
  });
}

void Goruntu::isaretleri_sil(const std::optional<std::string>& ad, bool ciz) {
  Occ& o = *occ_;
  // Works on a copy of the names, because the loop erases entries from the map they come from.
  // Without ad all markers go.
  std::vector<std::string> adlar = ad ? std::vector<std::string>{*ad} : isaret_adlari();
  occ_cevir([&] {
    for (const auto& a : adlar) {
      const auto it = o.isaretler.find(a);
      if (it == o.isaretler.end()) continue;
      // The copy keeps both handles alive after the map entry is erased.
      const Isaret i = it->second;
      o.isaretler.erase(it);
      o.baglam->Remove(i.top, false);
      o.baglam->Remove(i.yazi, false);
    }
    if (ciz && hazir_) {
      o.gorunum->Redraw();
      ++o.cizim;
    }
  });
}

std::vector<std::string> Goruntu::isaret_adlari() const {
  std::vector<std::string> a;
  for (const auto& [ad, i] : occ_->isaretler) a.push_back(ad);
  return a;
}

void Goruntu::yon(const std::string& ad) {
  if (!hazir_) return;
  // Names are matched exactly. Before the view is built the call returns above, so an unknown name
  // is reported only afterwards.
  const auto it = std::find_if(YONLER.begin(), YONLER.end(), [&](const auto& y) { return ad == y.first; });
  if (it == YONLER.end()) throw AnahtarHatasi("Görünüş yönü yok: " + ad);
  occ_cevir([&] {
    occ_->gorunum->SetProj(it->second);
    _ciz(true);
  });
}

void Goruntu::sigdir() {
  if (!hazir_) return;
  occ_cevir([&] { _ciz(true); });
}

void Goruntu::kutuya_sigdir(const std::array<double, 6>& kutu) {
  if (!hazir_) return;
  occ_cevir([&] {
    Occ& o = *occ_;
    // The size is brought up to date first, as the fit depends on the window's proportions.
    _boyut();
    Bnd_Box b;
    // The box is given as the three minima followed by the three maxima.
    b.Update(kutu[0], kutu[1], kutu[2], kutu[3], kutu[4], kutu[5]);
    o.gorunum->FitAll(b, 0.08, false);
    etiketleri_yerlestir();
    o.gorunum->Redraw();
    ++o.cizim;
  });
}

void Goruntu::dok(const std::string& yol) {
  if (!hazir_) return;
  occ_cevir([&] {
    // Redraws at the current size without moving the camera, so the file shows what the window
    // shows.
    _ciz(false);
    occ_->gorunum->Dump(yol.c_str());
  });
}

std::string pencere_resmi(QWidget* pencere, Goruntu* goruntu, const std::string& yol) {
  // Lets waiting show, paint and timer events run, so that a window just shown can build its 3D
  // view before the picture is taken.
  for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  QPixmap resim = pencere->grab();
  const std::string gecici = yol + ".3b.png";
  goruntu->dok(gecici);
  const QPixmap uc(QString::fromStdString(gecici));
  // Null when dok wrote no picture, for instance because the view isn't built; the window's own
  // grab then stands alone.
  if (!uc.isNull()) {
    QPainter ressam(&resim);
    // The dump is in device pixels, so it is scaled to the widget's logical size and laid over the
    // place the widget has in the window.
    ressam.drawPixmap(goruntu->mapTo(pencere, QPoint(0, 0)), uc.scaled(goruntu->size()));
    ressam.end();
    std::filesystem::remove(gecici);
  }
  resim.save(QString::fromStdString(yol));
  return yol;
}

}  // namespace kmq::goruntu
