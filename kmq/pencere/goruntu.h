// 3D view: an OpenCascade view drawn into the native window of a Qt widget (model, result, picking).
//
// Threading: GUI thread only. Nothing here locks; the worker threads never call the view.
// The OpenCascade objects live behind a pointer (kmq/pencere/goruntu_ic.h), so this header needs no
// CAD-kernel include and the window compiles without one.
// The view is made only on the "xcb" platform; on any other the widget stays without a view and
// its drawing calls stay queued.
#pragma once
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/temel/tipler.h"

class TopoDS_Shape;

namespace kmq::goruntu {

// sRGB components 0 ... 1.
using Renk = std::array<double, 3>;

inline constexpr Renk RENK_GOVDE{0.62, 0.68, 0.74};
inline constexpr Renk RENK_MESNET{0.13, 0.6, 0.27};
inline constexpr Renk RENK_YUK{0.95, 0.52, 0.1};
inline constexpr Renk RENK_SECILI{0.2, 0.45, 0.95};
inline constexpr Renk RENK_BAG{0.58, 0.36, 0.78};
inline constexpr Renk RENK_VURGU{0.6, 0.8, 1.0};
inline constexpr Renk RENK_CARPISMA{0.9, 0.16, 0.16};
inline constexpr Renk RENK_YAPISIK{0.05, 0.7, 0.78};
inline constexpr Renk RENK_KENAR{0.1, 0.12, 0.16};
// Body colours of the solids of an assembly, solid i takes entry i modulo 6.
inline constexpr std::array<Renk, 6> GOVDE_RENKLERI{
    {RENK_GOVDE, {0.76, 0.72, 0.63}, {0.63, 0.74, 0.66}, {0.72, 0.67, 0.75}, {0.6, 0.73, 0.77}, {0.77, 0.69, 0.65}}};
// Degrees; a border between CAD faces whose normals differ by more is drawn over a result.
inline constexpr double KESKIN_ACI = 20.0;
// Names of the view directions (the projections are in kmq/pencere/goruntu_ic.h), in menu order.
inline constexpr std::array<const char*, 4> YON_ADLARI{"izometrik", "on", "ust", "sag"};

// One (R, G, B) per node of a result surface.
using DugumRenkleri = Eigen::Matrix<uint8_t, Eigen::Dynamic, 3, Eigen::RowMajor>;

// Moves a point x of a solid at its assembly position to R x + o (mm).
struct Yerlesim {
  std::array<std::array<double, 3>, 3> R{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  std::array<double, 3> o{};
  bool operator==(const Yerlesim&) const = default;
};

// Quadratic boundary triangles (a, b, c, ab, bc, ca) -> (4 nb, 3) flat triangles: the blocks
// (a, ab, ca), (ab, b, bc), (ca, bc, c), (ab, bc, ca), each in the row order of sinir.
Ucgenler alt_ucgenler(const Sinir6& sinir);

// Borders between different CAD faces meeting at more than KESKIN_ACI: rows (smaller corner, mid-side
// node, larger corner) in the order in which the edges are first met. Edges of one or of three or
// more triangles are never drawn. Inputs must agree (sinir_yuz of nb rows, node ids in dugum).
Ucgenler yuz_kenarlari(const Sinir6& sinir, const TamVektor& sinir_yuz, const Noktalar& dugum);

// Hit of a line on a set of triangles.
struct IsinVurusu {
  int64_t i = 0;            // row of the hit triangle
  Eigen::Vector3d agirlik;  // (1 - u - v, u, v) of A, B, C
  Eigen::Vector3d nokta;    // the hit point
};
// The line o + t d (both senses) against the triangles (A, B, C) row by row, margin 1e-9 on the
// edges; of several hits the one farthest along bakis (toward the eye), the lowest row on a tie.
// Lines parallel to a triangle and degenerate triangles never hit. A, B, C have equal rows.
std::optional<IsinVurusu> isin_kesisimi(const Nokta3& o, const Nokta3& d, const Noktalar& A, const Noktalar& B,
                                        const Noktalar& C, const Nokta3& bakis);

// Screen box of a marker's label (device pixels, y down) for a point at (x, y) in a view W × H and a
// text w × h: right of and above the point; left of it where the box would cross the right edge,
// below it where it would cross the top edge; where neither side holds it, the side with more room.
struct EtiketKutusu {
  double sol = 0, ust = 0, sag = 0, alt = 0;
  bool sola = false;   // the text ends at the point
  bool asagi = false;  // the text hangs below the point
};
EtiketKutusu etiket_kutusu(double x, double y, double w, double h, double W, double H);

// Width and height (device pixels) of a marker's label text as the view draws it, with the gap
// between point and text; (0, 0) when the view's font cannot be found.
std::pair<double, double> etiket_boyu(const std::string& metin);

// A label too wide for either side of its point, on two lines: broken at the blank nearest its
// middle (unchanged without a blank).
std::string iki_satir(const std::string& metin);

// Point picked on the shown result surface.
struct NoktaSecimi {
  std::array<int64_t, 3> dugumler{};  // mesh node ids of the hit flat triangle
  Eigen::Vector3d agirlik;            // their linear weights, summing to 1
  Eigen::Vector3d nokta;              // the point, mm, in the shown geometry
};

struct Occ;  // the OpenCascade objects (kmq/pencere/goruntu_ic.h)

class Goruntu : public QWidget {
  Q_OBJECT

