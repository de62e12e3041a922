// Calculation-file form of the joint-friction record.
#include "kmq/hareket/surtunme_kayit.h"

#include <stdexcept>

namespace kmq::surtunme {

namespace {

[[noreturn]] void bozuk(const std::string& ne) {
  throw std::runtime_error("Hesap dosyasındaki sürtünme kaydı bozuk: " + ne + ".");
}

const npz::Dizi& dizi(const npz::Arsiv& a, std::string_view ad, npz::Tur tur, size_t boyut) {
  const npz::Dizi& d = npz::uye(a, ad);
  if (d.tur != tur || d.sekil.size() != boyut) bozuk(std::string(ad) + " dizisinin türü ya da şekli yanlış");
  return d;
}

}  // namespace

json::Nesne meta(const Bilgi& b) {
  json::Dizi maf, mu, mus, olay;
  for (int64_t k : b.mafsallar) maf.emplace_back(k);
  for (double x : b.mu) mu.emplace_back(x);
  for (double x : b.mu_durgun) mus.emplace_back(x);
  for (const Olay& o : b.olaylar) olay.emplace_back(json::Dizi{o.t, o.mafsal, o.kip});
  json::Nesne n;
  n.koy("mafsallar", std::move(maf));
  n.koy("mu", std::move(mu));
  n.koy("mu_durgun", std::move(mus));
  n.koy("olaylar", std::move(olay));
  n.koy("tasma", b.tasma);
  n.koy("durma", b.durma ? json::Deger(*b.durma) : json::Deger(nullptr));
  return n;
}

std::optional<Bilgi> kur(const json::Deger* d, const npz::Arsiv& diziler) {
  if (!d || d->bos_mu()) return std::nullopt;
  if (d->nesne_mi() && d->nesne().empty()) return std::nullopt;
  if (d->dizi_mi() && d->dizi().empty()) return std::nullopt;
  const json::Deger& m = *d;
  Bilgi b;
  for (const auto& x : m["mafsallar"].dizi()) b.mafsallar.push_back(x.tam());
  for (const auto& x : m["mu"].dizi()) b.mu.push_back(x.sayi());
  for (const auto& x : m["mu_durgun"].dizi()) b.mu_durgun.push_back(x.sayi());
  for (const auto& o : m["olaylar"].dizi()) {
    const json::Dizi& u = o.dizi();
    if (u.size() != 3) bozuk("bir olay üç öğeli değil");
    b.olaylar.push_back(Olay{u[0].sayi(), u[1].tam(), u[2].metin()});
  }
  if (const json::Deger* t = m.bul("tasma")) b.tasma = t->tam();
  if (const json::Deger* t = m.bul("durma"); t && !t->bos_mu()) b.durma = t->sayi();

  const npz::Dizi& kip = dizi(diziler, "surtunme_kip", npz::Tur::I1, 2);
  const npz::Dizi& kuv = dizi(diziler, "surtunme_kuvvet", npz::Tur::F8, 2);
  const npz::Dizi& isi = dizi(diziler, "surtunme_isi", npz::Tur::F8, 1);
  const int64_t n = isi.sekil[0], f = static_cast<int64_t>(b.mafsallar.size());
  if (kip.sekil != std::vector<int64_t>{n, f} || kuv.sekil != std::vector<int64_t>{n, f} ||
      static_cast<int64_t>(b.mu.size()) != f || static_cast<int64_t>(b.mu_durgun.size()) != f)
    bozuk("dizilerin boyları uyuşmuyor");
  if (static_cast<int64_t>(kip.i1.size()) != n * f || static_cast<int64_t>(kuv.f8.size()) != n * f ||
      static_cast<int64_t>(isi.f8.size()) != n)
    bozuk("dizilerin öğe sayısı şekliyle uyuşmuyor");
  b.kip = Eigen::Map<const KipDizisi>(kip.i1.data(), n, f);
  b.kuvvet = Eigen::Map<const KuvvetDizisi>(kuv.f8.data(), n, f);
  b.isi = Eigen::Map<const Eigen::VectorXd>(isi.f8.data(), n);
  return b;
}

}  // namespace kmq::surtunme
