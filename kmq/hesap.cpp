// Structural analysis driver and result warnings.
#include "kmq/hesap.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

#include "kmq/ag.h"
#include "kmq/cozucu.h"
#include "kmq/eleman.h"
#include "kmq/hatalar.h"
#include "kmq/hesap_montaj.h"
#include "kmq/izdusum.h"
#include "kmq/json.h"
#include "kmq/malzeme.h"
#include "kmq/sinir.h"

namespace kmq::hesap {

namespace fs = std::filesystem;

namespace {

using Saat = std::chrono::steady_clock;

// The steady clock does not jump when the system time is changed, so a duration cannot come out
// negative.
double gecen(Saat::time_point t0) {
  return std::chrono::duration<double>(Saat::now() - t0).count();
}

// Flushing after each line shows progress at once even when stdout is a pipe or a file, where it
// would otherwise wait in the buffer.
void konsola_yaz(const std::string& metin) {
  std::fwrite(metin.data(), 1, metin.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// printf-style "%.Nf" / "%.Ne" with a decimal point, locale-free.
std::string bicim(double x, std::chars_format tur, int basamak) {
  // The largest double has 309 digits before the point; with sign, point and the single decimal
  // that callers here ask for, it fits well within 400 characters.
  char tampon[400];
  auto r = std::to_chars(tampon, tampon + sizeof tampon, x, tur, basamak);
  return std::string(tampon, r.ptr);
}
// 12.34 gives "+12.3". The sign is read from the text, so -0.04 gives "-0.0", as printf does.
std::string isaretli_f1(double x) {  // "%+.1f"
  std::string s = bicim(x, std::chars_format::fixed, 1);
  return s.front() == '-' ? s : "+" + s;
}

// The pointer refers into the report and is valid only while the report lives and is not changed.
const json::Deger* rapor_ogesi(const json::Nesne& rapor, const std::string& anahtar) {
  for (const auto& [k, v] : rapor)
    if (k == anahtar) return &v;
  return nullptr;
}
// A missing or non-numeric entry reads as 0, so a progress message built from the report needs no
// error handling.
double rapor_sayisi(const json::Nesne& rapor, const std::string& anahtar) {
  const json::Deger* d = rapor_ogesi(rapor, anahtar);
  return d != nullptr && d->sayi_mi() ? d->sayi() : 0.0;
}
// Exactly -1 marks a projection withdrawn for the whole mesh; any other number, or no entry, does
// not count as that.
bool geri_alindi(const json::Nesne& rapor) {
  const json::Deger* d = rapor_ogesi(rapor, "geri_alinan");
  return d != nullptr && d->sayi_mi() && d->sayi() == -1.0;
}

// The face list of a support or load record; gravity and inertia loads name none.
const sinir::YuzListesi* yuzleri(const sinir::Kosul& k) {
  // The branch is chosen at compile time for each record type. A new type without yuzler()
  // compiles and yields null, which leaves its faces out of the mapping check in _tek_uyarilari. A
  // non-null pointer refers into k.
  return std::visit(
      [](const auto& kayit) -> const sinir::YuzListesi* {
        if constexpr (requires { kayit.yuzler(); })
          return &kayit.yuzler();
        else
          return nullptr;
      },
      k);
}

// A requested mode count for the solver, kept where the solver's own arithmetic on it
// (2 * adet + 2 for buckling) cannot overflow; the solver caps it at the model's size.
int adet(int64_t n) {
  // The limit is 536870912, so 2 * adet + 2 reaches at most 1073741826 and stays below the int
  // maximum of 2147483647. Negative requests keep their sign.
  constexpr int64_t SINIR = int64_t{1} << 29;
  return static_cast<int>(std::clamp<int64_t>(n, -SINIR, SINIR));
}

// Releases the static factorisation once, also when an eigen stage throws.
class Birakici {
 public:
  // A null pointer is accepted and makes the release do nothing.
  explicit Birakici(cozucu::_Ters* ters) : ters_(ters) {}
  ~Birakici() { birak(); }
  Birakici(const Birakici&) = delete;
  Birakici& operator=(const Birakici&) = delete;
  void birak() {
    if (ters_ != nullptr) {
      // The member is cleared before the call, so the destructor that runs after an explicit
      // birak() finds null and does not release a second time.
      cozucu::_Ters* t = ters_;
      ters_ = nullptr;
      t->birak();
    }
  }

 private:
  cozucu::_Ters* ters_;
};

}  // namespace

// Scales each mode shape so that its largest nodal displacement has length 1; rows come in threes,
// one per axis of a node. With nodes (3, 4, 0) and (0, 0, 2) the largest length is 5, and the
// column becomes (0.6, 0.8, 0) and (0, 0, 0.4). Signs are kept.
Kipler _kip_normalle(const Eigen::MatrixXd& kip) {
  Kipler k = kip;
  const Eigen::Index n = k.rows() / 3;
  for (Eigen::Index j = 0; j < k.cols(); ++j) {
    double en_buyuk = 0.0;
    for (Eigen::Index i = 0; i < n; ++i) {
      const double d = std::sqrt(k(3 * i, j) * k(3 * i, j) + k(3 * i + 1, j) * k(3 * i + 1, j) +
                                 k(3 * i + 2, j) * k(3 * i + 2, j));
      en_buyuk = std::max(en_buyuk, d);
    }
    // The lower bound keeps an all-zero column at zero instead of turning it into NaN by 0 / 0.
    k.col(j) /= std::max(en_buyuk, 1e-300);
  }
  return k;
}

// Runs the whole analysis. The assembly and single-solid branches both fill a, K, M, n_yuz,
// gerilme and geometrik, and the common tail works from these without caring which branch ran. The
// static solution comes first because stresses and buckling need its displacements and both eigen
// stages reuse its factorisation.
Sonuc hesapla(const Girdi& g, const Ilerleme& ilerleme_) {
  // Branches that this build does not have yet: refused before any work is done.
  if (g.yorulma)
    throw YorulmaHatasi(
        "Yorulma ve kaynak dikişi değerlendirmesi bu sürümde yapılamıyor: yorulma ayarlarını ve "
        "kaynak dikişlerini kaldırıp yeniden hesaplayın.");

  const Ilerleme ilerleme = ilerleme_ ? ilerleme_ : Ilerleme(konsola_yaz);
  Sureler sureler;
  const auto baslangic = Saat::now();

  const malzeme::Malzeme mz = malzeme::bul(g.malzeme);

  ilerleme("STEP okunuyor: " + fs::path(g.dosya).filename().string());
  auto t0 = Saat::now();
  std::vector<ag::Kati> katilar = ag::step_oku(g.dosya);
  const int64_t kati_adedi = static_cast<int64_t>(katilar.size());
  // Solid numbers start at 1: with three solids 1 to 3 pass, 0 and 4 are refused. An assembly
  // skips the test because it does not pick a single solid.
  if (!g.montaj() && !(1 <= g.kati_no && g.kati_no <= kati_adedi))
    throw AgHatasi("Katı " + std::to_string(g.kati_no) + " yok (dosyada " +
                   std::to_string(kati_adedi) + " katı var).");
  sureler.koy("okuma_s", gecen(t0));

  // Checked before meshing, so that a forgotten support does not cost the time of a mesh.
  if (g.sabitler.empty()) throw SinirHatasi("En az bir sabit (mesnet) yüz gerekli.");

  // The model: mesh, matrices, face count and the two stress operations.
  ag::Ag a;
  Seyrek K, M;
  int64_t n_yuz = 0;
  std::function<eleman::DugumGerilmesi(const Vektor&)> gerilme;
  std::function<Seyrek(const Vektor&)> geometrik;
  std::optional<ag::Kati> kati_kaydi;
  std::shared_ptr<montaj::Bilgi> b;
  if (g.montaj()) {
    MontajHazirligi h = _montaj_hazirla(g, katilar, sureler, ilerleme);
    b = h.b;
    a = std::move(h.a);
    K = std::move(h.K);
    M = std::move(h.M);
    n_yuz = h.yuz_sayisi;
    // h ends with this block, so the two closures below keep their own copy of the model pointer.
    auto model = h.model;
    gerilme = [model](const Vektor& u) {
      auto s = model->gerilme(u);
      return eleman::DugumGerilmesi{std::move(s.s), std::move(s.gecerli)};
    };
    geometrik = [model](const Vektor& u) { return model->geometrik(u); };
  } else {
  // ---- single solid: mesh from the cache file or from the mesher
  const ag::Kati& kati = katilar[static_cast<size_t>(g.kati_no - 1)];
  // The result gets its own copy, since katilar ends with this function. For an assembly the
  // record stays empty, which _tek_uyarilari tests before comparing with CAD data.
  kati_kaydi = kati;
  const bool dosya_var = g.ag_dosyasi && !g.ag_dosyasi->empty();
  // The mesh writer appends ".npz" to a path without it; the cache is looked for under the
  // name it is written to, so a path without the ending still hits on the next run.
  fs::path ag_yolu;
  if (dosya_var) {
    ag_yolu = *g.ag_dosyasi;
    // The ending is appended, not exchanged: "parca.v2" becomes "parca.v2.npz".
    if (!g.ag_dosyasi->ends_with(".npz")) ag_yolu += ".npz";
  }
  // With an error code the file test does not throw; a path that cannot be examined counts as no
  // cache file and leads to meshing.
  std::error_code hk;
  const bool dosyadan = dosya_var && fs::is_regular_file(ag_yolu, hk);
  if (dosyadan) {
    ilerleme("Ağ dosyadan okunuyor: " + ag_yolu.filename().string());
    a = ag::Ag::yukle(ag_yolu);
    // The volume of the stored elements, not the stored number, decides.
    const double fark = std::fabs(eleman::hacimler(a.dugum, a.tet10).sum() / kati.hacim - 1.0);
    // maxCoeff needs a non-empty array, hence the size test. A face number above the solid's face
    // count shows that the mesh came from another solid, even when the volumes agree. A mesh
    // volume of 1030 against 1000 gives 0.03 and is refused as well.
    const int64_t en_buyuk_yuz = a.sinir_yuz.size() > 0 ? a.sinir_yuz.maxCoeff() : 0;
    // A non-finite volume ratio is rejected too.
    if (!(fark <= 0.02) || en_buyuk_yuz > static_cast<int64_t>(kati.yuzler.size()))
      throw AgHatasi(
          "Ağ dosyası bu katıya ait değil (hacim ya da yüz sayısı tutmuyor); dosyayı silip "
          "yeniden ağlayın.");
  } else {
    ilerleme("Ağ kuruluyor…");
    ag::AgAyarlari ayar;
    ayar.kenar = g.kenar;
    ayar.aci = g.aci;
    ayar.incelt = g.incelt;
    a = izdusum::ag_kur(kati, ayar);  // meshed and snapped onto the CAD
    // Written only where no cache file exists; one that appeared while meshing is kept.
    if (dosya_var && !fs::is_regular_file(ag_yolu, hk)) a.kaydet(ag_yolu);
  }
  for (const auto& [k, v] : a.sure.ogeler()) sureler.koy(k, v);
  {
    std::string m = "Ağ: " + bin_ayrac(static_cast<double>(a.tet10.rows())) + " eleman, " +
                    bin_ayrac(static_cast<double>(a.sd())) + " serbestlik derecesi (kenar " +
                    sayi(a.kenar, 2) + " mm";
    if (!a.inceltme.empty()) m += "; " + inceltme_metni(a.inceltme);
    ilerleme(m + ")");
  }
  // A withdrawn projection is not announced here; _tek_uyarilari reports it with the finished
  // result.
  if (!a.izdusum.empty() && !geri_alindi(a.izdusum)) {
    // This local hides the function adet inside the block; the eigen stages further down call the
    // function.
    const double adet = rapor_sayisi(a.izdusum, "kose") + rapor_sayisi(a.izdusum, "kenar_ortasi");
    const double duzeltme = std::max(rapor_sayisi(a.izdusum, "en_buyuk_kose_mm"),
                                     rapor_sayisi(a.izdusum, "en_buyuk_orta_mm"));
    ilerleme("Sınır düğümleri CAD yüzüne oturtuldu: " + bin_ayrac(adet) +
             " düğüm, en büyük düzeltme " + sayi(duzeltme, 3) + " mm");
  }

  t0 = Saat::now();
  eleman::KurSonucu km = eleman::kur(a.dugum, a.tet10, mz.E, mz.nu, mz.rho);
  sureler.koy("kurma_s", gecen(t0));
  K = std::move(km.K);
  M = std::move(km.M);
  n_yuz = static_cast<int64_t>(kati.yuzler.size());
  // Both closures hold the mesh by reference, so a must stay in place until their last call. It is
  // moved into the result only after the stress and buckling stages have run.
  gerilme = [&a, mz](const Vektor& u) {
    return eleman::dugum_gerilmesi(a.dugum, a.tet10, u, mz.E, mz.nu);
  };
  geometrik = [&a, mz](const Vektor& u) {
    return eleman::geometrik_katilik(a.dugum, a.tet10, u, mz.E, mz.nu);
  };
  }

  // ---- common tail: supports, loads, solutions
  auto [sabit, sabit_dugum] = sinir::sabit_sd(a, g.sabitler, n_yuz);
  Vektor f = sinir::yuk_vektoru(a, g.yukler, M, n_yuz);
  // Refuses a vector whose entries are all exactly zero. Two opposite loads on different faces
  // cancel in total but leave non-zero entries, so they pass.
  if ((f.array() == 0.0).all()) throw SinirHatasi("Yük yok ya da toplamı sıfır.");

  ilerleme("Statik çözüm…");
  cozucu::StatikSonuc st = cozucu::statik(K, f, sabit, a.dugum);
  // Declared after st and therefore destroyed before it: when a later stage throws, the
  // factorisation is released while its owner still exists.
  Birakici birakici(st.hazir.ters.get());
  // A reference into st, not a copy. The eigen stages add their entries to the same record, which
  // is moved into the result at the end.
  cozucu::Kayit& bilgi = st.bilgi;
  sureler.koy("statik_s", bilgi.sayi("kurma_s") + bilgi.sayi("cozum_s"));
  if (const auto* not_ = bilgi.al("not")) {
    if (const auto* metin = std::get_if<std::string>(not_); metin != nullptr && !metin->empty())
      ilerleme(*metin);
  }
  const Vektor& u = st.u;
  const Eigen::Index n = a.dugum.rows();

  Nokta3 tepki = Nokta3::Zero();
  {
    // K * u - f is the force the supports supply. Only supported nodes are summed, because at free
    // nodes the difference is just the solver's residual. A total load of (0, 0, -100) gives a
    // reaction close to (0, 0, 100).
    const Vektor r = K * u - f;
    for (Eigen::Index i = 0; i < n; ++i)
      if (sabit_dugum[i]) tepki += r.segment<3>(3 * i);
  }

  eleman::DugumGerilmesi dg = gerilme(u);
  Vektor frek(0);
  std::optional<Kipler> kipler, burk_kip;
  std::optional<Vektor> burk;
  const pardiso::Deger* yontem = bilgi.al("yontem");
  // Affects only the wording of the progress messages. A missing entry or one that is not text
  // counts as not iterative.
  const bool yinelemeli = yontem != nullptr && std::holds_alternative<std::string>(*yontem) &&
                          std::get<std::string>(*yontem) == cozucu::YONTEM_COK_IZGARA;

  // Only 0 skips the stage; a negative count is passed on to the solver.
  if (g.burkulma_adedi != 0) {
    ilerleme(yinelemeli ? "Burkulma yinelemeli çözücüyle hesaplanıyor: büyük modelde uzun "
                          "sürebilir (kip adedini azaltın ya da 0 yapın)…"
                        : "Burkulma (doğrusal)…");
    t0 = Saat::now();
    // The geometric stiffness is built from the static displacements, and the prepared
    // factorisation is reused, so this must run before birakici.birak(). The local b hides the
    // assembly record b within this block.
    cozucu::OzSonuc b = cozucu::burkulma(geometrik(u), sabit, adet(g.burkulma_adedi), st.hazir);
    sureler.koy("burkulma_s", gecen(t0));
    if (const auto* ic = b.bilgi.al("ic_cozum")) bilgi.koy("burkulma_ic_cozum", *ic);
    // Set even when no factor was found: an empty vector means the stage ran without a result, no
    // value means it was not requested. _burkulma_uyarilari relies on the difference.
    burk = b.degerler;
    if (b.degerler.size() > 0) burk_kip = _kip_normalle(b.kip);
  }
  if (g.frekans_adedi != 0) {
    // Here b is the assembly record again, so the longer text appears only for an assembly solved
    // iteratively.
    ilerleme(b && yinelemeli
                 ? "Doğal frekanslar yinelemeli çözücüyle hesaplanıyor: büyük montajda uzun sürebilir (frekans "
                   "adedini azaltın ya da 0 yapın; açık programları kapatınca doğrudan çözücü sığabilir)…"
                 : "Doğal frekanslar…");
    cozucu::OzSonuc d =
        cozucu::dogal_frekans(K, M, sabit, a.dugum, adet(g.frekans_adedi), &st.hazir);
    sureler.koy("frekans_s", d.bilgi.sayi("ozdeger_s"));
    if (const auto* ic = d.bilgi.al("ic_cozum")) bilgi.koy("frekans_ic_cozum", *ic);
    frek = d.degerler;
    kipler = _kip_normalle(d.kip);
  }
  // The last user of the factorisation is done. The guard has to release first, because clearing
  // st.hazir could destroy the object it still points to.
  birakici.birak();
  st.hazir = {};  // the other back ends' factors and the reduced stiffness go too
  sureler.koy("toplam_s", gecen(baslangic));

  // Computed before the record below is filled, since that moves dg.s away. In the record, the sum
  // of M is divided by three because the matrix carries the mass once per axis.
  Vektor vm = eleman::von_mises(dg.s);
  Sonuc r{
      .girdi = g,
      .kati = std::move(kati_kaydi),
      .malzeme = mz,
      .ag = std::move(a),
      .u = Eigen::Map<const Noktalar>(u.data(), n, 3),
      .gerilme = std::move(dg.s),
      .vm = std::move(vm),
      .gecerli = std::move(dg.kose),
      .sabit_dugum = std::move(sabit_dugum),
      .toplam_yuk = sinir::toplam_yuk(f),
      .tepki = tepki,
      .kutle_kg = M.sum() / 3.0 * 1000.0,
      .frekanslar = std::move(frek),
      .sureler = std::move(sureler),
      .cozum = std::move(bilgi),
      .uyarilar = {},
      .kipler = std::move(kipler),
      .montaj = b,
      .burkulma = std::move(burk),
      .burkulma_kipleri = std::move(burk_kip),
  };
  // The warnings read stresses, mesh and buckling factors from the result, so they can be made
  // only once it is filled.
  r.uyarilar = uyarilar(r);
  return r;
}

// ---------------------------------------------------------------- warnings

std::vector<std::string> _tek_uyarilari(const Sonuc& r) {
  std::vector<std::string> u;
  // 1. Face mapping of the faces that carry a support or a load.
  if (r.kati) {
    // A set, so a face that carries both a support and a load, or several loads, is considered
    // once.
    std::set<int64_t> yuzler;
    for (const auto& s : r.girdi.sabitler)
      for (int64_t y : s.yuzler()) yuzler.insert(y);
    for (const auto& y : r.girdi.yukler)
      if (const auto* l = yuzleri(y))
        for (int64_t no : *l) yuzler.insert(no);
    if (!yuzler.empty()) {
      std::string liste;
      for (const auto& [no, fark] : ag::yuz_alan_farklari(r.ag, *r.kati)) {
        // Written as a negated comparison, so a difference that is NaN is skipped too.
        if (!yuzler.count(no) || !(std::fabs(fark) > YUZ_ALAN_SINIRI)) continue;
        if (!liste.empty()) liste += ", ";
        // The difference is a fraction: -0.031 on face 4 is listed as "yüz 4 %-3.1".
        liste += "yüz " + std::to_string(no) + " %" + isaretli_f1(fark * 100.0);
      }
      if (!liste.empty())
        u.push_back("Yüz eşlemesi şüpheli (ağdaki alan CAD alanından farklı): " + liste +
                    ". Kenar boyunu küçültüp yeniden ağlayın.");
    }
  }
  // 2. Projection withdrawn for the whole mesh.
  if (geri_alindi(r.ag.izdusum))
    u.push_back(
        "Sınır düğümleri CAD yüzüne oturtulamadı (eleman bozuluyordu): düz kenarlı ağla "
        "hesaplandı; eğri yüzlerde sonuç biraz daha az doğrudur.");
  // 3. Mesh volume (not defined for a solid without a positive CAD volume).
  if (r.kati && r.kati->hacim > 0.0) {
    // A mesh of 980 against a CAD volume of 1000 gives 0.02 and the text "%2.0". hesapla accepts a
    // cached mesh up to 2 % off, so a mesh it let through can still be reported here.
    const double d = std::fabs(r.ag.hacim / r.kati->hacim - 1.0);
    if (d > 0.01)
      u.push_back("Ağın hacmi CAD hacminden %" + bicim(100.0 * d, std::chars_format::fixed, 1) +
                  " farklı: küçük ayrıntılar ağa girmemiş olabilir.");
  }
  // 4. Yield.
  if (r.vm_max() > r.malzeme.Re)
    u.push_back(
        "En büyük eşdeğer gerilme akma dayanımını aşıyor: doğrusal elastik hesap bu bölgede "
        "geçerli değil.");
  else if (r.emniyet_akma() < 1.5)
    u.push_back("Akmaya karşı emniyet 1,5'in altında.");
  // 5. Support singularity.
  if (r.tekil_mesnet())
    u.push_back(
        "En büyük gerilme mesnet yüzünde: orada gerilme ağa bağlıdır (tekillik). Mesnet "
        "dışındaki en büyük gerilmeye de bakın.");
  // 6. Condition-dependent strengths.
  if (r.malzeme.hal_bagimli)
    u.push_back(r.malzeme.ad +
                ": dayanım değerleri malzemenin ısıl işlem / temper hâline bağlıdır; hâli "
                "doğrulayın.");
  // 7. Equilibrium.
  if (r.denge_farki() > 1e-06)
    u.push_back("Denge farkı " + bicim(r.denge_farki(), std::chars_format::scientific, 1) +
                ": çözüm doğruluğunu denetleyin.");
  return u;
}

std::vector<std::string> _burkulma_uyarilari(const Sonuc& r) {
  std::vector<std::string> u;
  // No value means buckling was not requested, so nothing is said about it.
  if (!r.burkulma) return u;
  if (r.burkulma->size() == 0) {
    u.push_back(
        "Burkulma bulunamadı: en etkili kipler çekme yönünde — bu yüklerde basma yok ya da çok "
        "zayıf.");
    return u;
  }
  // The first factor is taken as the smallest, so the vector must come with that one in front.
  const double l1 = (*r.burkulma)[0];
  // A factor of 0.8 means buckling at 80 % of the applied load. Exactly 1 is not below 1 and is
  // left to the next limit.
  if (l1 < 1.0)
    u.push_back("BURKULUR: en küçük burkulma yük katsayısı " + sayi(l1) +
                " < 1 — parça uygulanan yükte burkulur.");
  else if (l1 < BURKULMA_SINIRI)
    u.push_back("Burkulma yük katsayısı " + sayi(l1) + " (" + sayi(BURKULMA_SINIRI, 0) +
                "'ün altında): doğrusal burkulma kusursuz geometri içindir; gerçek parçada kusur "
                "ve artık gerilme taşımayı düşürür.");
  // Independent of the two cases above, so it can follow either of them or stand alone.
  if (r.burkulma_once_akma())
    u.push_back("Burkulmadan önce akma: yük " + sayi(l1) + " katına çıkmadan, " +
                sayi(r.emniyet_akma_disi()) +
                " katında malzeme akar — bu yükte burkulma belirleyici değil.");
  return u;
}

std::vector<std::string> uyarilar(const Sonuc& r) {
  // An assembly gets its own set of checks in place of the single-solid ones; the buckling
  // warnings follow in both cases.
  std::vector<std::string> u = r.montaj ? _montaj_uyarilari(r) : _tek_uyarilari(r);
  for (auto& m : _burkulma_uyarilari(r)) u.push_back(std::move(m));
  return u;
}

}  // namespace kmq::hesap
