// Calculation-file form of the joint-friction record.
#include "kmq/hareket/surtunme_kayit.h"

#include <stdexcept>

#include "kmq/temel/hatalar.h"
#include "kmq/temel/json_okur.h"

namespace kmq::surtunme {

namespace {

// Messages thrown here start with this prefix and are finished by bozuk or kayit_cumlesi.
const std::string BOZUK = "Hesap dosyasındaki sürtünme kaydı bozuk: ";

[[noreturn]] void bozuk(const std::string& ne) { throw DegerHatasi(BOZUK + ne + "."); }

// The kinds of a failed rebuild: a missing key, a value of the wrong kind, one that does not convert.
[[noreturn]] void kayit_cumlesi(const json::Sorun& s) {
  const std::string ne(s.ne);
  if (s.kusur == json::Kusur::AnahtarYok) throw AnahtarHatasi(BOZUK + "\"" + ne + "\" anahtarı yok.");
  if (s.kusur == json::Kusur::TurYanlis) throw TurHatasi(BOZUK + ne + " beklenen türde değil.");
  // Any kind other than the two above ends here, so a kind added to json::Kusur later would be
  // reported as a failed number conversion until it gets its own line.
  throw DegerHatasi(BOZUK + ne + " sayıya çevrilemiyor.");
}

constexpr json::Okur OKUR(kayit_cumlesi);

// Looks an array up by name and checks its element type and number of dimensions, not the lengths,
// which kur compares. The loop runs to the end, so the last of several entries with one name wins.
// The returned reference points into the archive and lives as long as it does.
const npz::Dizi& dizi(const npz::Arsiv& a, std::string_view ad, npz::Tur tur, size_t boyut) {
  const npz::Dizi* d = nullptr;
  for (const auto& [k, v] : a)
    if (k == ad) d = &v;
  if (d == nullptr) throw AnahtarHatasi(BOZUK + "\"" + std::string(ad) + "\" dizisi yok.");
  if (d->tur != tur) throw TurHatasi(BOZUK + std::string(ad) + " dizisinin türü yanlış.");
  if (d->sekil.size() != boyut) bozuk(std::string(ad) + " dizisinin şekli yanlış");
  return *d;
}

}  // namespace

json::Nesne meta(const Bilgi& b) {
  json::Dizi maf, mu, mus, olay;
  for (int64_t k : b.mafsallar) maf.emplace_back(k);
  for (double x : b.mu) mu.emplace_back(x);
  for (double x : b.mu_durgun) mus.emplace_back(x);
  // An event is stored as the triple [time, joint, mode]; kur reads the three by position, so the
  // order must stay the same on both sides.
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
  // Three shapes of "no record" are accepted before the strict reading starts: null, an empty
  // object and an empty array.
  if (!d || d->bos_mu()) return std::nullopt;
  if (d->nesne_mi() && d->nesne().empty()) return std::nullopt;
  if (d->dizi_mi() && d->dizi().empty()) return std::nullopt;
  const json::Nesne& m = OKUR.nesne(*d, "\"surtunme\"");
  Bilgi b;
  for (const auto& x : OKUR.dizi(OKUR.gerekli(m, "mafsallar"), "\"mafsallar\""))
    b.mafsallar.push_back(OKUR.tam(x, "\"mafsallar\" öğesi"));
  for (const auto& x : OKUR.dizi(OKUR.gerekli(m, "mu"), "\"mu\"")) b.mu.push_back(OKUR.sayi(x, "\"mu\" öğesi"));
  for (const auto& x : OKUR.dizi(OKUR.gerekli(m, "mu_durgun"), "\"mu_durgun\""))
    b.mu_durgun.push_back(OKUR.sayi(x, "\"mu_durgun\" öğesi"));
  for (const auto& o : OKUR.dizi(OKUR.gerekli(m, "olaylar"), "\"olaylar\"")) {
    const json::Dizi& u = OKUR.dizi(o, "bir olay");
    if (u.size() != 3) bozuk("bir olay üç öğeli değil");
    b.olaylar.push_back(
        Olay{OKUR.sayi(u[0], "olayın anı"), OKUR.tam(u[1], "olayın mafsalı"), OKUR.metin(u[2], "olayın kipi")});
  }
  // The overflow count may be absent and then stays 0, unlike the four lists above, which must be
  // present.
  if (const json::Deger* t = json::Okur::bul(m, "tasma")) b.tasma = OKUR.tam(*t, "\"tasma\"");
  if (const json::Deger* t = json::Okur::dolu(m, "durma")) b.durma = OKUR.sayi(*t, "\"durma\"");

  const npz::Dizi& kip = dizi(diziler, "surtunme_kip", npz::Tur::I1, 2);
  const npz::Dizi& kuv = dizi(diziler, "surtunme_kuvvet", npz::Tur::F8, 2);
  const npz::Dizi& isi = dizi(diziler, "surtunme_isi", npz::Tur::F8, 1);
  // The work array sets the sample count n and the joint list the column count f. With 101 samples
  // and 3 joints, both matrices must be 101 x 3 and both coefficient lists 3 long.
  const int64_t n = isi.sekil[0], f = static_cast<int64_t>(b.mafsallar.size());
  if (kip.sekil != std::vector<int64_t>{n, f} || kuv.sekil != std::vector<int64_t>{n, f} ||
      static_cast<int64_t>(b.mu.size()) != f || static_cast<int64_t>(b.mu_durgun.size()) != f)
    bozuk("dizilerin boyları uyuşmuyor");
  // The maps below read n * f values straight from the buffers without a bounds check, so the real
  // lengths have to match the declared shape first.
  if (static_cast<int64_t>(kip.i1.size()) != n * f || static_cast<int64_t>(kuv.f8.size()) != n * f ||
      static_cast<int64_t>(isi.f8.size()) != n)
    bozuk("dizilerin öğe sayısı şekliyle uyuşmuyor");
  // Row-major layout puts sample s of joint j at s * f + j: with 3 joints, sample 2 of joint 1 is
  // element 7. The assignment copies, so the record does not depend on the archive afterwards.
  b.kip = Eigen::Map<const KipDizisi>(kip.i1.data(), n, f);
  b.kuvvet = Eigen::Map<const KuvvetDizisi>(kuv.f8.data(), n, f);
  b.isi = Eigen::Map<const Eigen::VectorXd>(isi.f8.data(), n);
  return b;
}

}  // namespace kmq::surtunme