 public:
  // Called before each numbered step (1 ... 14) of building the view; an exception from it fails
  // that step as OpenCascade's would. Tests hand one in; the program gives none.
  using KurAdimi = std::function<void(int)>;
  explicit Goruntu(QWidget* parent = nullptr, KurAdimi kur_adimi = {});
  // Releases the view while the native window still exists.
  ~Goruntu() override;

  // ---- life cycle
  // True while the OpenCascade view exists.
  bool hazir() const { return hazir_; }
  // "model" or "sonuc".
  const std::string& kip() const { return kip_; }
  // Drops the view and every presentation; the widget then queues its drawing calls again.
  void birak();

  // ---- model (queued while there is no view)
  // One solid, or a list of solids in solid-index order; fits the view unless sigdir is false.
  void model_goster(const TopoDS_Shape& sekil, bool sigdir = true);
  void model_goster(const std::vector<TopoDS_Shape>& sekiller, bool sigdir = true);
  // The same with the CAD solids of the model's records. std::invalid_argument for a record without a shape.
  void model_goster(const ag::Kati& kati, bool sigdir = true);
  void model_goster(const std::vector<ag::Kati>& katilar, bool sigdir = true);
  // Face offsets of the shown solids ([0] with none) and the number of shown faces.
  const std::vector<int64_t>& ofset() const { return ofset_; }
  int64_t yuz_sayisi() const { return ofset_.back(); }
  // Global face number -> (solid index, local face number), or none outside 1 ... yuz_sayisi. (_yer)
  std::optional<std::pair<int64_t, int64_t>> yuz_yeri(int64_t no) const;
  // Every face that is to have a colour of its own, by global number; others show their solid's.
  void yuz_renkleri(const std::map<int64_t, Renk>& renkler);
  // Playback colours of whole solids by solid index; others take their body colour.
  void kati_renkleri(const std::map<int64_t, Renk>& renkler);
  // Playback placements by solid index; others go back to their assembly position.
  // std::invalid_argument for a matrix of zero determinant.
  void kati_yerleri(const std::map<int64_t, Yerlesim>& yerler);
  // Back from a result to the solids (does nothing and queues nothing without a view).
  void model_kipi();
  const std::map<int64_t, Renk>& son_kati_renkleri() const { return son_kati_renkleri_; }
  const std::map<int64_t, Yerlesim>& son_yerler() const { return son_yerler_; }

