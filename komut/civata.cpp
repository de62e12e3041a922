// The civata sub-command: static check of a bolted joint, loads given or taken from a stored
// assembly result, and its report on request.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/hesap/civata.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/kayit.h"
#include "kmq/rapor/civata_raporu.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/json.h"
#include "kmq/temel/metin.h"
#include "komut/komutlar.h"
#include "komut/konsol.h"

namespace orvik_merivo {

namespace {

using kmq::metin::bin_ayrac;
using kmq::metin::sayi;

// The stored-assembly source of bolt loads: positions from the hole faces, the load that the
// cluster passes through the bonds of the stored assembly result.
struct CivataVelk {
  // Bolt positions in the plane of the joint, with the second coordinate negated when yuk.cevrildi
  // is set.
  std::vector<kmq::civata::Cift> konumlar;
  kmq::civata::AraYuzYuku yuk;
  // Label and text pairs on where the load came from, passed on to the report.
  std::vector<std::pair<std::string, std::string>> satirlar;
};

// Checks the options, opens the stored result, reads its STEP part and rebuilds the result on
// those solids. The hole faces then give the frame in which the load of the cluster is summed.
// Both the positions and the load are returned, because they are only valid together, and the load
// is also printed. Refusals are thrown as CivataHatasi.
CivataVelk civata_velk(const CivataSecenekleri& a) {
  const auto velk = a.velk;
  const auto delik = a.delik;
  const auto kume = a.kume;
  // The caller enters when any one of the three is given, so an incomplete set is refused here. An
  // empty value counts as not given.
  if (!velk || velk->empty() || !delik || delik->empty() || !kume || kume->empty())
    throw kmq::CivataHatasi(
        "Ara yüz yükü için üçü birlikte verilir: --velk (montaj hesap dosyası), --delik (cıvata "
        "delikleri, katı.yüz), --kume (dışarıdan tutulan taraf, katı numaraları).");
  const auto kesme = a.kesme;
  const auto egilme = a.egilme;
  // Only values are compared, so a load given explicitly as 0 passes like one left out.
  if (!a.konum.empty() || a.eksenel != 0.0 || kesme[0] != 0.0 || kesme[1] != 0.0 || a.burulma != 0.0 ||
      egilme[0] != 0.0 || egilme[1] != 0.0)
    throw kmq::CivataHatasi(
        "--velk ile konumlar deliklerden, yük hesap dosyasından alınır: --konum / --eksenel / "
        "--kesme / --burulma / --egilme verilmez.");
  // Every face must name its solid, because y.kati is dereferenced without a test when the pairs
  // are built below.
  for (const YuzSimgesi& y : *delik)
    if (!y.cift())
      throw kmq::CivataHatasi("Montajda delikleri katı.yüz biçiminde verin (ör. 2.7 = katı 2'nin 7. yüzü).");
  namespace hd = kmq::hesap_dosyasi;
  // Declared outside the try block because the frame and the load are computed from them after it.
  std::vector<kmq::ag::Kati> katilar;
  kmq::hesap::Sonuc r;
  try {
    hd::Acilan h = hd::ac(*velk, false);
    const kmq::json::Deger* sonuc = h.bilgi.bul("sonuc");
    // The type is tested before the key is looked up, so a "sonuc" that is not an object counts as
    // having no assembly result.
    const bool montajli = sonuc ? (sonuc->nesne_mi() && sonuc->bul("montaj")) : false;
    if (!montajli)
      throw kmq::CivataHatasi(
          "Hesap dosyasında montaj sonucu yok: ara yüz yükü birden çok katılı hesaptan alınır (önce "
          "hesaplayıp kaydedin).");
    if (!h.step_bulundu) {
      // The name only serves the message; if the record lacks it or holds another type, the
      // message ends without a name.
      std::string ad;
      if (const kmq::json::Deger* st = h.bilgi.bul("step"); st && st->nesne_mi())
        if (const kmq::json::Deger* d = st->bul("ad"); d && d->metin_mi()) ad = d->metin();
      throw kmq::CivataHatasi("Hesap dosyasının parçası (STEP) bulunamadı: " + ad);
    }
    // The stored part is an input too: the report goes over neither file.
    if (const auto pdf = a.pdf; pdf && !pdf->empty())
      rapor_yeri_denetle(*pdf, {}, {{*velk, "hesap dosyası"}, {h.kurgu.step, "STEP parçası"}});
    // The solids read from the STEP file are checked against the stored geometry and setup before
    // the result is built on them. Solid and face numbers given by the user would mean nothing on
    // a different part.
    katilar = step_oku(h.kurgu.step);
    h.geometri_denetle(&katilar);
    hd::kurgu_denetle(h, katilar);
    r = hd::sonuc_kur(h, std::nullopt, std::nullopt, &katilar);
  } catch (const kmq::HesapDosyasiHatasi& e) {
    // The text is kept and only the type changes, so callers meet the same error type as for the
    // other refusals here.
    throw kmq::CivataHatasi(e.what());
  }
  std::vector<std::pair<int64_t, int64_t>> yuzler;
  for (const YuzSimgesi& y : *delik) yuzler.emplace_back(*y.kati, y.yuz);
  const kmq::civata::Cerceve c = kmq::civata::delik_cercevesi(katilar, yuzler);
  // Faces that are no cylinder are left out with a warning, so there can be fewer bolts than faces
  // given.
  for (const auto& [k, y] : c.atlanan)
    cikti("UYARI: katı " + std::to_string(k) + " yüz " + std::to_string(y) + " silindir değil: delik sayılmadı.");
  CivataVelk v;
  v.yuk = kmq::civata::ara_yuz_bileskesi(r, *kume, c.merkez, c.normal, c.u);
  // With cevrildi set, (40; 25) becomes (40; -25). Using the unchanged positions would mix two
  // orientations of the plane in one calculation.
  for (const kmq::civata::Cift& k : c.konumlar)
    v.konumlar.push_back(v.yuk.cevrildi ? kmq::civata::Cift{k[0], -k[1]} : k);
  const std::string ad = std::filesystem::path(*velk).filename().string();
  // A value that rounds to zero is written without its sign.
  auto s0 = [](double x, int basamak) {
    std::string t = sayi(x, basamak);
    // The sign goes only when nothing but zeros and the comma follows: "-0,000" becomes "0,000",
    // while "-0,012" is kept.
    if (t.starts_with('-') && t.find_first_not_of("-0,") == std::string::npos) t.erase(0, 1);
    return t;
  };
  auto ucl = [&](const kmq::civata::Vek3& x) {
    return "(" + s0(x[0], 3) + "; " + s0(x[1], 3) + "; " + s0(x[2], 3) + ")";
  };
  std::string kume_metni;
  for (size_t i = 0; i < kume->size(); ++i) kume_metni += (i ? ", " : "") + std::to_string((*kume)[i]);
  cikti("Ara yüz yükü (montaj hesabından, " + ad + "; küme " + kume_metni + "): eksen " + ucl(v.yuk.normal) +
        ", merkez (ara yüzde) " + ucl(v.yuk.merkez) + " mm, u " + ucl(v.yuk.u));
  // Forces are in N and moments in N·mm; dividing by 1000 is for display in N·m only.
  cikti("  F_A " + s0(v.yuk.F_A, 1) + " N (+ çekme), F_Q (" + s0(v.yuk.F_Q[0], 1) + "; " + s0(v.yuk.F_Q[1], 1) +
        ") N, M_t " + s0(v.yuk.M_t / 1000.0, 2) + " N·m, M_u " + s0(v.yuk.M_u / 1000.0, 2) + " N·m, M_v " +
        s0(v.yuk.M_v / 1000.0, 2) + " N·m");
  v.satirlar = kmq::civata::yuk_kaynagi_satirlari(ad, *kume, v.yuk);
  return v;
}

}  // namespace

// Collects the joint from the options, replaces positions and loads when a stored assembly is
// named, then calculates, prints and, if asked, writes the report. The report's place is checked
// before any work, and the report itself is written last, so the results are already on the
// console if writing fails.
void civata_komutu(const CivataSecenekleri& a) {
  namespace cv = kmq::civata;
  const auto pdf = a.pdf;
  const bool raporlu = pdf && !pdf->empty();
  std::vector<Okunan> okunanlar;
  if (const auto velk = a.velk; velk && !velk->empty()) okunanlar.push_back({*velk, "hesap dosyası"});
  // Only the result file is known at this point. The path of its STEP part is learned on opening
  // it, so civata_velk checks the report's place again with both.
  if (raporlu) rapor_yeri_denetle(*pdf, {}, okunanlar);
  const std::string boyut = a.boyut;
  const std::string sinif = a.sinif;

  std::optional<kmq::json::Nesne> satir;
  if (const auto tork = a.tork; tork && !tork->empty()) {
    std::string t = *tork;
    // A decimal comma is accepted: "0,12:alti_kose" splits into "0.12" and "alti_kose". Both
    // "0,12" and "0,12:" fall back to alti_kose.
    std::replace(t.begin(), t.end(), ',', '.');
    const size_t iki_nokta = t.find(':');
    const std::string mu_metni = t.substr(0, iki_nokta);
    std::string bas = iki_nokta == std::string::npos ? "" : t.substr(iki_nokta + 1);
    if (bas.empty()) bas = "alti_kose";
    double mu = 0.0;
    try {
      mu = kmq::metin::sayiya(mu_metni);
    } catch (const std::invalid_argument&) {
      // Quotes the option as typed, with its comma, rather than the converted copy.
      throw cv::CivataHatasi("Sürtünme katsayısı okunamadı: '" + tork->substr(0, tork->find(':')) + "'");
    }
    satir = cv::tork_satiri(boyut, sinif, mu, bas);
    cikti("Ön yük tablodan (ORVIK TAVREL, μ " + mu_metni + ", " + std::string(cv::bas_adi(bas)) + "): F_M " +
          bin_ayrac(satir->bul("FM_N")->sayi()) + " N, sıkma torku M_A " + sayi(satir->bul("MA_Nm")->sayi(), 1) +
          " N·m");
  }

  cv::Baglanti b;
  b.boyut = boyut;
  b.sinif = sinif;
  // Each position must hold at least two numbers; they are indexed without a test.
  for (const std::vector<double>& k : a.konum) b.konumlar.push_back({k[0], k[1]});
  const auto kesme = a.kesme;
  const auto egilme = a.egilme;
  b.F_A = a.eksenel;
  b.F_Q = {kesme[0], kesme[1]};
  // Moments are given in N·m and calculated in N·mm, so 12.5 becomes 12500. Those from a stored
  // assembly are already in N·mm and are copied below without the factor.
  b.M_t = a.burulma * 1000.0;
  b.M_u = egilme[0] * 1000.0;
  b.M_v = egilme[1] * 1000.0;
  std::vector<std::pair<std::string, std::string>> kaynak;
  const auto velk = a.velk;
  const auto delik = a.delik;
  const auto kume = a.kume;
  // One of the three is enough to enter, so that an incomplete set is refused instead of being
  // silently ignored. civata_velk has refused nonzero loads and positions from the options, so the
  // assignments below overwrite nothing the user gave.
  if ((velk && !velk->empty()) || (delik && !delik->empty()) || (kume && !kume->empty())) {
    CivataVelk v = civata_velk(a);
    b.konumlar = v.konumlar;
    b.F_A = v.yuk.F_A;
    b.F_Q = v.yuk.F_Q;
    b.M_t = v.yuk.M_t;
    b.M_u = v.yuk.M_u;
    b.M_v = v.yuk.M_v;
    kaynak = v.satirlar;
  }
  // Stays absent without --tork, when no table row was looked up.
  b.tork = satir;
  // The option names the shank, the field the thread, hence the negation: shear is taken in the
  // threaded section unless the shank is asked for.
  b.kesme_disli = !a.kesme_govde;
  b.kesme_duzlemi = a.kesme_duzlemi;
  b.on_yuk = a.on_yuk;
  b.mu = a.mu;
  b.surtunme_yuzeyi = a.surtunme_yuzeyi;
  b.gamma_M2 = a.gamma_m2;
  b.gamma_M3 = a.gamma_m3;

  const cv::Sonuc s = cv::hesapla(b);
  // Capitals are for display only; the calculation and the torque table received the size as
  // typed.
  std::string buyuk = boyut;
  for (char& c : buyuk) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  cikti("Cıvata " + buyuk + " × " + sayi(s.P, 2) + ", sınıf " + sinif + " (" + std::string(cv::KAYNAK) + "): A_s " +
        sayi(s.A_s, 1) + " mm², f_ub " + sayi(s.f_ub, 0) + " / f_yb " + sayi(s.f_yb, 0) + " MPa; F_t,Rd " +
        sayi(s.F_t_Rd / 1000.0, 2) + " kN, F_v,Rd " + sayi(s.F_v_Rd / 1000.0, 2) + " kN (" +
        (s.baglanti.kesme_disli ? "dişli kesit" : "gövde") + "), F_p,C " + sayi(s.F_p_C / 1000.0, 2) + " kN");
  for (const cv::CivataSonuc& c : s.civatalar) {
    const auto [kanit, oran] = c.en_buyuk();
    cikti("Cıvata " + std::to_string(c.no) + " (" + sayi(c.konum[0], 1) + "; " + sayi(c.konum[1], 1) + "): eksenel " +
          bin_ayrac(c.F_A) + " N, kesme " + bin_ayrac(c.F_Q) + " N — en büyük kullanım " +
          kmq::metin::sayi_oran(oran, 2) + " (" + std::string(cv::kanit_adi(kanit)) + ")");
  }
  const cv::Belirleyici bl = s.belirleyici();
  // A ratio of exactly 1 passes. A failed check is a result, not an error: the warnings and the
  // report still follow.
  cikti("Karar: cıvata " + std::to_string(bl.no) + ", " + std::string(cv::kanit_adi(bl.kanit)) + " kullanım oranı " +
        kmq::metin::sayi_oran(bl.oran, 2) + " — " + (bl.oran > 1.0 ? "SAĞLANMIYOR (> 1)" : "sağlanıyor (≤ 1)"));
  for (const std::string& u : s.uyarilar) cikti("UYARI: " + u);
  if (raporlu) {
    // Dereferencing pdf relies on raporlu, which is true only for a path that is present and not
    // empty. kaynak is empty when the loads came from the options.
    const int sayfa = rapor_yaz([&] { return kmq::rapor::civata_yaz(s, *pdf, kaynak); });
    cikti("Rapor: " + *pdf + " (" + std::to_string(sayfa) + " sayfa)");
  }
}

}  // namespace orvik_merivo
