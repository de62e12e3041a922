// What the report files share beyond their contracts (sayfa.h, hesap_raporu.h, hareket_raporu.h),
// and what their tests reach: the maps' scale and captions, the texts and tables of the
// calculation report's sections, the motion report's value texts, surfaces and section rows.
// Pure functions of their arguments except yuzey_listesi (the mesher); callable from any thread.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/hareket/sonuc.h"
#include "kmq/hesap/kayit.h"
#include "kmq/hesap/kaynak.h"
#include "kmq/montaj/kayit.h"
#include "kmq/rapor/hareket_raporu.h"
#include "kmq/rapor/hesap_raporu.h"
#include "kmq/rapor/sayfa.h"
#include "kmq/temel/json.h"

namespace kmq::rapor {

// ---------------------------------------------------------------- maps (sayfa.cpp)

// Scale tops, marks and captions of the maps.
std::vector<std::string> olcek_etiketleri(double tepe, int basamak, bool tasan);
struct HaritaAyari {
  double tepe = 0.0;
  bool tasan = false;
  std::string altyazi;
};
HaritaAyari gerilme_ayari(const hesap::Sonuc& r);
HaritaAyari yorulma_ayari(const hesap::Sonuc& r, const YorulmaGosterimi& g);
struct SekilAyari {
  double kat;   // magnification of the displacements
  Gorus gorus;  // chosen view
  std::string altyazi;
};
SekilAyari sekil_ayari(const hesap::Sonuc& r);

// ---------------------------------------------------------------- calculation report (hesap_raporu.cpp)

// ---- texts of the sections
// Signed percentage of a value that already is a percentage: "−%0,24" (U+2212), "+%1,50", "%0,00". (_yuzde)
std::string yuzde_metni(double x, int basamak = 2);
// Box dimensions of a solid: "120,0 × 40,0 × 8,5 mm". (_kutu_metni)
std::string kutu_metni(const ag::Kati& k);
// Refined faces of a mesh, ascending face numbers. (_incelen_yuzler)
std::string incelen_yuzler(const ag::YuzHedefleri& inceltme);
// Projection report of a mesh (absent: not snapped). (_izdusum_satiri)
std::string izdusum_satiri(const std::optional<ag::IzdusumRaporu>& izdusum);
// Fingerprint row of a mesh with its mesh file name or the not-saved note. (_parmak_izi_satiri)
Satir parmak_izi_satiri(const hesap::Girdi& g, const ag::Ag& ag);
// One face: "yüz 3: düzlem, alan 1250,0 mm², merkez (10,0; 5,0; 0,0) mm". (_yuz_satiri)
std::string yuz_satiri(const ag::Kati& k, int64_t no);
// Six rows of one material. (_malzeme_satirlari)
Satirlar malzeme_satirlari(const malzeme::Malzeme& m);
// One bonded pair of an assembly: ("Katı 3 – katı 1", "iç içe: …" or "değen: …"). (_bag_satiri)
Satir baglanti_satiri(const montaj::Bilgi& b, const montaj::BagOzeti& bg);
// Equilibrium error in exponent form: "3,2e-07", "0,0e+00".
std::string denge_metni(double x);

// ---- fatigue section
// One line of a hot-spot convergence record ("yapılmadı: …" when it holds "yapilmadi"). (_yakinsama_metni)
std::string yakinsama_metni(const json::Nesne& k);
// Settings table and proof table of the fatigue section; r.yorulma must hold a deciding point.
Satirlar yorulma_ayar_satirlari(const hesap::Sonuc& r);
Satirlar yorulma_kanit_satirlari(const hesap::Sonuc& r);

// ---- weld seam section
// Name of a seam: its own, else "dikiş katı 4 yüz 2, levha katı 1 yüz 5" in an assembly, else
// "dikiş yüzü 7, levha yüzü 9".
std::string kaynak_adi(const hesap::Sonuc& r, const kaynak::DikisSonuc& d);
// The table of one seam at its deciding point (rows 1 to 4 and "Sonuç" without one).
Satirlar kaynak_satirlari(const hesap::Sonuc& r, const kaynak::DikisSonuc& d);

}  // namespace kmq::rapor

namespace kmq::hareket_raporu {

// ---------------------------------------------------------------- motion report (hareket_raporu.cpp)

// ---- value texts
// sayi with b decimals; "belirsiz" for NaN or an infinity. (_deger)
std::string ondalik_yazi(double x, int b = 1);
// "(x; y; z)" with ondalik_yazi per component; a component within 1e-9 of the largest one's size is 0. (_vektor_metni)
std::string vektor_yazisi(const std::vector<double>& v, int b = 1);

// ---- mechanism pictures (surfaces: hareket_yuzeyleri.cpp)
// Triangulates every solid of r once (angular deflection 0.35 rad). AgHatasi from the mesher. (_yuzeyler)
Yuzeyler yuzey_listesi(const hareket::Sonuc& r);
// The layers of one picture at step s (grey non-moving solids, then one coloured layer).
std::vector<rapor::Katman> katmanlar(const hareket::Sonuc& r, const Yuzeyler& yuzeyler, int64_t s);
// The second pictured step and its label word.
std::pair<int64_t, std::string> ikinci_adim(const hareket::Sonuc& r);

// ---- section rows
// Rows of the sections "Hesap", "Gövdeler", "Mafsallar ve motorlar" and "Sonuçlar".
Satirlar hesap_satirlari(const hareket::Sonuc& r);
Satirlar govde_satirlari(const hareket::Sonuc& r);
Satirlar mafsal_satirlari(const hareket::Sonuc& r);
Satirlar sonuc_satirlari(const hareket::Sonuc& r);
// Rows and the mode-change paragraph (empty when there is none) of the friction section.
Satirlar surtunme_satirlari(const hareket::Sonuc& r);
std::string kip_paragrafi(const hareket::Sonuc& r);
// The timing paragraph "Süreler: …".
std::string sure_paragrafi(const hareket::Sonuc& r);

}  // namespace kmq::hareket_raporu
