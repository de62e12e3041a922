// Main window, the result operations (the page itself: sonuc_sayfasi.cpp): the summary, colour
// maps, picked values and the way back to the model view. Everything here runs on the GUI thread.
#include "kmq/pencere/pencere.h"

#include <QApplication>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "kmq/hesap/kaynak.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/montaj/kayit.h"
#include "kmq/pencere/pencere_ic.h"
#include "kmq/pencere/renk_olcegi.h"
#include "kmq/rapor/sayfa.h"
#include "kmq/temel/metin.h"

namespace fs = std::filesystem;

namespace kmq::pencere {

namespace {

using metin::bin_ayrac;
using metin::sayi;
using metin::yuzde;

}  // namespace

// ---------------------------------------------------------------- the page's signals

void AnaPencere::sonuc_sayfasi_bagla() {
  // Each slot runs inside koru because the operations can throw, as sonucu_ciz does for a mode
  // that does not exist, and an exception must not pass through Qt's signal delivery.
  connect(sonuc_sayfasi_, &SonucSayfasi::ciz_istendi, this, [this] { koru("sonucu_ciz", [&] { sonucu_ciz(); }); });
  connect(sonuc_sayfasi_, &SonucSayfasi::model_istendi, this, [this] { koru("model_kipi", [&] { model_kipi(); }); });
  connect(sonuc_sayfasi_, &SonucSayfasi::pdf_istendi, this,
          [this] { koru("pdf_kaydet_sor", [&] { pdf_kaydet_sor(); }); });
}

// ---------------------------------------------------------------- the window's result operations

void AnaPencere::_sonucu_yukle(SonucPtr r) {
  // r must not be null, as it is dereferenced just below. The page is set up before sonucu_ciz,
  // which asks it what to show.
  sonuc = std::move(r);
  // The picked point holds node numbers of the previous mesh, which mean nothing in the new one.
  tiklanan.reset();
  const hesap::Sonuc& s = *sonuc;
  sonuc_sayfasi_->sonucu_kur(s);
  sonuc_sayfasi_->ozet_yaz(_ozet(s));
  _durum_guncelle();
  sekmeler_->setCurrentIndex(1);
  sonucu_ciz(true);
}

// Builds the summary as a list of lines and joins them at the end. Stresses, safety, displacement
// and mesh size are written for every result; the other blocks appear only when the result carries
// their data. Everything comes from r except the transfer block, which reads the window's aktarim.
std::string AnaPencere::_ozet(const hesap::Sonuc& r) {
  std::vector<std::string> s;
  const montaj::Bilgi* b = r.montaj.get();
  const std::string ayrilan = r.ayrilan_ad();
  s.push_back("En büyük eşdeğer gerilme " + metin::sayi_gorunur(r.vm_max(), 1) + " MPa (" + ayrilan + " dışında " +
              metin::sayi_gorunur(r.vm_max_mesnet_disi(), 1) + " MPa)");
  std::string e = "Akmaya karşı emniyet " + sayi(r.emniyet_akma(), 2) + " (" + ayrilan + " dışında " +
                  sayi(r.emniyet_akma_disi(), 2) + ") · kopmaya karşı " + sayi(r.emniyet_kopma(), 2);
  if (b != nullptr) e += " — katı başına kendi malzemesiyle, en küçüğü";
  s.push_back(e);
  s.push_back("En büyük yer değiştirme " + metin::sayi_gorunur(r.u_max(), 4) + " mm");
  std::string a = "Ağ " + bin_ayrac(static_cast<double>(r.ag.tet10.rows())) + " eleman, " +
                  bin_ayrac(static_cast<double>(r.ag.sd())) + " serbestlik derecesi";
  if (b != nullptr) a += " (" + std::to_string(b->katilar.size()) + " katı)";
  s.push_back(a);
  if (r.frekanslar.size() > 0) {
    std::string f = "Doğal frekanslar: ";
    for (Eigen::Index i = 0; i < r.frekanslar.size(); ++i) f += (i ? ", " : "") + sayi(r.frekanslar[i], 1);
    s.push_back(f + " Hz");
  }
  if (r.burkulma && r.burkulma->size() > 0) {
    const Vektor& l = *r.burkulma;
    // The magnitude of the resultant load turns the lowest factor into a force: a factor of 2.5 on
    // 4000 N reads as about 10000 N.
    const double F = r.toplam_yuk.norm();
    std::string t = "Burkulma yük katsayısı " + sayi(l[0], 2) + " — yükler bu katına çıkınca burkulur (≈ " +
                    bin_ayrac(std::nearbyint(l[0] * F)) + " N)";
    if (l.size() >= 2) {
      t += "; öbür kipler ";
      for (Eigen::Index i = 1; i < l.size(); ++i) t += (i > 1 ? ", " : "") + sayi(l[i], 2);
    }
    s.push_back(t);
  }
  if (b != nullptr) {
    int64_t degen = 0, ic = 0;
    double alan = 0.0;
    for (const auto& bag : b->baglar) {
      (bag.ic_ice ? ic : degen) += 1;
      // Touching and nested bonds are counted apart but share one area sum.
      alan += bag.bagli_alan_mm2;
    }
    s.push_back("Montaj: " + b->katilar_metni() + ", " + std::to_string(degen) + " değen bağ, " + std::to_string(ic) +
                " iç içe bağ; bağlı alan " + sayi(alan, 1) + " mm² (yapışık bağ)");
    for (const hesap::KatiOzeti& k : r.kati_ozetleri())
      s.push_back("  Katı " + std::to_string(k.no) + " (" + k.malzeme.ad + "): σ " + metin::sayi_gorunur(k.vm_max, 1) +
                  " MPa, dışında " + metin::sayi_gorunur(k.vm_disi, 1) + " MPa; emniyet " + sayi(k.emniyet_akma, 2) +
                  " (dışında " + sayi(k.emniyet_akma_disi, 2) + ")");
  }
  if (r.yorulma && r.yorulma->en_buyuk) {
    const yorulma::Sonuc& y = *r.yorulma;
    const yorulma::Nokta& P = *y.en_buyuk;
    // Without a point outside the supports, D falls back to the overall largest. The stress,
    // strength and j printed below belong to D, while the verdict comes from karar(); a ratio of
    // exactly 1.0 still passes.
    const yorulma::Nokta& D = y.en_buyuk_disi ? *y.en_buyuk_disi : P;
    s.push_back("Yorulma (FKM yöntemine dayalı yaklaşık): kullanım oranı " + metin::sayi_oran(P.a, 2) + " (" + ayrilan +
                " dışında " + metin::sayi_oran(D.a, 2) + ") — " + (y.karar() > 1.0 ? "SAĞLANMIYOR" : "sağlanıyor") +
                "; σ_a " + sayi(D.sa, 1) + " MPa, dayanım " + sayi(D.sBK, 1) + " MPa, j " + sayi(D.j, 2));
    if (y.yakinsama && !y.yakinsama->empty()) {
      const json::Deger* a1 = y.yakinsama->bul("a1");
      const json::Deger* fark = y.yakinsama->bul("fark");
      if (a1 != nullptr && fark != nullptr) {
        // The sign of the change does not matter: 0.04 counts as mesh-independent, while 0.08 and
        // -0.08 both count as mesh-dependent.
        const double f = fark->sayi();
        s.push_back("  Yakınsama: ince ağda " + metin::sayi_oran(a1->sayi(), 2) + " (" + yuzde(f) + ") — " +
                    (std::abs(f) <= 0.05 ? "ağdan bağımsız" : "AĞA BAĞLI, karar büyük değerle"));
      }
    }
    if (y.kaynak)
      for (size_t i = 0; i < y.kaynak->dikisler.size(); ++i) {
        const kaynak::DikisSonuc& d = y.kaynak->dikisler[i];
        std::string t = "Kaynak dikişi " + std::to_string(i + 1) + " (yüz " + std::to_string(d.dikis.dikis_yuz) +
                        " / " + std::to_string(d.dikis.levha_yuz) + ", sıcak nokta, yaklaşık): ";
        // k indexes the ratios and the hot-spot stresses alike. A seam without a largest value
        // still gets its line, so the numbering stays complete.
        if (const auto k = d.en_buyuk()) {
          const double a = d.a[*k];
          t += "kullanım oranı " + metin::sayi_oran(a, 2) + " — " + (a > 1.0 ? "SAĞLANMIYOR" : "sağlanıyor") +
               "; σ_hs " + sayi(d.s_hs[*k], 1) + " MPa, FAT " + sayi(d.dikis.FAT, 0);
        } else {
          t += "okunamadı";
        }
        s.push_back(t);
      }
  }
  // The transferred reaction is compared only for a single-solid result of the very solid the
  // loads were transferred to; for another solid or an assembly the two reactions would not belong
  // together.
  if (aktarim && b == nullptr && r.girdi.kati_no == aktarim->kati) {
    const auto vektor = [](const auto& v) {
      return "(" + sayi(v[0], 1) + "; " + sayi(v[1], 1) + "; " + sayi(v[2], 1) + ")";
    };
    s.push_back("Hareketten aktarım (t = " + sayi(aktarim->an, 4) + " sn): sabit mafsal " +
                std::to_string(aktarim->sabit_mafsal) + " tepkisi hesapta " + vektor(r.tepki) +
                " N, hareket analizinde " + vektor(aktarim->beklenen_tepki) + " N");
    for (const std::string& u : aktarim->uyarilar) s.push_back("Aktarım: " + u);
  }
  for (const std::string& u : r.uyarilar) s.push_back("UYARI: " + u);
  std::string t;
  for (size_t i = 0; i < s.size(); ++i) t += (i ? "\n" : "") + s[i];
  return t;
}

// Draws the map chosen on the page: the branches pick the nodal values, the top of the scale, the
// node of the peak and the field that deforms the shape; the common part then scales, colours,
// marks and labels. Does nothing without a result.
void AnaPencere::sonucu_ciz(bool sigdir) {
  if (!sonuc) return;
  const hesap::Sonuc& r = *sonuc;
  // Showing the scale takes room from the 3D view. The pending layout events are run first, so
  // that the fit forced here uses the view's new size.
  if (!olcek_->isVisible()) {
    olcek_->show();
    QApplication::processEvents();
    sigdir = true;
  }
  const auto [tur, i] = sonuc_sayfasi_->gosterim();
  const bool montaj_var = r.montaj != nullptr;
  const double kosegen = _kosegen(r);
  // A copy, because the nodes are shifted below while the result must keep its undeformed
  // coordinates.
  Noktalar dugum = r.ag.dugum;
  bool tasan = false;
  const std::string disi = montaj_var ? " (mesnet ve bağ dışı)" : " (mesnet dışı)";
  const bool kip_turu = tur == "kip" || tur == "burk";
  Vektor deger;
  std::string baslik, birim;
  int basamak = 1;
  double ust = 1.0, kat = 0.0;
  int64_t tepe = 0;
  Noktalar kaynak;
  if (kip_turu) {
    // i is the column of the chosen mode; a missing set or a column out of range throws before
    // anything is drawn.
    const std::optional<hesap::Kipler>& K = tur == "kip" ? r.kipler : r.burkulma_kipleri;
    if (!K || i < 0 || i >= K->cols()) throw std::out_of_range("Kip yok.");
    const Eigen::Index n = dugum.rows();
    kaynak.resize(n, 3);
    // A mode column holds x, y, z node after node: node 4 has its components in rows 12 to 14.
    for (Eigen::Index d = 0; d < n; ++d)
      for (int j = 0; j < 3; ++j) kaynak(d, j) = (*K)(3 * d + j, i);
    deger = kaynak.rowwise().norm();
    baslik = tur == "kip" ? "Kip genliği (göreli)" : "Burkulma şekli (göreli)";
    basamak = 2;
    Eigen::Index m = 0;
    if (deger.size() > 0) deger.maxCoeff(&m);
    tepe = m;
    // ust stays 1 and kat is not divided by the largest amplitude, so both the colours and the
    // drawn size count on modes whose largest nodal amplitude is 1.
    kat = rapor::KIP_ORANI * kosegen;
  } else {
    kaynak = r.u;
    if (tur == "vm") {
      deger = r.vm;
      baslik = "Eşdeğer gerilme, MPa";
      birim = "MPa";
      // The scale ends at the largest value outside the supports only when the page asks for it
      // and such a node exists. With 100 MPa outside and 250 MPa at a support, ust is 100, the
      // support's t is 2.5 and the top label gets its "≥".
      tasan = sonuc_sayfasi_->olcek_disi() && r.vm_max_mesnet_disi_dugum().has_value();
      ust = tasan ? r.vm_max_mesnet_disi() : r.vm_max();
      tepe = tasan ? *r.vm_max_mesnet_disi_dugum() : r.vm_max_dugum();
      if (tasan) baslik += disi;
    } else if (tur == "yor" && r.yorulma && r.yorulma->en_buyuk) {
      deger = yorulma::gosterim_degeri(r);
      baslik = "Yorulma kullanım oranı";
      basamak = 2;
      // The same choice as for stress: without a point outside the supports the scale runs to the
      // overall largest ratio.
      tasan = sonuc_sayfasi_->olcek_disi() && r.yorulma->en_buyuk_disi.has_value();
      const yorulma::Nokta& p = tasan ? *r.yorulma->en_buyuk_disi : *r.yorulma->en_buyuk;
      ust = p.a;
      tepe = p.dugum;
      if (tasan) baslik += disi;
    } else {
      // Also reached by "yor" when the result has no largest fatigue point.
      deger = r.u.rowwise().norm();
      baslik = "Yer değiştirme, mm";
      basamak = 4;
      birim = "mm";
      ust = r.u_max();
      tepe = r.u_max_dugum();
    }
    // Scales the largest displacement to a fixed share of kosegen: with a share of 0.1, a kosegen
    // of 200 mm and u_max 0.5 mm, kat is 40 and the peak is drawn as 20 mm. The tiny lower bound
    // prevents division by zero when nothing moves.
    kat = SEKIL_ORANI * kosegen / std::max(r.u_max(), 1e-300);
  }
  // The shift needs one row per node; with another row count the shape stays undeformed.
  if (sonuc_sayfasi_->sekil() && kaynak.rows() == dugum.rows()) dugum = dugum + kat * kaynak;
  const double alt = 0.0;
  basamak = metin::basamak_gereken((ust - alt) / 5.0, basamak);  // a small map's labels still differ
  // Maps alt to 0 and ust to 1; the lower bound keeps an all-zero map at 0 instead of dividing by
  // zero.
  const Vektor t = (deger.array() - alt) / std::max(ust - alt, 1e-300);
  goruntu_->sonuc_goster(dugum, r.ag.sinir, r.ag.sinir_yuz, rapor::renkler(t), sigdir);
  olcek_->ayarla(alt, ust, baslik, basamak, tasan);
  // What _tik_yaz reads: the values and node positions exactly as drawn. It has to be replaced
  // before the picked point is written again below.
  son_gosterim = Gosterim{deger, dugum, basamak, birim};
  // The range check also covers an empty mesh, where tepe is 0 but there is no node 0.
  if (sonuc_sayfasi_->en_buyuk() && tepe >= 0 && tepe < dugum.rows()) {
    std::string m;
    if (kip_turu) {
      m = "En büyük genlik";
    } else {
      m = "En büyük";
      if (tasan) m += disi;
      m += " " + sayi(deger[tepe], basamak) + " " + birim;
    }
    if (montaj_var) m += " · katı " + std::to_string(_dugum_katisi(tepe));
    goruntu_->isaret("en_buyuk", dugum.row(tepe).transpose(), m, RENK_EN_BUYUK);
  }
  // The picked nodes outlive a change of map; only their value, unit and drawn position are read
  // anew.
  if (tiklanan) _tik_yaz();
  sekmeler_->setCurrentIndex(1);
  _durum_guncelle();
  std::string d = sonuc_sayfasi_->gosterim_adi();
  // For modes no magnification is given, since their amplitude is only relative.
  if (sonuc_sayfasi_->sekil() && !kip_turu) d += " · şekil değişimi " + rapor::kat_metni(kat) + " kat büyütülmüş";
  statusBar()->showMessage(Q(d));
}

// Reads the shown map at a view position. A hit stores its three nodes and weights, so that
// sonucu_ciz can repeat the reading for another map; a miss clears the stored point, its marker
// and its text. Without a drawn map it returns nothing and changes nothing.
std::optional<double> AnaPencere::nokta_oku(int x, int y) {
  if (!sonuc || !son_gosterim) return std::nullopt;
  const std::optional<goruntu::NoktaSecimi> n = goruntu_->nokta_bul(x, y);
  if (!n) {
    tiklanan.reset();
    goruntu_->isaretleri_sil(std::string("nokta"));
    sonuc_sayfasi_->nokta_yaz(BOS_NOKTA);
    return std::nullopt;
  }
  tiklanan = std::make_pair(n->dugumler, std::array<double, 3>{n->agirlik[0], n->agirlik[1], n->agirlik[2]});
  return _tik_yaz();
}

// Number of the solid, from 1, that holds node i. Needs an assembly result and ascending offsets
// that begin at 0: with 0, 100, 250, node 99 gives 1 and node 100 gives 2, since upper_bound
// passes an offset equal to i.
int64_t AnaPencere::_dugum_katisi(int64_t i) const {
  const std::vector<int64_t>& o = sonuc->montaj->dugum_ofset;
  return std::upper_bound(o.begin(), o.end(), i) - o.begin();
}

// Interpolates the shown value at the picked point and writes it to the marker, the page and the
// status bar. The result, tiklanan and son_gosterim must all be set. Weights 0.5, 0.3, 0.2 on
// values 10, 20, 30 give 17.
double AnaPencere::_tik_yaz() {
  const auto& [dugumler, w] = *tiklanan;
  const Gosterim& g = *son_gosterim;
  double d = 0.0;
  Eigen::Vector3d p0 = Eigen::Vector3d::Zero(), p = Eigen::Vector3d::Zero();
  for (int j = 0; j < 3; ++j) {
    const int64_t n = dugumler[j];
    // Each node number indexes three arrays below, so it is checked against all of them first.
    if (n < 0 || n >= g.deger.size() || n >= g.dugum.rows() || n >= sonuc->ag.dugum.rows())
      throw std::out_of_range("Seçilen nokta gösterilen ağda yok.");
    d += w[j] * g.deger[n];
    // p0 is the point on the undeformed mesh, used for the printed coordinates; p is the point as
    // drawn, where the marker must sit.
    p0 += w[j] * sonuc->ag.dugum.row(n).transpose();
    p += w[j] * g.dugum.row(n).transpose();
  }
  // Modes and the fatigue ratio have no unit; trimming drops the space left behind the number.
  const std::string metin = QString::fromStdString(sayi(d, g.basamak) + " " + g.birim).trimmed().toStdString();
  goruntu_->isaret("nokta", p, metin, RENK_NOKTA);
  // In an assembly the first of the three nodes decides which solid is named.
  const std::string kati_on = sonuc->montaj ? "Katı " + std::to_string(_dugum_katisi(dugumler[0])) + " · " : "";
  const std::string koord = sayi(p0[0], 1) + "; " + sayi(p0[1], 1) + "; " + sayi(p0[2], 1);
  const std::string gosterilen = sonuc_sayfasi_->gosterim_adi();
  sonuc_sayfasi_->nokta_yaz(kati_on + "Nokta (" + koord + ") mm\n" + gosterilen + ": " + metin);
  statusBar()->showMessage(Q(kati_on + "Nokta (" + koord + ") mm: " + metin));
  return d;
}

// Leaves the result and the picked point in place, so sonucu_ciz can bring the map back.
void AnaPencere::model_kipi() {
  goruntu_->model_kipi();
  // The view is fitted again only when the scale was showing, as hiding it widens the view; the
  // layout events must run first for sigdir to see the new size. Otherwise the camera is not
  // refitted here.
  if (olcek_->isVisible()) {
    olcek_->hide();
    QApplication::processEvents();
    goruntu_->sigdir();
  }
  _renkleri_yaz();
  sekmeler_->setCurrentIndex(0);
}

}  // namespace kmq::pencere