  // ---- result (queued while there is no view)
  // dugum (n, 3) mm, sinir (nb, 6), sinir_yuz (nb), renk (n, 3). std::invalid_argument, before
  // anything is queued or drawn, when a node id is outside dugum or renk, or the lengths disagree.
  void sonuc_goster(const Noktalar& dugum, const Sinir6& sinir, const TamVektor& sinir_yuz, const DugumRenkleri& renk,
                    bool sigdir = false);

  // ---- picking
  // Global face number under a device pixel, 0 for none. Needs the view.
  int64_t yuz_no(int x, int y);
  // Point of the shown result surface under a device pixel; none without a view, outside result
  // mode and where nothing is hit.
  std::optional<NoktaSecimi> nokta_bul(int x, int y);
  // Device pixel of a 3D point (mm). Needs the view.
  std::pair<int, int> ekran_noktasi(double X, double Y, double Z);

  // ---- markers, directions, snapshots
  // Places or replaces marker ad: a ball and a label in front of everything (queued without a view).
  void isaret(const std::string& ad, const Eigen::Vector3d& nokta, const std::string& metin,
              const Renk& renk = {0.0, 0.0, 0.0});
  // Removes marker ad, or every marker; redraws when ciz and the view exists.
  void isaretleri_sil(const std::optional<std::string>& ad = std::nullopt, bool ciz = true);
  std::vector<std::string> isaret_adlari() const;
  // One of YON_ADLARI, then fit. AnahtarHatasi for another name. Nothing without a view.
  void yon(const std::string& ad);
  void sigdir();
  // Fits the view to the box (x0, y0, z0, x1, y1, z1; mm) with sigdir's margin. Nothing without a view.
  void kutuya_sigdir(const std::array<double, 6>& kutu);
  // The 3D picture at the window's size into an image file (format from the ending). Nothing without a view.
  void dok(const std::string& yol);

  // Drawing calls waiting for the view.
  size_t bekleyen_sayisi() const { return bekleyen_.size(); }
  // The OpenCascade objects, for the code that needs them (kmq/pencere/goruntu_ic.h).
  Occ& occ() { return *occ_; }

 signals:
  void yuz_tiklandi(int no, bool ctrl);
  void nokta_tiklandi(int x, int y);

 protected:
  void showEvent(QShowEvent* e) override;
  QPaintEngine* paintEngine() const override { return nullptr; }
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void kur_dene();
  void _kur();
  // Puts every marker's label on the side of its point where it stays inside the view.
  void etiketleri_yerlestir();
  void _boyut();
  void _ciz(bool sigdir = false);
  std::pair<int, int> _xy(const QPointF& p) const;

  std::unique_ptr<Occ> occ_;
  const KurAdimi kur_adimi_;
  bool hazir_ = false;
  bool kurulacak_ = false;
  std::optional<std::pair<int, int>> _bas;
  std::optional<Qt::MouseButton> _dugme;
  bool _oynadi = false;
  std::vector<std::function<void()>> bekleyen_;
  std::vector<int64_t> ofset_{0};
  std::vector<std::map<int64_t, Renk>> model_renkleri_;
  std::vector<Renk> govde_rengi_, kati_rengi_;
  std::map<int64_t, Renk> son_kati_renkleri_;
  std::map<int64_t, Yerlesim> son_yerler_;
  std::string kip_ = "model";
  std::optional<Noktalar> sonuc_dugum_;
  std::optional<Ucgenler> sonuc_ucg_;
  std::optional<std::pair<int, int>> son_boyut_;
};

// Picture of a window with the 3D view painted in, written at yol (format from the ending);
// a temporary yol + ".3b.png" is removed again. Returns yol.
std::string pencere_resmi(QWidget* pencere, Goruntu* goruntu, const std::string& yol);

}  // namespace kmq::goruntu
