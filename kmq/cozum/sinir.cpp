/*
 * Turns support and load records into the fixed-dof mask and nodal load vector of a mesh, and
 * writes the records as Turkish text, debug text and hashes. The builders check CAD face numbers
 * and geometry first and return plain records, so mesh problems surface only in sabit_sd and
 * yuk_vektoru. There each face list is checked against the mesh, its boundary triangles are
 * collected, and per-triangle shares are computed and added to the vector; gravity and inertia go
 * through the mass matrix instead. Bad user input throws SinirHatasi, while arrays of mismatched
 * size throw std::invalid_argument.
 */
#include "kmq/cozum/sinir.h"
#include "kmq/cozum/sinir_ic.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_set>

#include <Eigen/Geometry>

#include "kmq/ag/eleman.h"
#include "kmq/ag/kayit.h"
#include "kmq/ag/yuz_geometrisi.h"
#include "kmq/temel/metin.h"

namespace kmq::sinir {

namespace {

// Divides first and rounds afterwards, so basamak counts digits of the displayed unit: -9810 mm/s²
// with bolen 1000 gives -9.81. An empty basamak leaves the quotient unrounded.
std::vector<double> olcekli(const Vektor3& v, double bolen, std::optional<int> basamak) {
  std::vector<double> s;
  for (double x : v) {
    double y = bolen == 1.0 ? x : x / bolen;
    s.push_back(basamak ? metin::yuvarla(y, *basamak) : y);
  }
  return s;
}

std::vector<double> dizi(const Vektor3& v) { return {v.begin(), v.end()}; }

// Shortest round-trip text of a real ("100000.0", "1e+16", "-0.0").
std::string kayan_temsil(double x) { return metin::kayan(x); }

std::string vek_temsil(const Vektor3& v) {
  return "(" + kayan_temsil(v[0]) + ", " + kayan_temsil(v[1]) + ", " + kayan_temsil(v[2]) + ")";
}

// A single entry keeps a trailing comma: {4} gives "(4,)", {4, 7} gives "(4, 7)" and an empty list
// "()".
std::string liste_temsil(const YuzListesi& y) {
  std::string s = "(";
  for (size_t i = 0; i < y.size(); ++i) {
    if (i) s += ", ";
    s += std::to_string(y[i]);
  }
  if (y.size() == 1) s += ",";
  return s + ")";
}

std::string secenek_temsil(const std::optional<double>& x) { return x ? kayan_temsil(*x) : "None"; }

// Mixes d into h in place. The old h enters through the shifts too, so the result depends on the
// order of the calls.
inline void karistir(size_t& h, size_t d) { h ^= d + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }
// std::hash gives equal doubles equal hashes, so 0.0 and -0.0, which the records' operator==
// treats as equal, also agree here.
inline void karistir(size_t& h, double x) { karistir(h, std::hash<double>{}(x)); }
inline void karistir(size_t& h, const Vektor3& v) {
  for (double x : v) karistir(h, x);
}
inline void karistir(size_t& h, const YuzListesi& y) {
  // The length goes in before the numbers, which marks where the list ends and the next field
  // begins.
  karistir(h, y.size());
  for (int64_t n : y) karistir(h, std::hash<int64_t>{}(n));
}
inline void karistir(size_t& h, const std::optional<double>& x) {
  // The presence flag is mixed first, so an absent value (0) and a present 0.0 (1, then its hash)
  // take different paths.
  karistir(h, static_cast<size_t>(x.has_value()));
  if (x) karistir(h, *x);
}

}  // namespace

// ---------------------------------------------------------------- texts

std::string sayi(double x) {
  // Decimal point to decimal comma, for display only: "9.81" becomes "9,81".
  std::string s = metin::g(x);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

// Components are parted by semicolons because sayi already uses the comma as the decimal mark.
std::string vektor(const std::vector<double>& v) {
  std::string s = "(";
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += "; ";
    s += sayi(v[i]);
  }
  return s + ")";
}

std::string liste(const YuzListesi& yuzler) {
  std::string s;
  for (size_t i = 0; i < yuzler.size(); ++i) {
    if (i) s += ", ";
    s += std::to_string(yuzler[i]);
  }
  return s;
}

// An empty std::function tests false, which selects the plain "yüz 1, 2" form; a supplied one
// replaces the whole text, the word "yüz" included.
std::string yuzler(const YuzListesi& y, const YuzMetni& yuz_metni) {
  if (yuz_metni) return yuz_metni(y);
  return "yüz " + liste(y);
}

// ---------------------------------------------------------------- descriptions

std::string Sabit::aciklama(const YuzMetni& yuz_metni) const {
  // The sinir:: prefix is needed: inside the record classes the accessor yuzler() hides the free
  // function of that name.
  return "Sabit (ankastre) — " + sinir::yuzler(yuzler_, yuz_metni);
}

// A force built by dik_kuvvet shows its signed magnitude and direction word as well as the
// resulting vector; one given as a vector shows only the vector.
std::string Kuvvet::aciklama(const YuzMetni& yuz_metni) const {
  if (!dik_) return "Kuvvet " + sinir::vektor(dizi(F_)) + " N (toplam) — " + sinir::yuzler(yuzler_, yuz_metni);
  return "Kuvvet " + sinir::sayi(*dik_) + " N yüze dik (" + (*dik_ > 0 ? "içeri" : "dışarı") +
         ") = " + sinir::vektor(dizi(F_)) + " N — " + sinir::yuzler(yuzler_, yuz_metni);
}

std::string Basinc::aciklama(const YuzMetni& yuz_metni) const {
  return "Basınç " + sinir::sayi(p_) + " MPa — " + sinir::yuzler(yuzler_, yuz_metni);
}

// The record holds mm/s² and the text shows m/s², hence the 1000. The face text is unused, but the
// parameter stays so that aciklama(Kosul) can call every kind alike.
std::string YerCekimi::aciklama(const YuzMetni&) const {
  return "Yer çekimi " + sinir::vektor(olcekli(g_, 1000.0, std::nullopt)) + " m/s²";
}

std::string YatakYuku::aciklama(const YuzMetni& yuz_metni) const {
  return "Yatak yükü " + sinir::vektor(dizi(F_)) + " N (eksene dik kısmı yükün baktığı yarıda kosinüs dağılımlı) — " +
         sinir::yuzler(yuzler_, yuz_metni);
}

// Rounding affects this text alone; the record keeps its full values, and temsil prints them
// unrounded. Gravity is mentioned only when some component is non-zero.
std::string AtaletYuku::aciklama(const YuzMetni&) const {
  std::string s = "Atalet (hareketten";
  if (an_) s += ", t = " + sinir::sayi(metin::yuvarla(*an_, 6)) + " sn";
  s += "): ";
  s += "ivme " + sinir::vektor(olcekli(a0_, 1000.0, 4)) + " m/s², açısal ivme " +
       sinir::vektor(olcekli(alfa_, 1.0, 3)) + " rad/s², açısal hız " + sinir::vektor(olcekli(omega_, 1.0, 4)) +
       " rad/s";
  if (g_[0] != 0.0 || g_[1] != 0.0 || g_[2] != 0.0)
    s += "; yer çekimi " + sinir::vektor(olcekli(g_, 1000.0, 4)) + " m/s²";
  return s;
}

// The generic lambda needs every alternative of Kosul to offer aciklama(YuzMetni); a new kind
// without it does not compile.
std::string aciklama(const Kosul& kayit, const YuzMetni& yuz_metni) {
  return std::visit([&](const auto& k) { return k.aciklama(yuz_metni); }, kayit);
}

// One overload per alternative of Kosul, so a new kind needs its own here. Reals are written in
// round-trip form, unlike the shortened numbers of aciklama. yuk_vektoru uses this text when it
// refuses a record.
std::string temsil(const Kosul& kayit) {
  struct Z {
    std::string operator()(const Sabit& k) const { return "Sabit(yuzler=" + liste_temsil(k.yuzler()) + ")"; }
    std::string operator()(const Kuvvet& k) const {
      return "Kuvvet(yuzler=" + liste_temsil(k.yuzler()) + ", F=" + vek_temsil(k.F()) +
             ", dik=" + secenek_temsil(k.dik()) + ")";
    }
    std::string operator()(const Basinc& k) const {
      return "Basinc(yuzler=" + liste_temsil(k.yuzler()) + ", p=" + kayan_temsil(k.p()) + ")";
    }
    std::string operator()(const YerCekimi& k) const { return "YerCekimi(g=" + vek_temsil(k.g()) + ")"; }
    std::string operator()(const YatakYuku& k) const {
      return "YatakYuku(yuzler=" + liste_temsil(k.yuzler()) + ", F=" + vek_temsil(k.F()) +
             ", nokta=" + vek_temsil(k.nokta()) + ", eksen=" + vek_temsil(k.eksen()) + ")";
    }
    std::string operator()(const AtaletYuku& k) const {
      return "AtaletYuku(a0=" + vek_temsil(k.a0()) + ", alfa=" + vek_temsil(k.alfa()) +
             ", omega=" + vek_temsil(k.omega()) + ", merkez=" + vek_temsil(k.merkez()) + ", g=" + vek_temsil(k.g()) +
             ", an=" + secenek_temsil(k.an()) + ")";
    }
  };
  return std::visit(Z{}, kayit);
}

// ---------------------------------------------------------------- builders from CAD faces

namespace {

std::string tam_metin(int64_t x) { return metin::tam(x); }

Eigen::Vector3d ev(const Vektor3& v) { return Eigen::Vector3d(v[0], v[1], v[2]); }

// Face numbers start at 1, so passing this check is what makes the index no - 1 valid in the
// builders.
void yuz_var_mi(const ag::Kati& kati, int64_t no) {
  const auto sayi = static_cast<int64_t>(kati.yuzler.size());
  if (no < 1 || no > sayi)
    throw SinirHatasi("Yüz " + tam_metin(no) + " yok (katının " + tam_metin(sayi) + " yüzü var).");
}

}  // namespace

// Checks that every face exists and is a cylinder, then that all share the first face's axis, and
// stores that axis in the record. F is taken as it is; whether the faces cover the loaded half
// shows only in yatak_payi.
YatakYuku yatak_yuku(const ag::Kati& kati, const YuzListesi& yuzler, const Vektor3& F) {
  if (yuzler.empty()) throw SinirHatasi("Yüz seçin.");
  for (int64_t no : yuzler) {
    yuz_var_mi(kati, no);
    const std::string& tur = kati.yuzler[static_cast<size_t>(no - 1)].tur;
    if (tur != "silindir")
      throw SinirHatasi("Yüz " + tam_metin(no) + " silindir değil (" + tur +
                        "): yatak yükü delik ya da mil yüzüne verilir.");
  }
  const ag::YuzGeometrisi g = ag::yuz_geometrisi(kati, yuzler.front());
  // The load is spread about the first face's axis: a face on another axis would be pressed
  // from that axis, and the applied total would no longer be F.
  const Eigen::Vector3d p1 = ev(g.eksen_noktasi.value()), z1 = ev(g.eksen.value()).normalized();
  // Allowed distance between axes: a thousandth of the first radius, at least 1e-6. A radius of 10
  // mm allows 0.01 mm.
  const double tol = std::max(1e-3 * g.yaricap.value_or(0.0), 1e-6);
  for (size_t i = 1; i < yuzler.size(); ++i) {
    // A repeat of the first face is on its own axis by definition, so its geometry is not computed
    // again.
    if (yuzler[i] == yuzler.front()) continue;
    const ag::YuzGeometrisi gk = ag::yuz_geometrisi(kati, yuzler[i]);
    const Eigen::Vector3d d = ev(gk.eksen_noktasi.value()) - p1;
    // The absolute value accepts axes of opposite sense. The second test drops the part of d along
    // the axis and leaves the distance between the two lines: with z1 = (0, 0, 1), d = (0, 0, 50)
    // gives 0 and passes, while d = (0.02, 0, 50) gives 0.02 and is refused at a radius of 10 mm.
    if (std::abs(ev(gk.eksen.value()).normalized().dot(z1)) < 1.0 - PARALEL || (d - d.dot(z1) * z1).norm() > tol)
      throw SinirHatasi("Yüz " + tam_metin(yuzler[i]) + " ile yüz " + tam_metin(yuzler.front()) +
                        " aynı eksende değil: yatak yükünü her delik ya da mil için ayrı verin.");
  }
  return YatakYuku(yuzler, F, g.eksen_noktasi.value(), g.eksen.value());
}

// Builds the vector from the first face's normal alone, which is why all the other normals must
// agree with it. The signed magnitude is stored beside the vector for the description.
Kuvvet dik_kuvvet(const ag::Kati& kati, const YuzListesi& yuzler, double buyukluk) {
  if (yuzler.empty()) throw SinirHatasi("Yüz seçin.");
  std::vector<Vektor3> normaller;
  for (int64_t no : yuzler) {
    yuz_var_mi(kati, no);
    const ag::Yuz& yuz = kati.yuzler[static_cast<size_t>(no - 1)];
    // A face counts as planar when it carries a normal; curved faces have no single direction to
    // push along.
    if (!yuz.normal)
      throw SinirHatasi("Yüz " + tam_metin(no) + " düzlem değil (" + yuz.tur +
                        "): yüze dik kuvvet yalnız düzlem yüze verilir; eğri yüzde basınç "
                        "kullanın.");
    normaller.push_back(*yuz.normal);
  }
  const Vektor3& n1 = normaller.front();
  for (size_t i = 1; i < normaller.size(); ++i) {
    const Vektor3& n = normaller[i];
    // The dot product keeps its sign here, unlike the axis test in yatak_yuku: opposite faces give
    // -1 and are refused, since one vector would push one of them and pull the other.
    if (n[0] * n1[0] + n[1] * n1[1] + n[2] * n1[2] < 1.0 - PARALEL)
      throw SinirHatasi("Yüz " + tam_metin(yuzler[i]) + " ile yüz " + tam_metin(yuzler[0]) +
                        " aynı yöne bakmıyor: yüze dik kuvveti her yön için ayrı verin.");
  }
  // Components below 1e-12 of the magnitude become a plain 0.0, which also removes negative zeros:
  // 100 N on normal (0, 1e-17, 1) gives (0, 0, -100). The 1e-300 floor keeps the threshold above
  // zero for a zero magnitude, so -0.0 is cleared then too.
  const double esik = 1e-12 * std::max(std::abs(buyukluk), 1e-300);
  Vektor3 F;
  for (int k = 0; k < 3; ++k) {
    F[k] = -buyukluk * n1[k];
    if (std::abs(F[k]) < esik) F[k] = 0.0;
  }
  return Kuvvet(yuzler, F, buyukluk);
}

// ---------------------------------------------------------------- mask and load vector

namespace {

// Rows of sinir whose face number is in the list, in mesh order (each row once).
Sinir6 secili_ucgenler(const ag::Ag& ag, const YuzListesi& yuzler) {
  // The set makes repeated face numbers harmless: {3, 3} selects the triangles of face 3 once, so
  // its load is not doubled.
  const std::unordered_set<int64_t> kume(yuzler.begin(), yuzler.end());
  std::vector<Eigen::Index> satirlar;
  for (Eigen::Index e = 0; e < ag.sinir_yuz.size(); ++e)
    if (kume.count(ag.sinir_yuz[e])) satirlar.push_back(e);
  Sinir6 tri(static_cast<Eigen::Index>(satirlar.size()), 6);
  for (size_t r = 0; r < satirlar.size(); ++r) tri.row(static_cast<Eigen::Index>(r)) = ag.sinir.row(satirlar[r]);
  return tri;
}

// Column 3a + k of a row belongs to the triangle's node a in direction k: a = 2, k = 1 is column
// 7, and if that node is 10 it lands in f[31]. Values are added because neighbouring triangles
// share nodes and several loads share f.
void dagit(Vektor& f, const Sinir6& tri, const SatirMatris<18>& pay) {
  for (int k = 0; k < 3; ++k)
    for (Eigen::Index e = 0; e < tri.rows(); ++e)
      for (int a = 0; a < 6; ++a) f[3 * tri(e, a) + k] += pay(e, 3 * a + k);
}

// Must run before each product with M: it needs one row and one column per degree of freedom,
// three per node.
void kutle_boyutu(const ag::Ag& ag, const Seyrek& M) {
  if (M.rows() != ag.sd() || M.cols() != ag.sd())
    throw std::invalid_argument("Kütle matrisinin boyutu ağın serbestlik derecesi sayısına uymuyor.");
}

// Shares of a uniform traction t (N/mm² per direction) over the triangles.
SatirMatris<18> duzgun_pay(const eleman::UcgenNoktalari& un, const Sinir6& tri, const Eigen::Vector3d& t) {
  // Integrates shape function times traction over each triangle by quadrature. The six shape
  // functions sum to one at a point, so a triangle's shares add up to t times its area.
  const Vektor& W = un.W();
  const Eigen::Index q = W.size();
  SatirMatris<18> pay = SatirMatris<18>::Zero(tri.rows(), 18);
  for (Eigen::Index e = 0; e < tri.rows(); ++e)
    for (Eigen::Index p = 0; p < q; ++p) {
      // The vector's length is the area element at the point; multiplied by the weight it gives
      // the area this point stands for.
      const double dA = un.nr.block<1, 3>(e, 3 * p).norm();
      for (int a = 0; a < 6; ++a) {
        const double c = W[p] * un.N(p, a) * dA;
        for (int i = 0; i < 3; ++i) pay(e, 3 * a + i) += c * t[i];
      }
    }
  return pay;
}

// A load on faces whose triangles have no area cannot be spread (it would give NaN shares).
void alan_var_mi(double A, const char* yuk, const YuzListesi& yuzler) {
  // Written as !(A > 0.0) so that NaN is refused along with zero; the second test refuses
  // infinity.
  if (!(A > 0.0) || !std::isfinite(A))
    throw SinirHatasi(std::string(yuk) + " dağıtılamadı: " + sinir::yuzler(yuzler) +
                      " ağda sıfır alanlı; ağı başka bir kenar boyuyla yeniden kurun.");
}

// Shares that are not finite (NaN or infinite values in the record, the mesh or M) never
// reach the load vector.
template <class T>
void sonlu_mu(const T& pay, const Yuk& yuk) {
  if (!pay.allFinite())
    throw SinirHatasi("Yük sonlu olmayan düğüm kuvveti verdi (" + aciklama(yuk) +
                      "); yükün değerlerini ve ağı denetleyin.");
}

// Uses the same points and weights as duzgun_pay, so dividing F by this area gives shares that add
// up to F again, apart from rounding.
double toplam_alan(const eleman::UcgenNoktalari& un) {
  const Vektor& W = un.W();
  double A = 0.0;
  for (Eigen::Index e = 0; e < un.nr.rows(); ++e)
    for (Eigen::Index p = 0; p < W.size(); ++p) A += W[p] * un.nr.block<1, 3>(e, 3 * p).norm();
  return A;
}

}  // namespace

// Separates two cases: a number the solid does not have, and a face that exists but received no
// triangle in the mesh. The second would otherwise lose its support or load silently. An empty
// list passes.
void denetle(const ag::Ag& ag, const YuzListesi& yuzler, int64_t kati_yuz_sayisi) {
  for (int64_t n : yuzler) {
    if (n < 1 || n > kati_yuz_sayisi)
      throw SinirHatasi("Yüz " + tam_metin(n) + " yok (katının " + tam_metin(kati_yuz_sayisi) + " yüzü var).");
    if (!(ag.sinir_yuz.array() == n).any())
      throw SinirHatasi("Yüz " + tam_metin(n) + " ağda bulunamadı (çok küçük olabilir; kenar boyunu küçültün).");
  }
}

// Splits F into a part along the axis, spread uniformly, and a part across it, spread as a cosine
// over the half the load points to. The tractions are gathered per quadrature point in t and only
// at the end integrated into nodal shares, with rows in the order of tri.
SatirMatris<18> yatak_payi(const ag::Ag& ag, const YatakYuku& y, const Sinir6& tri) {
  const auto un = eleman::ucgen_noktalari(ag.dugum, tri);
  const Vektor& W = un.W();
  const Eigen::Index nt = tri.rows(), q = W.size();
  Eigen::MatrixXd dA(nt, q);
  for (Eigen::Index e = 0; e < nt; ++e)
    for (Eigen::Index p = 0; p < q; ++p) dA(e, p) = un.nr.block<1, 3>(e, 3 * p).norm();
  double A = 0.0;  // area of all the triangles
  for (Eigen::Index e = 0; e < nt; ++e)
    for (Eigen::Index p = 0; p < q; ++p) A += W[p] * dA(e, p);

  const double eksen_boyu = ev(y.eksen()).norm();
  if (!(eksen_boyu > 0.0) || !std::isfinite(eksen_boyu))
    throw SinirHatasi("Yatak yükü dağıtılamadı: eksen yönü sıfır uzunlukta.");
  // The axis may have any length, so it is normalised before projecting. F = (300, 0, 400) about z
  // splits into Fz = (0, 0, 400) and Fr = (300, 0, 0).
  const Eigen::Vector3d z = ev(y.eksen()) / eksen_boyu;
  const Eigen::Vector3d F = ev(y.F());
  const Eigen::Vector3d Fz = F.dot(z) * z;
  const Eigen::Vector3d Fr = F - Fz;
  // Traction at each point: row e, column 3p + i.
  Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> t =
      Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>::Zero(nt, 3 * q);

  // Both parts divide by a surface sum later, so a non-zero force needs a real area; a zero force
  // passes even on degenerate faces.
  if (nt > 0 && !F.isZero(0.0)) alan_var_mi(A, "Yatak yükü", y.yuzler());

  // The relative threshold keeps the rounding remainder of a purely axial force from being taken
  // as a radial load with a meaningless direction. A zero force skips the block too.
  if (Fr.norm() > 1e-12 * std::max(F.norm(), 1e-300)) {
    const Eigen::Vector3d c = ev(y.nokta());
    const Eigen::Vector3d Fh = Fr / Fr.norm();
    double bileske = 0.0;
    for (Eigen::Index e = 0; e < nt; ++e)
      for (Eigen::Index p = 0; p < q; ++p) {
        // Position of the quadrature point, interpolated from the triangle's six nodes.
        Eigen::Vector3d xq = Eigen::Vector3d::Zero();
        for (int a = 0; a < 6; ++a) xq += un.N(p, a) * ag.dugum.row(tri(e, a)).transpose();
        const Eigen::Vector3d d = xq - c;
        // Unit direction from the axis to the point, with the axial part removed. The floor in the
        // division leaves a zero vector for a point on the axis instead of NaN.
        Eigen::Vector3d er = d - d.dot(z) * z;
        er /= std::max(er.norm(), 1e-300);
        // Traction acts along er with the cosine of the angle to the load, and is zero on the far
        // half. At 60° the cosine is 0.5, so the point adds 0.5 x 0.5 = 0.25 per unit area to the
        // resultant along Fh.
        const Eigen::Vector3d tp = std::max(er.dot(Fh), 0.0) * er;
        t.block<1, 3>(e, 3 * p) = tp.transpose();
        bileske += W[p] * dA(e, p) * tp.dot(Fh);
      }
    // Nothing faces the load, so no scale factor exists; the negated test also catches NaN.
    if (!(bileske > 0.0))
      throw SinirHatasi("Yatak yükü dağıtılamadı: yüz eksen çevresinde yükün baktığı yarıyı kapsamıyor.");
    // The cosine field has unit peak until here. Scaling makes its resultant along Fh equal the
    // radial force: 300 N over a bileske of 150 doubles every traction. The axial part must be
    // added after this, or it would be scaled as well.
    t *= Fr.norm() / bileske;
  }

  // An exactly zero axial part adds nothing (and 0 / A must not turn into NaN).
  if (nt > 0 && !Fz.isZero(0.0)) {
    // A is known to be positive and finite here, because a non-zero Fz means a non-zero F, which
    // was checked above.
    const Eigen::Vector3d tz = Fz / A;
    for (Eigen::Index e = 0; e < nt; ++e)
      for (Eigen::Index p = 0; p < q; ++p) t.block<1, 3>(e, 3 * p) += tz.transpose();
  }

  SatirMatris<18> pay = SatirMatris<18>::Zero(nt, 18);
  for (Eigen::Index e = 0; e < nt; ++e)
    for (Eigen::Index p = 0; p < q; ++p)
      for (int a = 0; a < 6; ++a) {
        // Same integration as duzgun_pay, except that the traction differs from point to point.
        const double cw = W[p] * un.N(p, a) * dA(e, p);
        for (int i = 0; i < 3; ++i) pay(e, 3 * a + i) += cw * t(e, 3 * p + i);
      }
  return pay;
}

// Marks nodes first and widens them to degrees of freedom afterwards, so nodes shared by
// triangles, faces or supports need no special care. Faces are checked per support, and no
// supports gives two all-false masks.
std::pair<Maske, Maske> sabit_sd(const ag::Ag& ag, const std::vector<Sabit>& sabitler, int64_t yuz_sayisi) {
  const Eigen::Index n = ag.dugum.rows();
  Maske dugum = Maske::Constant(n, false);
  for (const Sabit& s : sabitler) {
    sinir::denetle(ag, s.yuzler(), yuz_sayisi);
    const Sinir6 tri = secili_ucgenler(ag, s.yuzler());
    for (Eigen::Index e = 0; e < tri.rows(); ++e)
      for (int a = 0; a < 6; ++a) dugum[tri(e, a)] = true;
  }
  Maske sd(3 * n);
  // Fills all three directions of each node (node 4 owns 12, 13 and 14); sd has no initial values,
  // so this loop must reach every entry.
  for (Eigen::Index i = 0; i < n; ++i) sd[3 * i] = sd[3 * i + 1] = sd[3 * i + 2] = dugum[i];
  return {sd, dugum};
}

// Adds the loads one after another, so their order matters only for rounding and for which error
// is thrown first. Body loads are handled first and leave through continue; the rest share the
// face check, the triangle selection and the final scatter.
Vektor yuk_vektoru(const ag::Ag& ag, const std::vector<Yuk>& yukler, const Seyrek& M, int64_t yuz_sayisi) {
  const Eigen::Index n = ag.dugum.rows();
  Vektor f = Vektor::Zero(3 * n);
  for (const Yuk& yuk : yukler) {
    if (const auto* y = std::get_if<YerCekimi>(&yuk)) {
      // The nodal vector repeats g at every node, and M turns that acceleration into consistent
      // forces. The product uses the entries as stored, so M must hold both triangles, not just
      // one.
      kutle_boyutu(ag, M);
      Vektor v(3 * n);
      for (Eigen::Index i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) v[3 * i + k] = y->g()[k];
      const Vektor Mv = M * v;
      sonlu_mu(Mv, yuk);
      f += Mv;
      continue;
    }
    if (const auto* y = std::get_if<AtaletYuku>(&yuk)) {
      kutle_boyutu(ag, M);
      const Eigen::Vector3d a0 = ev(y->a0()), alfa = ev(y->alfa()), w = ev(y->omega()), c = ev(y->merkez()),
                            g = ev(y->g());
      Vektor v(3 * n);
      for (Eigen::Index i = 0; i < n; ++i) {
        const Eigen::Vector3d r = ag.dugum.row(i).transpose() - c;
        // Rigid-body acceleration at the node. With omega = (0, 0, 10) and r = (50, 0, 0) the last
        // term is (-5000, 0, 0); subtracting it below gives +5000 along x, the outward centrifugal
        // load.
        const Eigen::Vector3d a = a0 + alfa.cross(r) + w.cross(w.cross(r));
        for (int k = 0; k < 3; ++k) v[3 * i + k] = g[k] - a[k];
      }
      const Vektor Mv = M * v;
      sonlu_mu(Mv, yuk);
      f += Mv;
      continue;
    }
    const YuzListesi& yuzler = std::visit(
        [](const auto& k) -> const YuzListesi& {
          if constexpr (requires { k.yuzler(); }) {
            return k.yuzler();
          } else {
            // Gravity and inertia records have already left through continue; this branch lets the
            // visitor compile for them. The list is static because a reference to it is returned.
            static const YuzListesi bos;
            return bos;
          }
        },
        yuk);
    // Runs before the kind is known to be a load, so a support with a bad face number is reported
    // for its face, not as an unknown load.
    sinir::denetle(ag, yuzler, yuz_sayisi);
    const Sinir6 tri = secili_ucgenler(ag, yuzler);
    SatirMatris<18> pay;
    if (const auto* k = std::get_if<Kuvvet>(&yuk)) {
      const auto un = eleman::ucgen_noktalari(ag.dugum, tri);
      // No triangles, or an exactly zero force: nothing to add.
      if (tri.rows() == 0 || ev(k->F()).isZero(0.0)) continue;
      const double A = toplam_alan(un);
      alan_var_mi(A, "Kuvvet", k->yuzler());
      // One traction for all listed faces together, so each takes force by its area: 1000 N on 30
      // and 10 mm² gives 25 N/mm², that is 750 N and 250 N.
      pay = duzgun_pay(un, tri, ev(k->F()) / A);
    } else if (const auto* b = std::get_if<Basinc>(&yuk)) {
      const auto un = eleman::ucgen_noktalari(ag.dugum, tri);
      const Vektor& W = un.W();
      pay = SatirMatris<18>::Zero(tri.rows(), 18);
      for (Eigen::Index e = 0; e < tri.rows(); ++e)
        for (Eigen::Index p = 0; p < W.size(); ++p)
          for (int a = 0; a < 6; ++a) {
            // Minus because positive pressure pushes against the outward normal. The whole vector
            // is multiplied in, length included, so the area factor that duzgun_pay takes as dA is
            // already there. Nothing is divided by the area, so no area check is needed.
            const double c = -b->p() * W[p] * un.N(p, a);
            for (int i = 0; i < 3; ++i) pay(e, 3 * a + i) += c * un.nr(e, 3 * p + i);
          }
    } else if (const auto* y = std::get_if<YatakYuku>(&yuk)) {
      pay = sinir::yatak_payi(ag, *y, tri);
    } else {
      // A Sabit among the loads ends here.
      throw SinirHatasi("Bilinmeyen yük: " + temsil(yuk));
    }
    // Checked before scattering, so the error can name the load responsible; once summed into f
    // its source would be lost.
    sonlu_mu(pay, yuk);
    dagit(f, tri, pay);
  }
  return f;
}

Nokta3 toplam_yuk(const Vektor& f) {
  // The loop reads three entries at a time, so any other length would run past the end.
  if (f.size() % 3 != 0) throw std::invalid_argument("Yük vektörünün uzunluğu 3'ün katı değil.");
  Nokta3 t = Nokta3::Zero();
  for (Eigen::Index i = 0; i < f.size(); i += 3) t += f.segment<3>(i);
  return t;
}

std::pair<Vektor, Noktalar> ucgen_alanlari(const ag::Ag& ag) {
  auto s = eleman::ucgen_alanlari(ag.dugum, ag.sinir);
  return {std::move(s.alan), std::move(s.normal)};
}

std::pair<Vektor, Noktalar> ucgen_alanlari(const ag::Ag& ag, const TamVektor& satirlar) {
  const Eigen::Index nb = ag.sinir.rows();
  Sinir6 tri(satirlar.size(), 6);
  for (Eigen::Index r = 0; r < satirlar.size(); ++r) {
    // Negative indices count from the end: with 100 triangles, -1 is row 99 and -100 is row 0,
    // while -101 stays negative and throws. The message shows the index as it was given.
    Eigen::Index e = satirlar[r];
    if (e < 0) e += nb;
    if (e < 0 || e >= nb) throw std::out_of_range("Sınır üçgeni sırası ağın dışında: " + tam_metin(satirlar[r]));
    tri.row(r) = ag.sinir.row(e);
  }
  auto s = eleman::ucgen_alanlari(ag.dugum, tri);
  return {std::move(s.alan), std::move(s.normal)};
}

// Converts the mask to ascending row numbers and uses the index overload, so result rows follow
// mesh order but are numbered among the selected triangles only.
std::pair<Vektor, Noktalar> ucgen_alanlari(const ag::Ag& ag, const Maske& maske) {
  if (maske.size() != ag.sinir.rows()) throw std::invalid_argument("Maskenin uzunluğu sınır üçgeni sayısına uymuyor.");
  TamVektor satirlar(maske.count());
  Eigen::Index r = 0;
  for (Eigen::Index e = 0; e < maske.size(); ++e)
    if (maske[e]) satirlar[r++] = e;
  return ucgen_alanlari(ag, satirlar);
}

}  // namespace kmq::sinir

