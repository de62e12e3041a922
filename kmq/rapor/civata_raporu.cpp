// The bolted-connection report: heading block and the seven sections.
#include "kmq/rapor/civata_raporu.h"

#include <QColor>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "kmq/hesap/kayit.h"
#include "kmq/rapor/sayfa.h"
#include "kmq/temel/kimlik.h"
#include "kmq/temel/metin.h"

namespace kmq::rapor {

namespace {

using metin::sayi;
using Satirlar = std::vector<std::pair<std::string, std::string>>;

const QColor UYARI_RENGI(160, 60, 0);

// The method note in three parts around the axial force's bending term, which depends on whether
// u and v are principal axes of the bolt group.
const char* const YONTEM_NOTU_BASI =
    "Yükler bağlantının ağırlık merkezinde, bağlantı düzleminin (u, v) eksenlerinde: eksenel F_A "
    "(cıvata ekseni boyunca, + çekme), kesme F_Q, burulma M_t, eğilme M_u / M_v. Rijit levha: kesme "
    "F_Q,i = F_Q / n + M_t (−r_v, r_u)_i / Σr²; eksenel F_A,i = F_A / n + ";
// Principal axes (Σr_u r_v = 0).
const char* const EGILME_ASAL = "M_u r_v,i / Σr_v² − M_v r_u,i / Σr_u²";
// Any axes: the product of inertia couples the two moments.
const char* const EGILME_GENEL =
    "[r_v,i (M_u Σr_u² + M_v Σr_u r_v) − r_u,i (M_v Σr_v² + M_u Σr_u r_v)] / (Σr_u² Σr_v² − (Σr_u r_v)²) "
    "(u, v cıvata grubunun asal eksenleri değil: Σr_u r_v ≠ 0)";
// Starts with a space because it is joined directly to the bending term.
const char* const YONTEM_NOTU_SONU =
    " (basma çıkan cıvata 0 alınır: levhalar birbirine dayanır). Dirençler: F_t,Rd = "
    "0,9 f_ub A_s / γ_M2; F_v,Rd = α_v f_ub A / γ_M2; birleşik F_v / (n_s F_v,Rd) + F_t / (1,4 "
    "F_t,Rd) ≤ 1; kaymaya dayanıklı F_s,Rd = k_s n_y μ (F_p,C − 0,8 F_t) / γ_M3, F_p,C = 0,7 f_ub "
    "A_s. Ön yük verilince güvenli zarf (kuvvet oranı uydurulmaz): cıvata gerilmesi (F_V + F_A,i) / "
    "(A_s f_yb) ≤ 1, açılma F_A,i / F_V < 1, kayma F_Q,i / (μ n_y (F_V − F_A,i)) ≤ 1. Eksik: ezilme "
    "(levha kalınlığı, kenar uzaklığı), zımbalama, kaldıraç etkisi, yorulma, paslanmaz ve ince diş.";

// Whether u and v are principal axes of the bolts at konumlar: their product of inertia about the
// group's centre is zero (to rounding).
bool asal_eksenler(const std::vector<civata::Cift>& konumlar) {
  // The centre is the plain mean of the positions, each bolt weighing the same.
  double cu = 0.0, cv = 0.0;
  for (const civata::Cift& k : konumlar) {
    cu += k[0];
    cv += k[1];
  }
  // At least 1, so an empty list does not divide by zero; all sums then stay 0 and the axes count
  // as principal.
  const double n = std::max<double>(1.0, static_cast<double>(konumlar.size()));
  cu /= n;
  cv /= n;
  double Iu = 0.0, Iv = 0.0, Iuv = 0.0;
  for (const civata::Cift& k : konumlar) {
    Iu += (k[1] - cv) * (k[1] - cv);
    Iv += (k[0] - cu) * (k[0] - cu);
    Iuv += (k[0] - cu) * (k[1] - cv);
  }
  // The limit is relative to the group's size. Bolts at (±50, ±30) give Iuv = 0 and pass; two
  // bolts at (0, 0) and (10, 10) give Iu = Iv = Iuv = 50 and fail. The equality lets a single bolt
  // pass, where both sides are 0.
  return std::fabs(Iuv) <= 1e-12 * (Iu + Iv);
}

// Whole number with '.' between thousands; "—" when not finite.
std::string bin(double x) { return std::isfinite(x) ? metin::bin_ayrac(x) : "—"; }

// Works byte by byte, turning "m12" into "M12". The cast is needed because toupper is undefined
// for negative char values.
std::string buyuk_harf(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Throws when the key is missing, so an incomplete torque row stops the report instead of leaving
// a gap in it.
double satir_sayisi(const json::Nesne& r, std::string_view k) {
  const json::Deger* d = r.bul(k);
  if (!d) throw std::invalid_argument("Tork tablosu satırında '" + std::string(k) + "' yok.");
  return d->sayi();
}

// Gives one of three texts: no preload, a preload credited to the torque table with its friction,
// head type and torque, or an entered one.
std::string on_yuk_metni(const civata::Baglanti& b) {
  if (!b.on_yuk) return "yok (ön yüksüz bağlantı)";
  const bool satir = b.tork && !b.tork->empty();
  // The table is credited only if the preload in use is still the row's own, within half a newton:
  // against 25000 in the row, 25000.3 is the table's value and 25001 an entered one.
  if (satir && std::fabs(*b.on_yuk - satir_sayisi(*b.tork, "FM_N")) < 0.5) {
    // The head type may be absent or not a text; bas_adi then gets an empty string, while the
    // numeric keys are required.
    const json::Deger* bas = b.tork->bul("bas");
    const std::string bas_metni = bas && bas->metin_mi() ? bas->metin() : "";
    return bin(*b.on_yuk) + " N — ORVIK TAVREL sıkma tablosundan (μ " + sayi(satir_sayisi(*b.tork, "muG"), 2) + ", " +
           std::string(civata::bas_adi(bas_metni)) + "); sıkma torku M_A " + sayi(satir_sayisi(*b.tork, "MA_Nm"), 1) +
           " N·m";
  }
  return bin(*b.on_yuk) + " N (girilen)";
}

// Writes the sections top to bottom in one pass. The strengths and utilisations come ready in s;
// here they are formatted and their units changed, and only the bolt group's axes are examined
// anew.
int govde(const civata::Sonuc& s, const std::filesystem::path& yol, const Satirlar& yuk_kaynagi) {
  const civata::Baglanti& b = s.baglanti;
  // Tells whether a torque table row was used; the source named beside the stress area and the
  // yield strength depends on it.
  const bool satir = b.tork && !b.tork->empty();
  Yazici w(yol, std::string(AD) + " — Cıvata bağlantısı raporu");
  int no = 1;
  // Numbers follow the order of the calls, so moving or adding a section renumbers those after it.
  auto baslik = [&](const std::string& ad) { w.baslik(std::to_string(no++) + ". " + ad); };

  w.kunye_blogu(std::string(AD) + " — Cıvata bağlantısı",
                std::to_string(s.civatalar.size()) + " × " + buyuk_harf(b.boyut) + " " + b.sinif);

  baslik("Yöntem");
  w.paragraf(std::string(civata::KAYNAK) + ".", 9);
  // The bending formula printed has to suit this bolt layout: the short form holds only for
  // principal axes, the long one for any.
  w.paragraf(
      std::string(YONTEM_NOTU_BASI) + (asal_eksenler(b.konumlar) ? EGILME_ASAL : EGILME_GENEL) + YONTEM_NOTU_SONU, 8,
      GRI);

  baslik("Cıvata");
  // A cleaned copy for alfa_v below: " 10,9" becomes "10.9". The tables go on printing the class
  // as it was entered.
  std::string sinif = metin::strip(b.sinif);
  std::replace(sinif.begin(), sinif.end(), ',', '.');
  // Without μ, the friction row says that the slip checks are absent instead of showing a number.
  w.tablo({
      {"Cıvata", buyuk_harf(b.boyut) + " × " + sayi(s.P, 2) + " (iri diş), özellik sınıfı " + b.sinif},
      {"Gerilme alanı A_s", sayi(s.A_s, 1) + " mm²" + (satir ? " (ORVIK TAVREL tablosu)" : " (ISO 898-1 formülü)")},
      {"Kesme kesiti A", sayi(s.A_kesme, 1) + " mm² — " +
                             (b.kesme_disli ? "dişli kısımda (A_s)" : "gövdede (π d² / 4)") + ", cıvata başına " +
                             std::to_string(b.kesme_duzlemi) + " kesme düzlemi"},
      {"Çekme dayanımı f_ub / akma f_yb", sayi(s.f_ub, 0) + " / " + sayi(s.f_yb, 0) + " MPa" +
                                              (satir ? " (akma: ORVIK TAVREL tablosu, ISO 898-1 alt sınırı)" : "")},
      {"Kısmi güvenlik katsayıları", "γ_M2 " + sayi(b.gamma_M2, 2) + ", γ_M3 " + sayi(b.gamma_M3, 2)},
      {"Ön yük F_V", on_yuk_metni(b)},
      {"Ara yüz sürtünmesi μ",
       b.mu ? sayi(*b.mu, 2) + ", " + std::to_string(b.surtunme_yuzeyi) + " kayma yüzeyi, k_s " + sayi(b.k_s, 2)
            : "verilmedi (kayma kanıtları yok)"},
  });

  baslik("Yükler");
  // Forces are printed in newtons as held, while moments are divided by 1000 to give N·m: 12500 is
  // shown as 12.5 N·m, to two decimals.
  Satirlar yukler{
      {"Eksenel F_A", sayi(b.F_A, 1) + " N (+ çekme)"},
      {"Kesme F_Q (u; v)", "(" + sayi(b.F_Q[0], 1) + "; " + sayi(b.F_Q[1], 1) + ") N"},
      {"Burulma M_t", sayi(b.M_t / 1000.0, 2) + " N·m"},
      {"Eğilme M_u / M_v", sayi(b.M_u / 1000.0, 2) + " / " + sayi(b.M_v / 1000.0, 2) + " N·m"},
  };
  // The caller's rows go at the end of the load table; with none, a single row says the loads were
  // entered by hand.
  if (yuk_kaynagi.empty())
    yukler.emplace_back("Yükün kaynağı", "elle girildi");
  else
    yukler.insert(yukler.end(), yuk_kaynagi.begin(), yuk_kaynagi.end());
  w.tablo(yukler);

  baslik("Dirençler (cıvata başına)");
  // Resistances are held in newtons and shown in kN, so 84300 is printed as 84.3 kN, to two
  // decimals.
  w.tablo({
      {"Çekme direnci F_t,Rd", sayi(s.F_t_Rd / 1000.0, 2) + " kN"},
      {"Kesme direnci F_v,Rd", sayi(s.F_v_Rd / 1000.0, 2) + " kN (α_v " + sayi(civata::alfa_v(sinif), 1) + ")"},
      {"Ön germe kuvveti F_p,C", sayi(s.F_p_C / 1000.0, 2) + " kN"},
  });

  baslik("Cıvata başına sonuç");
  Satirlar civatalar;
  // One row per bolt, with the position in the label. Its utilisations are joined with "; ", the
  // separator being left out before the first one.
  for (const civata::CivataSonuc& c : s.civatalar) {
    std::string oranlar;
    for (const auto& [k, o] : c.kullanim)
      oranlar += (oranlar.empty() ? "" : "; ") + std::string(civata::kanit_adi(k)) + " " + metin::sayi_oran(o, 2);
    // Forces go through bin, so a value that is not finite prints as a dash.
    civatalar.emplace_back(
        "Cıvata " + std::to_string(c.no) + " (u " + sayi(c.konum[0], 1) + "; v " + sayi(c.konum[1], 1) + " mm)",
        "eksenel " + bin(c.F_A) + " N, kesme " + bin(c.F_Q) + " N — kullanım oranları: " + oranlar);
  }
  w.tablo(civatalar, 0.3);

  const civata::Belirleyici bl = s.belirleyici();
  baslik("Karar");
  // The verdict compares the ratio itself, not its two-decimal text: exactly 1.0 passes and 1.004
  // does not.
  w.tablo({
      {"Belirleyici", "cıvata " + std::to_string(bl.no) + ", " + std::string(civata::kanit_adi(bl.kanit))},
      {"Kullanım oranı",
       metin::sayi_oran(bl.oran, 2) + " — " + (bl.oran > 1.0 ? "SAĞLANMIYOR (> 1)" : "sağlanıyor (≤ 1)")},
  });

  baslik("Uyarılar");
  // With no warnings the section still holds the fixed note that follows.
  for (const std::string& u : s.uyarilar) w.paragraf("• " + u, 9, UYARI_RENGI);
  w.paragraf(hesap::UYARI_YARDIMCI, 8, GRI);
  // Closes the document before the page count is read from the writer.
  w.bitir();
  return w.sayfa;
}

}  // namespace

// The Qt application has to be there before anything is painted. The locale guard is a named local
// so that it lasts through govde and is undone on return and on an exception alike; as an unnamed
// temporary it would end before the painting began.
int civata_yaz(const civata::Sonuc& s, const std::filesystem::path& yol, const Satirlar& yuk_kaynagi) {
  uygulama();
  YerelKoruma yerel;
  return govde(s, yol, yuk_kaynagi);
}

}  // namespace kmq::rapor
