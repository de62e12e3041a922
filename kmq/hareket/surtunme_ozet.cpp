// Friction record of a free motion from the stepper and the per-sample arrays, with its warnings.
#include <algorithm>

#include "kmq/hareket/girdi.h"
#include "kmq/hareket/hareket_ic.h"
#include "kmq/hareket/surtunme.h"
#include "kmq/temel/metin.h"

namespace kmq::hareket {

surtunme::Bilgi surtunme_bilgisi(const surtunme::Surtunme& yap, const surtunme::KipDizisi& kip,
                                 const surtunme::KuvvetDizisi& kuv, const Eigen::VectorXd& isi,
                                 const Eigen::VectorXd& KE, const Gecmis& v, const Gecmis& w,
                                 const std::vector<HazirMotor>& motorlar, std::vector<std::string>& uyarilar) {
  std::optional<double> durma;
  // A rest time is sought only without motors. The size test also guards maxCoeff, which needs at
  // least one element.
  if (motorlar.empty() && KE.size() > 0) {
    const Eigen::Index son = KE.size() - 1;
    // Rest is judged against the peak energy: a peak of 2 allows 2e-14 at the end. A mechanism
    // that never moved passes as 0 <= 0.
    bool duruyor = KE[son] <= 1e-14 * KE.maxCoeff();
    if (!duruyor) {
      // When the energy ratio fails, for instance because the peak itself was tiny, absolute speed
      // limits on the last sample decide. A history without columns counts as speed 0.
      const double vmax = v.cols() ? v.row(son).cwiseAbs().maxCoeff() : 0.0;
      const double wmax = w.cols() ? w.row(son).cwiseAbs().maxCoeff() : 0.0;
      duruyor = vmax <= 1e-9 && wmax <= 1e-12;
    }
    if (duruyor) {
      // The latest sticking event gives the rest time, whatever the order of the list. Without one
      // durma stays empty, and no rest warning follows.
      for (const auto& o : yap.olaylar)
        if (o.kip == "yapıştı") durma = durma ? std::max(*durma, o.t) : o.t;
    }
  }
  if (yap.tasma != 0)
    uyarilar.push_back("Sürtünme: " + metin::tam(yap.tasma) + " hesap adımında " + metin::tam(surtunme::KIP_SINIRI) +
                       "'den çok yapışma / kayma geçişi oldu; o adımlar kararsız bitirildi — adım sayısını artırın.");
  if (durma)
    uyarilar.push_back(
        "Sürtünme: mekanizma " +
        (*durma == 0.0 ? std::string("başından beri kıpırdamıyor") : "t = " + virgullu_sayi(*durma) + " sn'de durdu") +
        " — durgun sürtünme yüklere karşı tutuyor.");
  surtunme::Bilgi b;
  for (const auto& f : yap.fr) {
    // The stepper counts joints from 0 and the record from 1. The order of yap.fr must match the
    // columns of kip and kuv.
    b.mafsallar.push_back(f.k + 1);
    b.mu.push_back(f.mu);
    b.mu_durgun.push_back(f.mus);
  }
  b.kip = kip;
  b.kuvvet = kuv;
  b.isi = isi;
  b.olaylar = yap.olaylar;
  b.tasma = yap.tasma;
  b.durma = durma;
  return b;
}

}  // namespace kmq::hareket
