// A stored single-solid result read back: its stresses, mass, loads, reactions, displacements,
// frequencies and buckling factors must follow from each other and its material must be the
// table entry it names; an edit that keeps every value in range is still a damaged file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/hesap.h"
#include "kmq/temel/json.h"
#include "kmq/temel/npz.h"
#include "kmq/temel/zip.h"
#include "tests/test_yardimci.h"

using namespace kmq;
using namespace kmq::hesap_dosyasi;
namespace fs = std::filesystem;
using json::Deger;

namespace {

// A 200 x 20 x 20 steel bar clamped at x = 0, pressed and bent at x = 200 by (-1000, 0, -100) N;
// two frequencies and one buckling factor. Saved once; the members are kept for the edited copies.
struct Kiris {
  test_yardimci::GeciciKlasor klasor{"kmq_velk_tek_kati"};
  fs::path step = klasor.yol / "kiriş.step";
  fs::path velk = klasor.yol / "kiriş.velk";
  std::vector<ag::Kati> katilar;
  std::string belge, sonuc;

  static const Kiris& al() {
    static const Kiris k;
    return k;
  }

 private:
  Kiris() {
    fs::copy_file(fs::path(KMQ_FIKSTUR) / "kutu_200x20x20.step", step);
    katilar = ag::step_oku(step);
    hesap::Girdi g{.dosya = step.string(), .malzeme = "1.0038+AR"};
    for (const auto& y : katilar.at(0).yuzler) {
      if (!y.normal) continue;
      if (std::fabs(y.merkez[0]) < 1e-6) g.sabitler.push_back(sinir::Sabit({y.no}));
      if (std::fabs(y.merkez[0] - 200.0) < 1e-6) g.yukler.push_back(sinir::Kuvvet({y.no}, {-1000.0, 0.0, -100.0}));
    }
    g.kenar = 10.0;
    g.frekans_adedi = 2;
    g.burkulma_adedi = 1;
    const hesap::Sonuc r = hesap::hesapla(g, [](const std::string&) {});
    Kurgu k{.step = step.string(), .kati_no = 1, .malzeme = g.malzeme};
    k.kosullar = {g.sabitler.at(0), g.yukler.at(0)};
    k.kenar = 10.0;
    k.frekans_adedi = 2;
    k.burkulma_adedi = 1;
    kaydet(velk, k, &r, &katilar);
    const zip::Okuyucu z = zip::Okuyucu::dosyadan(velk, [](const zip::Sorun&) { throw std::runtime_error("zip"); });
    belge = *z.oku("hesap.json", uint64_t{1} << 30);
    sonuc = *z.oku("sonuc.npz", uint64_t{1} << 30);
  }
};

// The window's path: open, rebuild on the solid read again; the refusal's sentence, "" when none.
std::string yeniden_kur(const fs::path& velk, const ag::Kati& kati) {
  try {
    const Acilan a = ac(velk);
    sonuc_kur(a, kati);
  } catch (const HesapDosyasiHatasi& e) {
    return e.what();
  }
  return "";
}

using BelgeDegisikligi = std::function<void(Deger& sonuc)>;
using DiziDegisikligi = std::function<void(npz::Arsiv& d)>;

// Every entry of a stored array times k.
DiziDegisikligi dizi_carp(const char* ad, double k) {
  return [ad, k](npz::Arsiv& d) {
    for (auto& [n, v] : d)
      if (n == ad) {
        for (double& x : v.f8) x *= k;
        for (float& x : v.f4) x = static_cast<float>(x * k);
      }
  };
}

// The last entry of a stored array times k.
DiziDegisikligi son_carp(const char* ad, double k) {
  return [ad, k](npz::Arsiv& d) {
    for (auto& [n, v] : d)
      if (n == ad) {
        if (!v.f8.empty()) v.f8.back() *= k;
        if (!v.f4.empty()) v.f4.back() = static_cast<float>(v.f4.back() * k);
      }
  };
}

// A stored number of the result object times k (path of keys from "sonuc").
BelgeDegisikligi sayi_carp(std::vector<std::string> yol, double k) {
  return [yol, k](Deger& s) {
    Deger* d = &s;
    for (const std::string& a : yol) d = a.front() == '#' ? &d->dizi().at(std::stoul(a.substr(1))) : d->nesne().bul(a);
    *d = Deger(d->sayi() * k);
  };
}

// A stored number of the result object plus x (path of keys from "sonuc").
BelgeDegisikligi sayi_ekle(std::vector<std::string> yol, double x) {
  return [yol, x](Deger& s) {
    Deger* d = &s;
    for (const std::string& a : yol) d = a.front() == '#' ? &d->dizi().at(std::stoul(a.substr(1))) : d->nesne().bul(a);
    *d = d->tam_mi() ? Deger(d->tam() + static_cast<int64_t>(x)) : Deger(d->sayi() + x);
  };
}

}  // namespace