// ---------------------------------------------------------------- hashes

namespace ks = kmq::sinir;

// Each record kind starts from its own seed, 1 to 6, so kinds with the same field values start
// apart. Only fields compared by operator== may be mixed in, otherwise equal records could hash
// differently.
size_t std::hash<ks::Sabit>::operator()(const ks::Sabit& k) const noexcept {
  size_t h = 1;
  ks::karistir(h, k.yuzler());
  return h;
}
size_t std::hash<ks::Kuvvet>::operator()(const ks::Kuvvet& k) const noexcept {
  size_t h = 2;
  ks::karistir(h, k.yuzler());
  ks::karistir(h, k.F());
  ks::karistir(h, k.dik());
  return h;
}
size_t std::hash<ks::Basinc>::operator()(const ks::Basinc& k) const noexcept {
  size_t h = 3;
  ks::karistir(h, k.yuzler());
  ks::karistir(h, k.p());
  return h;
}
size_t std::hash<ks::YerCekimi>::operator()(const ks::YerCekimi& k) const noexcept {
  size_t h = 4;
  ks::karistir(h, k.g());
  return h;
}
size_t std::hash<ks::YatakYuku>::operator()(const ks::YatakYuku& k) const noexcept {
  size_t h = 5;
  ks::karistir(h, k.yuzler());
  ks::karistir(h, k.F());
  ks::karistir(h, k.nokta());
  ks::karistir(h, k.eksen());
  return h;
}
size_t std::hash<ks::AtaletYuku>::operator()(const ks::AtaletYuku& k) const noexcept {
  size_t h = 6;
  // Takes addresses of the accessors' results, which works because they return references to the
  // record's own fields. The order of the five vectors is part of the hash.
  for (const auto* v : {&k.a0(), &k.alfa(), &k.omega(), &k.merkez(), &k.g()}) ks::karistir(h, *v);
  ks::karistir(h, k.an());
  return h;
}
