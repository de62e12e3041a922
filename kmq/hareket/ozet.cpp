// Motion summary beside the motion report.
#include "kmq/hareket/ozet.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>

#include "kmq/hareket/hareket_ic.h"
#include "kmq/temel/kimlik.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/saglama.h"

namespace kmq::hareket_ozeti {

namespace fs = std::filesystem;
using json::Deger;
using json::Dizi;
using json::Nesne;

namespace {

// Last path component; '/' and '\' both separate.
std::string dosya_adi(const std::string& yol) {
  const size_t i = yol.find_last_of("/\\");
  return i == std::string::npos ? yol : yol.substr(i + 1);
}

// Touches only A to Z, so the byte length stays the same and UTF-8 letters are left alone;
// ozet_yolu relies on the unchanged length.
std::string kucuk_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool dosya_var(const std::string& yol) {
  std::error_code ec;
  // The overload with an error code does not throw for a missing or unreadable path; it returns
  // false, as it does for a directory.
  return !yol.empty() && fs::is_regular_file(fs::path(yol), ec);
}

// Local time now with its offset: 2026-11-26T14:05:09+03:00.
std::string simdi() {
  const std::time_t t = std::time(nullptr);
  std::tm yerel{};
  // localtime_r writes to the local structure, whereas localtime would use a buffer shared between
  // threads.
  localtime_r(&t, &yerel);
  char b[40];
  const size_t n = std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%S%z", &yerel);
  std::string s(b, n);
  // strftime writes the offset as +0300; the colon goes in before the last two digits to give
  // +03:00.
  if (s.size() >= 5) s.insert(s.size() - 2, ":");
  return s;
}

// All access to the input goes through here, so a result without one ends in a clear error and not
// in a null dereference.
const hareket::Girdi& girdi(const hareket::Sonuc& r) {
  if (!r.girdi) throw std::invalid_argument("Hareket sonucunun girdisi yok: hareket özeti yazılamıyor.");
  return *r.girdi;
}

// Column of motor d, refused unless it exists and has exactly one row per time sample. The record
// can therefore index all its series with the same sample number.
Eigen::VectorXd sutun(const hareket::Gecmis& x, int64_t d, int64_t n) {
  if (x.cols() <= d || x.rows() != n)
    throw std::invalid_argument("Hareket sonucunda motor " + std::to_string(d + 1) +
                                " dizisi eksik: hareket özeti yazılamıyor.");
  return x.col(d);
}

// Largest magnitude; NaN when any value is NaN.
double en_buyuk_mutlak(const Eigen::VectorXd& x) {
  double m = 0.0;
  for (Eigen::Index i = 0; i < x.size(); ++i) {
    // Needed because std::max(m, NaN) returns m, which would hide the NaN.
    if (std::isnan(x[i])) return std::numeric_limits<double>::quiet_NaN();
    m = std::max(m, std::fabs(x[i]));
  }
  return m;
}

}  // namespace

Deger sayi_degeri(double x) {
  // JSON has no NaN or infinity, so such values become null.
  if (!std::isfinite(x)) return nullptr;
  // Going through text limits the number to seven significant digits.
  return metin::sayiya(metin::g(x, 7));
}

Dizi dizi_degeri(const Eigen::Ref<const Eigen::VectorXd>& a, double kat) {
  Dizi d;
  d.reserve(static_cast<size_t>(a.size()));
  // kat converts the unit. Values that are not finite become null in place, so the length still
  // matches the time series.
  for (Eigen::Index i = 0; i < a.size(); ++i) d.push_back(sayi_degeri(a[i] * kat));
  return d;
}

std::string cevrim(const hareket::Sonuc& r) { return r.cevrim(); }

// Builds the summary path from the report path by dropping a .pdf ending and the report suffix,
// then adding EK. "a/Deney.PDF" becomes "a/Deney" followed by EK.
fs::path ozet_yolu(const fs::path& pdf) {
  const std::string yol = pdf.string();
  const std::string ad = dosya_adi(yol);
  std::string govde = yol;
  const size_t nokta = ad.rfind('.');
  // A name that is nothing but ".pdf" is kept whole, since the dot must not be its first
  // character. The comparison ignores case, while the cut is made in the original text.
  if (nokta != std::string::npos && nokta > 0 && kucuk_ascii(ad.substr(nokta)) == ".pdf")
    govde = yol.substr(0, yol.size() - (ad.size() - nokta));
  const std::string ek = RAPOR_EKI;
  // The size test comes first because the subtraction is unsigned and would wrap round for a short
  // path.
  if (govde.size() >= ek.size() && kucuk_ascii(govde.substr(govde.size() - ek.size())) == ek)
    govde.resize(govde.size() - ek.size());
  return fs::path(govde + EK);
}

// Builds the record of one motor, d counted from 0, with its series in report units and a block of
// key figures. A missing motor, series or time sample throws std::invalid_argument.
Nesne motor_kaydi(const hareket::Sonuc& r, int64_t d) {
  const hareket::Girdi& g = girdi(r);
  if (d < 0 || d >= static_cast<int64_t>(g.motorlar.size()) || d >= static_cast<int64_t>(r.motor_donme.size()))
    throw std::invalid_argument("Motor " + std::to_string(d + 1) + " yok (" + std::to_string(g.motorlar.size()) +
                                " motor var).");
  const int64_t n = r.n();
  // The peak search below reads sample 0, so at least one must exist.
  if (n == 0) throw std::invalid_argument("Hareket sonucunda zaman örneği yok: hareket özeti yazılamıyor.");
  const hareket::Motor& m = g.motorlar[static_cast<size_t>(d)];
  const bool donme = r.motor_donme[static_cast<size_t>(d)];
  const hareket::Mafsal* mafsal = (m.mafsal >= 1 && m.mafsal <= static_cast<int64_t>(g.mafsallar.size()))
                                      ? &g.mafsallar[static_cast<size_t>(m.mafsal - 1)]
                                      : nullptr;

  const Eigen::VectorXd yuk = sutun(r.motor, d, n);
  // A single load value that is not finite makes the whole load series count as undetermined: it
  // is written as nulls and its key figures are left out, while the motion is still reported.
  const bool kesin = yuk.allFinite();
  // The results are in mm, N and tonnes. Lengths go to m while angles stay; torque goes from N·mm
  // to N·m while force stays; inertia goes from t·mm² to kg·m² (1000 · 0.000001 = 0.001) and mass
  // from t to kg.
  const double k_hareket = donme ? 1.0 : 0.001;
  const double k_yuk = donme ? 0.001 : 1.0;
  const double k_kutle = donme ? 0.001 : 1000.0;
  const std::string yuk_adi = donme ? "tork" : "kuvvet";
  const std::string kutle_adi = donme ? "atalet" : "kutle";

  const Eigen::VectorXd q = sutun(r.motor_q, d, n);
  const Eigen::VectorXd hiz = sutun(r.motor_hiz, d, n);
  std::optional<Eigen::VectorXd> ivme, atalet;
  if (r.motor_ivme) ivme = sutun(*r.motor_ivme, d, n);
  if (r.motor_atalet) atalet = sutun(*r.motor_atalet, d, n);

  // Stays null when the motor's joint number is out of range; otherwise the joint's own name comes
  // first, then the name of its type, then the bare type code.
  Deger mafsal_adi;
  if (mafsal) {
    if (!mafsal->ad.empty())
      mafsal_adi = mafsal->ad;
    else if (auto a = hareket::ad_bul(hareket::MAFSAL_ADLARI, mafsal->tur))
      mafsal_adi = *a;
    else
      mafsal_adi = mafsal->tur;
  }

  Nesne e;
  e.koy("no", d + 1);
  e.koy("tur", donme ? "doner" : "dogrusal");
  e.koy("mafsal", m.mafsal);
  e.koy("mafsal_adi", mafsal_adi);
  e.koy("yasa", m.yasa);
  e.koy("aciklama", m.aciklama(donme));
  e.koy("tanitma", m.tanitma.empty() ? Deger() : Deger(m.tanitma));
  e.koy("kesin", kesin);
  e.koy("konum", dizi_degeri(q, k_hareket));
  e.koy("hiz", dizi_degeri(hiz, k_hareket));
  if (ivme) e.koy("ivme", dizi_degeri(*ivme, k_hareket));
  // The nulls keep the array as long as the time series.
  e.koy(yuk_adi, kesin ? dizi_degeri(yuk, k_yuk) : Dizi(static_cast<size_t>(n), Deger()));
  if (atalet) e.koy(kutle_adi, dizi_degeri(*atalet, k_kutle));

  Nesne oz;
  if (kesin) {
    const auto [rms, ortalama] = r.zaman_ortalamasi(yuk);
    Eigen::Index i = 0;
    // Finds the first sample of largest magnitude, as later equal ones do not replace it: for 3,
    // -8, 8 it picks the second, and the peak is reported as 8 without its sign.
    for (Eigen::Index s = 1; s < n; ++s)
      if (std::fabs(yuk[s]) > std::fabs(yuk[i])) i = s;
    // Uses the unconverted series, where one factor suits both kinds: N·mm · rad/s and N · mm/s
    // each give mW. A torque of 2000 N·mm at 10 rad/s is 20 W.
    const Eigen::VectorXd guc = (yuk.array() * hiz.array() * 0.001).matrix();
    oz.koy(yuk_adi + "_rms", sayi_degeri(rms * k_yuk));
    oz.koy(yuk_adi + "_tepe", sayi_degeri(std::fabs(yuk[i]) * k_yuk));
    oz.koy(yuk_adi + "_tepe_an", sayi_degeri(r.zaman[i]));
    oz.koy(yuk_adi + "_ortalama", sayi_degeri(ortalama * k_yuk));
    oz.koy("guc_tepe", sayi_degeri(en_buyuk_mutlak(guc)));
  }
  oz.koy("hiz_tepe", sayi_degeri(en_buyuk_mutlak(hiz) * k_hareket));
  if (atalet) {
    // Starting from NaN lets the first usable value set both bounds.
    double alt = std::numeric_limits<double>::quiet_NaN(), ust = alt;
    bool sonlu = false;
    for (Eigen::Index s = 0; s < atalet->size(); ++s) {
      const double x = (*atalet)[s];
      if (std::isnan(x)) continue;
      sonlu = sonlu || std::isfinite(x);
      if (std::isnan(alt) || x < alt) alt = x;
      if (std::isnan(ust) || x > ust) ust = x;
    }
    // Without one finite value there is no range to report. An infinite bound beside finite values
    // is still written, as null.
    if (sonlu) {
      oz.koy(kutle_adi + "_en_kucuk", sayi_degeri(alt * k_kutle));
      oz.koy(kutle_adi + "_en_buyuk", sayi_degeri(ust * k_kutle));
    }
  }
  e.koy("ozet", std::move(oz));
  return e;
}

// Assembles the whole summary from the result, the report file and the document name. Optional
// parts that are absent appear as null, so the keys at this level are the same in every summary.
Deger ozet(const hareket::Sonuc& r, const std::optional<fs::path>& pdf, const std::optional<fs::path>& belge) {
  const hareket::Girdi& g = girdi(r);

  Nesne birimler;
  for (const auto& [k, v] : BIRIMLER) birimler.koy(k, v);

  // The checksum needs the model file on disk; if it is gone, its name is still written and the
  // checksum is null.
  const bool step_var = dosya_var(g.dosya);
  Nesne step{{"dosya", g.dosya.empty() ? Deger() : Deger(dosya_adi(g.dosya))},
             {"sha1", step_var ? Deger(saglama::dosya_saglamasi(saglama::Tur::SHA1, g.dosya)) : Deger()}};

  Deger belge_adi;
  if (belge && !belge->empty()) belge_adi = dosya_adi(belge->string());

  Deger rapor;
  // The report entry is made only if the file already exists, because its checksum ties the
  // summary to that exact report.
  if (pdf && dosya_var(pdf->string()))
    rapor =
        Nesne{{"dosya", dosya_adi(pdf->string())}, {"sha256", saglama::dosya_saglamasi(saglama::Tur::SHA256, *pdf)}};

  bool surtunme = false, sonum = false;
  for (const hareket::Mafsal& m : g.mafsallar) {
    surtunme = surtunme || m.mu > 0.0;
    sonum = sonum || m.sonum > 0.0;
  }
  // The damping flag covers springs as well as joints.
  for (const hareket::Yay& y : g.yaylar) sonum = sonum || y.c > 0.0;

  Deger yercekimi;
  if (g.yercekimi)
    yercekimi = Dizi{sayi_degeri((*g.yercekimi)[0] * 0.001), sayi_degeri((*g.yercekimi)[1] * 0.001),
                     sayi_degeri((*g.yercekimi)[2] * 0.001)};

  Dizi motorlar;
  for (size_t d = 0; d < g.motorlar.size(); ++d) motorlar.push_back(motor_kaydi(r, static_cast<int64_t>(d)));

  Dizi uyarilar;
  for (const std::string& u : r.uyarilar) uyarilar.push_back(u);

  Nesne o;
  o.koy("bicim", BICIM);
  o.koy("program", Nesne{{"ad", AD}, {"surum", SURUM}});
  o.koy("olusturma", simdi());
  o.koy("birimler", std::move(birimler));
  o.koy("not", NOT);
  o.koy("step", std::move(step));
  o.koy("belge", std::move(belge_adi));
  o.koy("rapor", std::move(rapor));
  o.koy("cevrim", r.cevrim());
  o.koy("serbest", r.serbest);
  o.koy("surtunme", surtunme);
  o.koy("sonum", sonum);
  o.koy("yercekimi", std::move(yercekimi));
  // Steps lie between samples: 101 samples are 100 steps.
  o.koy("adim", r.n() - 1);
  o.koy("zaman", dizi_degeri(r.zaman));
  o.koy("motorlar", std::move(motorlar));
  o.koy("uyarilar", std::move(uyarilar));
  return o;
}

// Call this after the report has been written, otherwise its entry in the summary is null.
fs::path yaz(const hareket::Sonuc& r, const fs::path& pdf, const std::optional<fs::path>& belge) {
  const fs::path yol = ozet_yolu(pdf);
  json::ozet_dosyasi_yaz(yol, ozet(r, pdf, belge), "Hareket özeti");
  return yol;
}

}  // namespace kmq::hareket_ozeti