TEST(HesapDosyasiTekKati, DuzenlenmisSonucReddedilir) {
  const Kiris& b = Kiris::al();
  ASSERT_EQ(yeniden_kur(b.velk, b.katilar.at(0)), "");

  const Deger iyi = json::oku(b.belge);
  const npz::Arsiv iyi_d = npz::bayt_oku(b.sonuc);
  // The load condition is the second of the stored input's conditions.
  ASSERT_EQ(iyi["sonuc"]["girdi"]["kosullar"].dizi().at(1)["tur"].metin(), "kuvvet");
  const std::string B = BOZUK;
  const std::string GERILME =
      B + "gerilmeler kayıtlı malzemesiyle yer değiştirmelerinden çıkmıyor (\"E\" ya da \"nu\" bozuk)";
  const std::string TASIMIYOR = B + "kayıtlı yer değiştirmeler kayıtlı yükleri taşımıyor";
  struct Durum {
    const char* ad;
    std::vector<BelgeDegisikligi> belge;
    std::vector<DiziDegisikligi> dizi;
    std::string beklenen;
  };
  const auto adlar = [](const char* ad) -> BelgeDegisikligi {
    return [ad](Deger& s) {
      *s.nesne().bul("malzeme")->nesne().bul("ad") = Deger(ad);
      *s.nesne().bul("girdi")->nesne().bul("malzeme") = Deger(ad);
    };
  };
  const BelgeDegisikligi F_x = sayi_carp({"girdi", "kosullar", "#1", "F", "#0"}, 0.5),
                         F_z = sayi_carp({"girdi", "kosullar", "#1", "F", "#2"}, 0.5);
  const std::vector<Durum> tablo = {
      {"gerilme x0.1", {}, {dizi_carp("gerilme", 0.1)}, GERILME},
      {"E x2", {sayi_carp({"malzeme", "E"}, 2.0)}, {}, GERILME},
      {"E x2, gerilme x2", {sayi_carp({"malzeme", "E"}, 2.0)}, {dizi_carp("gerilme", 2.0)}, TASIMIYOR},
      {"düğümler x1.01", {}, {dizi_carp("dugum", 1.01)}, GERILME},
      {"yükler yarıya", {F_x, F_z}, {}, B + "kayıtlı toplam yük kayıtlı yüklerden çıkmıyor"},
      {"yükler, toplam ve tepki yarıya",
       {F_x, F_z, sayi_carp({"toplam_yuk", "#0"}, 0.5), sayi_carp({"toplam_yuk", "#2"}, 0.5),
        sayi_carp({"tepki", "#0"}, 0.5), sayi_carp({"tepki", "#2"}, 0.5)},
       {},
       TASIMIYOR},
      {"tepki sıfır",
       {sayi_carp({"tepki", "#0"}, 0.0), sayi_carp({"tepki", "#2"}, 0.0)},
       {},
       B + "kayıtlı tepkiler yüklerle dengede değil"},
      // E x2 with the displacements halved keeps stresses and equilibrium: the frequencies show it.
      {"E x2, u yarıya",
       {sayi_carp({"malzeme", "E"}, 2.0)},
       {dizi_carp("u", 0.5)},
       B + "frekans 1 kayıtlı kipinden çıkmıyor"},
      {"frekanslar x1.1", {}, {dizi_carp("frekanslar", 1.1)}, B + "frekans 1 kayıtlı kipinden çıkmıyor"},
      {"burkulma x1.1", {}, {dizi_carp("burkulma", 1.1)}, B + "burkulma katsayısı 1 kayıtlı kipinden çıkmıyor"},
      // A tenth of a percent moves a printed digit; each value is held against its own quotient.
      {"son frekans x1.001", {}, {son_carp("frekanslar", 1.001)}, B + "frekans 2 kayıtlı kipinden çıkmıyor"},
      {"ilk frekans x1.001",
       {},
       {[](npz::Arsiv& d) {
         for (auto& [n, v] : d)
           if (n == "frekanslar") v.f8.front() *= 1.001;
       }},
       B + "frekans 1 kayıtlı kipinden çıkmıyor"},
      {"burkulma x1.001", {}, {dizi_carp("burkulma", 1.001)}, B + "burkulma katsayısı 1 kayıtlı kipinden çıkmıyor"},
      // 1 N across the load of about 1 005 N: the stored displacements give the reaction again.
      {"tepki y + 1 N",
       {sayi_ekle({"tepki", "#1"}, 1.0)},
       {},
       B + "kayıtlı tepki kayıtlı yer değiştirmelerden çıkmıyor"},
      // The stored input claims another run than the stored mesh and values show.
      {"frekans_adedi 1",
       {sayi_ekle({"girdi", "frekans_adedi"}, -1.0)},
       {},
       B + "\"frekans_adedi\" kayıtlı değerlerin sayısı değil (1; kayıtlı 2)"},
      {"burkulma_adedi 0",
       {sayi_ekle({"girdi", "burkulma_adedi"}, -1.0)},
       {},
       B + "\"burkulma_adedi\" kayıtlı değerlerin sayısı değil (0; kayıtlı 1)"},
      {"girdinin kenarı 15",
       {sayi_ekle({"girdi", "kenar"}, 5.0)},
       {},
       B + "ağın \"kenar\" değeri hesabın girdisindeki \"kenar\" değil (10.0; girdide 15.0)"},
      {"kütle x2",
       {sayi_carp({"kutle_kg"}, 2.0)},
       {},
       B + "\"kutle_kg\" ağın hacmiyle malzemenin yoğunluğundan çıkmıyor"},
      {"yoğunluk x2",
       {sayi_carp({"malzeme", "rho"}, 2.0)},
       {},
       B + "\"kutle_kg\" ağın hacmiyle malzemenin yoğunluğundan çıkmıyor"},
      {"akma x10",
       {sayi_carp({"malzeme", "Re"}, 10.0)},
       {},
       B + "malzemenin değerleri malzeme tablosundaki \"1.0038+AR\" değerleri değil"},
      {"çekme x10",
       {sayi_carp({"malzeme", "Rm"}, 10.0)},
       {},
       B + "malzemenin değerleri malzeme tablosundaki \"1.0038+AR\" değerleri değil"},
      {"başka malzemenin adı",
       {adlar("1.0044+AR")},
       {},
       B + "malzemenin değerleri malzeme tablosundaki \"1.0044+AR\" değerleri değil"},
      {"tabloda olmayan ad", {adlar("Çelik ş")}, {}, B + "malzemenin \"Çelik ş\" malzeme tablosunda yok"},
      {"yalnız malzemenin adı",
       {[](Deger& s) { *s.nesne().bul("malzeme")->nesne().bul("ad") = Deger("1.0044+AR"); }},
       {},
       B + "malzemenin adı \"1.0044+AR\", hesabın girdisinde \"1.0038+AR\""},
      {"mesnet düğümü",
       {},
       {[](npz::Arsiv& d) {
         for (auto& [n, v] : d)
           if (n == "sabit_dugum") v.b1.at(0) = static_cast<uint8_t>(1 - v.b1.at(0));
       }},
       B + "\"sabit_dugum\" kayıtlı mesnetlerden çıkmıyor"},
  };
  const fs::path p = b.klasor.yol / "bozuk.velk";
  for (const Durum& d : tablo) {
    SCOPED_TRACE(d.ad);
    Deger belge = iyi;
    for (const BelgeDegisikligi& f : d.belge) f(*belge.nesne().bul("sonuc"));
    npz::Arsiv a = iyi_d;
    for (const DiziDegisikligi& f : d.dizi) f(a);
    zip::yaz(p, {{"hesap.json", json::yaz(belge), true}, {"sonuc.npz", npz::bayt_yaz(a), false}}, "Hesap dosyası");
    // The sentence, with the stored value after it where one is named.
    const std::string m = yeniden_kur(p, b.katilar.at(0));
    EXPECT_EQ(m.substr(0, d.beklenen.size()), d.beklenen) << m;
    EXPECT_FALSE(d.beklenen.empty());
  }
}
