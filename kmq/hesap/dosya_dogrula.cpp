// Calculation file: the sentences of a damaged file and the checks of stored numbers against the
// model they describe.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <tuple>
#include <variant>

#include "kmq/ag/eleman.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/hesap/dosya_ic.h"
#include "kmq/hesap/hesap.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/metin.h"

namespace kmq::hesap_dosyasi {

using json::Deger;
using json::Nesne;

// ---------------------------------------------------------------- sentences of a damaged file

[[noreturn]] void bozuk(const std::string& neden) { throw HesapDosyasiHatasi(BOZUK + neden); }

// A damaged part of the file said in Turkish; the reader's own text goes to the day's log.
[[noreturn]] void bozuk(const std::string& neden, const std::string& ayrinti) {
  gunluk::yaz("Hesap dosyası okunamadı: " + ayrinti);
  bozuk(neden);
}

// What a member of the archive holds, as the user knows it.
std::string kisim(const std::string& uye) {
  if (uye == "hesap.json") return "hesap bilgileri kısmı";
  if (uye == "sonuc.npz") return "sonuç kısmı";
  if (uye == "hareket.npz") return "hareket sonucu kısmı";
  return uye.empty() ? std::string("arşivin bir kısmı") : "\"" + uye + "\" kısmı";
}

std::string anahtar_metni(std::string_view k) { return "\"" + std::string(k) + "\""; }

// A stored value echoed in a sentence: only a finite one is printed.
std::string deger_eki(double x) { return std::isfinite(x) ? " (" + metin::kayan(x) + ")" : std::string(); }

// A stored array that does not hold what the result needs: the result part of the file is
// damaged; the array's name goes to the day's log.
[[noreturn]] void dizi_bozuk(const std::string& ayrinti) { bozuk(kisim("sonuc.npz") + " bozuk", ayrinti); }

// A damaged document: the okunamadı sentence naming the key or the value. Null is absent for a key
// looked up with Okur::dolu and a value that does not convert for one looked up with Nesne::bul.
[[noreturn]] void belge_cumlesi(const json::Sorun& s) {
  if (s.kusur == json::Kusur::AnahtarYok) bozuk(anahtar_metni(s.ne) + " anahtarı yok");
  const std::string ne(s.ne);
  switch (s.beklenen) {
    case json::Beklenen::Nesne:
      bozuk(ne + " bir nesne değil");
    case json::Beklenen::Dizi:
      bozuk(ne + " bir dizi değil");
    case json::Beklenen::Metin:
      bozuk(ne + " bir metin değil");
    case json::Beklenen::Tam:
      bozuk(ne + " tam sayıya çevrilemiyor");
    case json::Beklenen::Gercek:
    case json::Beklenen::Sayi:
      break;
  }
  bozuk(ne + " sayıya çevrilemiyor");
}

// Printed form of a stored value (texts quoted, reals in their shortest round-trip form).
std::string basili(const Deger* d) {
  if (d == nullptr || d->bos_mu()) return "None";
  if (d->metin_mi()) return metin::repr(d->metin());
  if (d->mantik_mi()) return d->mantik() ? "True" : "False";
  return json::yaz(*d);
}

// Text form of a stored tag (a text as it is, other values in their printed form).
std::string metin_bicimi(const Deger* d) {
  if (d == nullptr || d->bos_mu()) return "None";
  if (d->metin_mi()) return d->metin();
  return basili(d);
}

// A result's solid number is 0 (the whole assembly) or a solid; its edge is finite and above zero.
void kati_ve_kenar_denetle(int64_t kati_no, const std::optional<double>& kenar) {
  if (kati_no < 0) bozuk("\"kati_no\" sıfır ya da pozitif değil (" + metin::tam(kati_no) + ")");
  if (kenar && !(std::isfinite(*kenar) && *kenar > 0.0))
    bozuk("\"kenar\" sıfırdan büyük sonlu bir sayı değil" + deger_eki(*kenar));
}

// ---------------------------------------------------------------- stored numbers against the model

void pozitif(double x, const std::string& ne) {
  if (!(std::isfinite(x) && x > 0.0)) bozuk(ne + " sıfırdan büyük sonlu bir sayı değil" + deger_eki(x));
}

void negatif_degil(double x, const std::string& ne) {
  if (!(std::isfinite(x) && x >= 0.0)) bozuk(ne + " sıfır ya da pozitif sonlu bir sayı değil" + deger_eki(x));
}

// A stored material must be one the material table can hold: E, ρ, Re, Rm finite and above zero,
// ν in (POISSON_ALT, POISSON_UST).
void malzeme_denetle(const malzeme::Malzeme& m, const std::string& ne) {
  pozitif(m.E, ne + " \"E\"");
  if (!(m.nu > POISSON_ALT && m.nu < POISSON_UST))
    bozuk(ne + " \"nu\" " + metin::kayan(POISSON_ALT) + " ile " + metin::kayan(POISSON_UST) + " arasında değil" +
          deger_eki(m.nu));
  pozitif(m.rho, ne + " \"rho\"");
  pozitif(m.Re, ne + " \"Re\"");
  pozitif(m.Rm, ne + " \"Rm\"");
}

namespace {

// Solid and face numbers of the stored assembly record against the solids it was made on.
class MontajDenetimi {
 public:
  explicit MontajDenetimi(const std::vector<ag::Kati>& katilar) : katilar_(katilar) {}

  // A solid from 1 to the number of solids.
  void kati(int64_t no, const std::string& ne) const {
    const auto n = static_cast<int64_t>(katilar_.size());
    if (no < 1 || no > n) bozuk(ne + ": katı " + metin::tam(no) + " yok (montajda " + metin::tam(n) + " katı var)");
  }
  // Two different solids.
  void cift(int64_t a, int64_t b, const std::string& ne) const {
    kati(a, ne);
    kati(b, ne);
    if (a == b) bozuk(ne + ": katı " + metin::tam(a) + " kendisiyle eşlenmiş");
  }
  // A face of solid no (already checked).
  void yuz(int64_t no, int64_t yuz, const std::string& ne) const {
    const auto f = static_cast<int64_t>(katilar_[static_cast<size_t>(no - 1)].yuzler.size());
    if (yuz < 1 || yuz > f)
      bozuk(ne + ": katı " + metin::tam(no) + " yüz " + metin::tam(yuz) + " yok (katının " + metin::tam(f) +
            " yüzü var)");
  }
  void yuzler(int64_t no, const std::vector<int64_t>& y, const std::string& ne) const {
    for (int64_t x : y) yuz(no, x, ne);
  }

 private:
  const std::vector<ag::Kati>& katilar_;
};

}  // namespace

// Every number of the record that indexes a solid or a face, or scales the bond, fits the solids;
// counts agree with the number of solids; the clusters split the solids.
void montaj_denetle(const montaj::Bilgi& b) {
  const MontajDenetimi d(b.katilar);
  const size_t n = b.katilar.size();
  const auto sira = [](const char* ne, size_t i) {
    return std::string(ne) + " " + metin::tam(static_cast<int64_t>(i + 1));
  };
  for (size_t i = 0; i < n; ++i)
    pozitif(b.aglar[i].kenar, "katı " + metin::tam(static_cast<int64_t>(i + 1)) + " ağının \"kenar\"");
  if (b.malzemeler.size() != n) bozuk("\"malzemeler\" katı sayısı kadar malzeme tutmuyor");
  for (size_t i = 0; i < n; ++i)
    malzeme_denetle(b.malzemeler[i], "katı " + metin::tam(static_cast<int64_t>(i + 1)) + " malzemesinin");
  if (b.kenarlar.size() != n) bozuk("\"kenarlar\" katı sayısı kadar kenar tutmuyor");
  for (size_t i = 0; i < n; ++i) pozitif(b.kenarlar[i], sira("\"kenarlar\" öğesi", i));
  if (b.kutleler.size() != n) bozuk("\"kutleler\" katı sayısı kadar kütle tutmuyor");
  for (size_t i = 0; i < n; ++i) negatif_degil(b.kutleler[i], sira("\"kutleler\" öğesi", i));
  for (size_t i = 0; i < b.temaslar.size(); ++i) {
    const auto& [k, alan] = b.temaslar[i];
    const std::string ne = sira("temas çifti", i);
    d.cift(k.i, k.j, ne);
    if (k.i > k.j) bozuk(ne + ": katılar artan sırada değil");
    for (size_t j = 0; j < i; ++j)
      if (b.temaslar[j].first == k) bozuk(ne + ": " + sira("temas çifti", j) + " ile aynı");
    d.yuz(k.i, k.yi, ne);
    d.yuz(k.j, k.yj, ne);
    negatif_degil(alan, ne + " alanı");
  }
  for (size_t i = 0; i < b.ic_ice.size(); ++i) {
    const montaj::IcIceKaydi& r = b.ic_ice[i];
    const std::string ne = sira("iç içe kaydı", i);
    d.cift(r.kole, r.ana, ne);
    d.yuzler(r.kole, r.yuzler, ne);
    negatif_degil(r.alan, ne + " alanı");
    negatif_degil(r.hacim, ne + " hacmi");
  }
  for (size_t i = 0; i < b.baglar.size(); ++i) {
    const montaj::BagOzeti& o = b.baglar[i];
    const std::string ne = sira("bağ özeti", i);
    d.cift(o.kole, o.ana, ne);
    d.yuzler(o.kole, o.kole_yuzler, ne);
    d.yuzler(o.ana, o.ana_yuzler, ne);
    negatif_degil(o.alan_cad_mm2, ne + " \"alan_cad_mm2\"");
    negatif_degil(o.hacim_mm3, ne + " \"hacim_mm3\"");
    negatif_degil(o.k_N_mm3, ne + " \"k_N_mm3\"");
    negatif_degil(o.bagli_alan_mm2, ne + " \"bagli_alan_mm2\"");
    if (o.dikey_max_mm) negatif_degil(*o.dikey_max_mm, ne + " \"dikey_max_mm\"");
    if (o.nokta < 0 || o.bagli_nokta < 0 || o.bagli_nokta > o.nokta)
      bozuk(ne + ": bağlı nokta sayısı 0 ile nokta sayısı arasında değil");
  }
  std::vector<char> gorulen(n, 0);
  size_t toplam = 0;
  for (size_t i = 0; i < b.kumeler.size(); ++i) {
    const std::string ne = sira("küme", i);
    if (b.kumeler[i].empty()) bozuk(ne + " boş");
    for (int64_t no : b.kumeler[i]) {
      d.kati(no, ne);
      if (gorulen[static_cast<size_t>(no - 1)]++) bozuk(ne + ": katı " + metin::tam(no) + " iki kez kümelenmiş");
      ++toplam;
    }
  }
  if (toplam != n) bozuk("\"kumeler\" her katıyı bir kez tutmuyor");
}

// The stored stresses of each solid follow from its stored displacements with its stored modulus
// and Poisson's ratio. A material that does not fit them (a modulus of 1 where the solid was
// computed with 210 000) would scale every bond force by the same mistake.
void gerilme_denetle(const montaj::Bilgi& b, const Noktalar& u, const Gerilmeler& s) {
  for (size_t i = 0; i < b.aglar.size(); ++i) {
    const ag::Ag& a = b.aglar[i];
    const Eigen::Index o = b.dugum_ofset[i], nd = a.dugum.rows();
    if (nd == 0) continue;
    const std::string ne = "katı " + metin::tam(static_cast<int64_t>(i + 1));
    Vektor ui(3 * nd);
    for (Eigen::Index k = 0; k < nd; ++k)
      for (int j = 0; j < 3; ++j) ui(3 * k + j) = u(o + k, j);
    eleman::DugumGerilmesi g;
    try {
      g = eleman::dugum_gerilmesi(a.dugum, a.tet10, ui, b.malzemeler[i].E, b.malzemeler[i].nu);
    } catch (const std::invalid_argument& e) {
      bozuk(ne + " ağı: " + e.what());
    } catch (const TekilMatrisHatasi& e) {
      bozuk(ne + " ağı: " + e.what());
    }
    const auto kayitli = s.middleRows(o, nd);
    const double olcek = kayitli.cwiseAbs().maxCoeff();
    const double fark = (g.s - kayitli).cwiseAbs().maxCoeff();
    if (!(fark <= GERILME_TOLERANSI * olcek))
      bozuk(ne + " gerilmeleri kayıtlı malzemesiyle yer değiştirmelerinden çıkmıyor (\"E\" ya da \"nu\" bozuk)");
  }
}

// A stored material is the table entry it names: a renamed material or an edited value (a yield
// strength ×10 gives ten times the safety factor) is not the material the result was computed with.
void tablo_denetle(const malzeme::Malzeme& m, const std::string& ad, const std::string& ne) {
  if (m.ad != ad) bozuk(ne + " adı " + anahtar_metni(m.ad) + ", hesabın girdisinde " + anahtar_metni(ad));
  malzeme::Malzeme t;
  try {
    t = malzeme::bul(ad);
  } catch (const AnahtarHatasi&) {
    bozuk(ne + " " + anahtar_metni(ad) + " malzeme tablosunda yok");
  }
  const auto ayni = [](double a, double b) { return std::abs(a - b) <= TABLO_TOLERANSI * std::abs(b); };
  if (!ayni(m.E, t.E) || !ayni(m.nu, t.nu) || !ayni(m.rho, t.rho) || !ayni(m.Re, t.Re) || !ayni(m.Rm, t.Rm) ||
      m.hal_bagimli != t.hal_bagimli)
    bozuk(ne + " değerleri malzeme tablosundaki " + anahtar_metni(ad) + " değerleri değil");
}

namespace {

// Rayleigh quotient of a stored mode with its supported degrees of freedom held: a over b.
double rayleigh(const Seyrek& A, const Seyrek& B, const hesap::Kipler& kipler, Eigen::Index k, const Maske& sabit) {
  Vektor x = kipler.col(k);
  for (Eigen::Index i = 0; i < x.size(); ++i)
    if (sabit(i)) x(i) = 0.0;
  return x.dot(A * x) / x.dot(B * x);
}

// Stored eigenvalues against the quotients of their stored modes, each within OZDEGER_TOLERANSI of itself:
// a low value beside a high one moves no less for it. Values near zero (a loose mode) are held to
// a thousandth of the largest instead.
void ozdegerler_denetle(const Vektor& kayitli, const Vektor& hesaplanan, const std::string& ne) {
  if (kayitli.size() == 0) return;
  const double taban = 1e-3 * kayitli.cwiseAbs().maxCoeff();
  for (Eigen::Index k = 0; k < kayitli.size(); ++k)
    if (!(std::abs(hesaplanan(k) - kayitli(k)) <= OZDEGER_TOLERANSI * std::max(std::abs(kayitli(k)), taban)))
      bozuk(ne + " " + metin::tam(k + 1) + " kayıtlı kipinden çıkmıyor" + deger_eki(kayitli(k)));
}

}  // namespace

// The stored single-solid result follows from itself: a file edited in its stresses, loads,
// reactions, nodes, modulus or density cannot be told from a real result by its ranges alone.
void tek_kati_denetle(const hesap::Sonuc& r, int64_t yuz_sayisi) {
  const ag::Ag& a = r.ag;
  const malzeme::Malzeme& mz = r.malzeme;
  const Eigen::Index nd = a.dugum.rows();
  Vektor u(3 * nd);
  for (Eigen::Index k = 0; k < nd; ++k)
    for (int j = 0; j < 3; ++j) u(3 * k + j) = r.u(k, j);
  const bool modlu = r.kipler && r.frekanslar.size() > 0;
  const bool kutleli =
      modlu || std::any_of(r.girdi.yukler.begin(), r.girdi.yukler.end(), [](const sinir::Yuk& y) {
        return std::holds_alternative<sinir::YerCekimi>(y) || std::holds_alternative<sinir::AtaletYuku>(y);
      });
  eleman::DugumGerilmesi g;
  eleman::KurSonucu km;
  try {
    g = eleman::dugum_gerilmesi(a.dugum, a.tet10, u, mz.E, mz.nu);
    km = eleman::kur(a.dugum, a.tet10, mz.E, mz.nu, mz.rho, eleman::VARSAYILAN_PARCA, kutleli);
  } catch (const std::invalid_argument& e) {
    bozuk(std::string("ağ: ") + e.what());
  } catch (const TekilMatrisHatasi& e) {
    bozuk(std::string("ağ: ") + e.what());
  }
  // The run meshes at the edge it was given and stores at most as many eigenpairs as it was asked
  // for (fewer where the eigensolver converged fewer).
  if (r.girdi.kenar && !(std::abs(a.kenar - *r.girdi.kenar) <= 1e-12 * *r.girdi.kenar))
    bozuk("ağın \"kenar\" değeri hesabın girdisindeki \"kenar\" değil (" + metin::kayan(a.kenar) + "; girdide " +
          metin::kayan(*r.girdi.kenar) + ")");
  const auto adet_denetle = [&](const char* k, int64_t istenen, Eigen::Index kayitli) {
    const int64_t sd = 3 * static_cast<int64_t>(nd) - static_cast<int64_t>(r.sabit_dugum.count()) * 3;
    if (kayitli > istenen && istenen < sd)
      bozuk(anahtar_metni(k) + " kayıtlı değerlerin sayısı değil (" + metin::tam(istenen) + "; kayıtlı " +
            metin::tam(kayitli) + ")");
  };
  adet_denetle("frekans_adedi", r.girdi.frekans_adedi, r.frekanslar.size());
  adet_denetle("burkulma_adedi", r.girdi.burkulma_adedi, r.burkulma ? r.burkulma->size() : 0);
  const double gerilme_olcegi = r.gerilme.cwiseAbs().maxCoeff();
  if (!((g.s - r.gerilme).cwiseAbs().maxCoeff() <= GERILME_TOLERANSI * gerilme_olcegi))
    bozuk("gerilmeler kayıtlı malzemesiyle yer değiştirmelerinden çıkmıyor (\"E\" ya da \"nu\" bozuk)");
  const double kutle = mz.rho * km.V.sum() * 1000.0;
  if (!(std::abs(r.kutle_kg - kutle) <= KUTLE_TOLERANSI * kutle))
    bozuk("\"kutle_kg\" ağın hacmiyle malzemenin yoğunluğundan çıkmıyor" + deger_eki(r.kutle_kg));

  Vektor f;
  Maske sabit, sabit_dugum;
  try {
    f = sinir::yuk_vektoru(a, r.girdi.yukler, km.M, yuz_sayisi);
    std::tie(sabit, sabit_dugum) = sinir::sabit_sd(a, r.girdi.sabitler, yuz_sayisi);
  } catch (const std::invalid_argument&) {
    bozuk("kayıtlı koşullar ağa uygulanamıyor (sonlu olmayan değer ya da ağda olmayan yüz)");
  }
  if (!(sabit_dugum == r.sabit_dugum).all()) bozuk("\"sabit_dugum\" kayıtlı mesnetlerden çıkmıyor");
  if (!f.allFinite()) bozuk("kayıtlı yükler sonlu değil");
  double olcek = 0.0;
  for (Eigen::Index i = 0; i < nd; ++i) olcek += f.segment<3>(3 * i).norm();
  if (!(olcek > 0.0)) bozuk("kayıtlı yükler sıfır");
  if (!((sinir::toplam_yuk(f) - r.toplam_yuk).norm() <= YUK_TOLERANSI * olcek))
    bozuk("kayıtlı toplam yük kayıtlı yüklerden çıkmıyor");
  if (!((r.tepki + r.toplam_yuk).norm() <= DENGE_TOLERANSI * olcek)) bozuk("kayıtlı tepkiler yüklerle dengede değil");
  const Vektor artik = km.K * u - f;
  Nokta3 tepki = Nokta3::Zero();
  double serbest = 0.0;
  for (Eigen::Index i = 0; i < nd; ++i) {
    for (int j = 0; j < 3; ++j)
      if (!sabit(3 * i + j)) serbest += artik(3 * i + j) * artik(3 * i + j);
    if (sabit_dugum(i)) tepki += artik.segment<3>(3 * i);
  }
  if (!(std::sqrt(serbest) <= DENGE_TOLERANSI * olcek)) bozuk("kayıtlı yer değiştirmeler kayıtlı yükleri taşımıyor");
  // The run sums the same rows of the same product: only the solver's residual may leave the balance.
  if (!((tepki - r.tepki).norm() <= TEPKI_TOLERANSI * olcek))
    bozuk("kayıtlı tepki kayıtlı yer değiştirmelerden çıkmıyor");

  if (modlu) {
    Vektor f_k(r.frekanslar.size());
    for (Eigen::Index k = 0; k < f_k.size(); ++k)
      f_k(k) = std::sqrt(std::max(0.0, rayleigh(km.K, km.M, *r.kipler, k, sabit))) / (2.0 * std::numbers::pi);
    ozdegerler_denetle(r.frekanslar, f_k, "frekans");
  }
  if (r.burkulma && r.burkulma_kipleri && r.burkulma->size() > 0) {
    Seyrek KG;
    try {
      KG = eleman::geometrik_katilik(a.dugum, a.tet10, u, mz.E, mz.nu);
    } catch (const std::invalid_argument& e) {
      bozuk(std::string("ağ: ") + e.what());
    }
    const Seyrek eksi = -KG;
    Vektor l(r.burkulma->size());
    for (Eigen::Index k = 0; k < l.size(); ++k) l(k) = rayleigh(km.K, eksi, *r.burkulma_kipleri, k, sabit);
    ozdegerler_denetle(*r.burkulma, l, "burkulma katsayısı");
  }
}

namespace {

// One set-up object (the document's own or the stored result's input); ne prefixes the sentences.
void kurgu_nesnesi_denetle(const Nesne& g, int64_t n, const std::string& ne) {
  const auto tam_sayi = [&](const char* k, int64_t alt, int64_t ust) {
    const Deger* v = g.bul(k);
    if (v == nullptr) return;  // a missing key is the reader's to say
    if (!v->tam_mi()) bozuk(ne + anahtar_metni(k) + " bir tam sayı değil (" + basili(v) + ")");
    if (v->tam() < alt || v->tam() > ust)
      bozuk(ne + anahtar_metni(k) + " " + metin::tam(alt) + " ile " + metin::tam(ust) + " arasında değil (" +
            metin::tam(v->tam()) + ")");
  };
  constexpr int64_t EN_COK = std::numeric_limits<int64_t>::max();
  tam_sayi("kati_no", 0, n);
  tam_sayi("frekans_adedi", 0, EN_COK);
  tam_sayi("burkulma_adedi", 0, EN_COK);
  if (const Deger* v = g.bul("kenar"); v && !v->bos_mu()) {
    if (!v->sayi_mi()) bozuk(ne + "\"kenar\" bir sayı değil (" + basili(v) + ")");
    const double x = v->sayi();
    if (!(x >= hesap::EN_KUCUK_KENAR_MM && x <= hesap::EN_BUYUK_KENAR_MM))
      bozuk(ne + "\"kenar\" " + metin::kayan(hesap::EN_KUCUK_KENAR_MM) + " ile " +
            metin::kayan(hesap::EN_BUYUK_KENAR_MM) + " mm arasında değil (" + basili(v) + ")");
  }
  const auto tablodan = [&](const Deger* v, const std::string& hangi) {
    if (v == nullptr || !v->metin_mi()) bozuk(ne + hangi + " bir metin değil (" + basili(v) + ")");
    if (malzeme::tablo().bul(v->metin()) == nullptr)
      bozuk(ne + hangi + " " + anahtar_metni(v->metin()) + " malzeme tablosunda yok");
  };
  tablodan(g.bul("malzeme"), "\"malzeme\"");
  if (const Deger* v = g.bul("malzemeler"); v && !v->bos_mu()) {
    if (!v->nesne_mi()) bozuk(ne + "\"malzemeler\" bir nesne değil");
    for (const auto& [k, ad] : v->nesne()) {
      const bool rakam =
          !k.empty() && k.size() <= 18 && std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
      const int64_t no = rakam ? std::stoll(k) : 0;
      if (no < 1 || no > n)
        bozuk(ne + "\"malzemeler\" içinde " + anahtar_metni(k) + ": katı yok (parçada " + metin::tam(n) + " katı var)");
      tablodan(&ad, "katı " + metin::tam(no) + " malzemesi");
    }
  }
}

}  // namespace

void kurgu_denetle(const Acilan& acilan, const std::vector<ag::Kati>& katilar) {
  if (!acilan.bilgi.nesne_mi()) bozuk("belge bir nesne değil");
  const Nesne& belge = acilan.bilgi.nesne();
  const auto n = static_cast<int64_t>(katilar.size());
  kurgu_nesnesi_denetle(belge, n, "");
  if (const Deger* s = json::Okur::dolu(belge, "sonuc"); s && s->nesne_mi())
    if (const Deger* g = s->bul("girdi"); g && g->nesne_mi())
      kurgu_nesnesi_denetle(g->nesne(), n, "sonucun girdisinde ");
}

}  // namespace kmq::hesap_dosyasi
