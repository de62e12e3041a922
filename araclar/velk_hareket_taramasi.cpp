// Stored results edited so that every member stays well-formed (motion results; for comparison a
// single-solid and an assembly structural result), each written to a
// calculation file and opened again: by the rebuild alone (how the window opened them before) and
// by the rebuild with the check against the stored set-up. Counts per seed and one line per edit
// that still opens.
//   kmq_velk_hareket_taramasi <fikstur klasörü> <çalışma klasörü>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kmq/ag/cad.h"
#include "kmq/ag/yuz_geometrisi.h"
#include "kmq/hareket/hareket.h"
#include "kmq/hareket/model.h"
#include "kmq/hareket/saklama.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/hesap.h"
#include "kmq/temel/json_okur.h"
#include "kmq/temel/zip.h"

namespace {

using namespace kmq::hareket;
namespace json = kmq::json;
namespace npz = kmq::npz;
namespace hd = kmq::hesap_dosyasi;

// One starting case: ad labels the printed lines, step is the file the solids are read from, and
// girdi is the run whose sound result gets edited.
struct Tohum {
  std::string ad, step;
  Girdi girdi;
};

// The order matters to main(), which takes the first entry as the driven beam for its timing.
std::vector<Tohum> tohumlar(const std::string& fikstur) {
  std::vector<Tohum> t;
  const std::string kiris = fikstur + "/kutu_200x20x20.step";
  const auto k = kmq::ag::step_oku(kiris);
  Girdi g;
  g.dosya = kiris;
  g.malzeme = "1.0038+AR";
  g.mafsallar = {mafsal_yuzden(k, "doner", 1, 0, {{1, 1}}, Ucluk{0, 1, 0})};
  Motor m;
  m.mafsal = 1;
  m.yasa = "sikloid";
  m.deger = 90;
  m.sure = 0.5;
  g.motorlar = {m};
  g.adim = 20;
  g.yercekimi = Ucluk{0, 0, -9810};
  t.push_back({"sürülen kiriş", kiris, g});
  // The first seed holds its own copy of g, so g is reused: joint, material and gravity carry
  // over, and only the motor, duration, step count and collision setting change.
  g.motorlar.clear();
  g.sure = 0.3;
  g.adim = 30;
  g.carpisma = false;
  t.push_back({"serbest kiriş", kiris, g});
  Girdi c;
  c.dosya = fikstur + "/montaj_kiris.step";
  c.malzeme = "1.0038+AR";
  Mafsal j;
  j.tur = "kayar";
  j.kati_i = 1;
  j.nokta = {50, 10, 10};
  j.eksen = {1, 0, 0};
  c.mafsallar = {j};
  Motor s;
  s.mafsal = 1;
  s.yasa = "sabit_hiz";
  s.deger = 10;
  c.motorlar = {s};
  c.zemin = {2};
  c.sure = 0.5;
  c.adim = 5;
  t.push_back({"çarpışan kutular", c.dosya, c});
  return t;
}

// boz changes the object and the arrays it is handed in place. It refers to its target by index,
// not by address, so it can be applied to any fresh copy of the same record.
struct Duzenleme {
  std::string ad;
  std::function<void(json::Deger&, npz::Arsiv&)> boz;
};

// Every number and flag of the stored object, in pre-order, with its path.
void yapraklar(json::Deger& d, const std::string& yol, std::vector<std::pair<std::string, json::Deger*>>& l) {
  if (d.nesne_mi()) {
    for (auto& [k, v] : d.nesne()) yapraklar(v, yol + "/" + k, l);
  } else if (d.dizi_mi()) {
    for (size_t i = 0; i < d.dizi().size(); ++i) yapraklar(d.dizi()[i], yol + "/" + std::to_string(i), l);
  } else if (d.sayi_mi() || d.mantik_mi()) {
    // Texts and nulls are passed over. The pointer leads into the tree itself, so it holds only
    // while the tree lives and its containers are not restructured.
    l.emplace_back(yol, &d);
  }
}

std::vector<Duzenleme> duzenlemeler(const json::Deger& meta, const npz::Arsiv& diziler) {
  std::vector<Duzenleme> d;
  // The walk needs a mutable tree, hence the copy; only the paths and the number of leaves are
  // taken from it.
  json::Deger kopya = meta;
  std::vector<std::pair<std::string, json::Deger*>> l;
  yapraklar(kopya, "", l);
  for (size_t i = 0; i < l.size(); ++i) {
    const std::string yol = l[i].first;
    // Walks the tree again to find leaf i, because the copy to be edited has other addresses. The
    // index fits only if that copy has the same structure as meta.
    d.push_back({"hareket_sonuc" + yol, [i](json::Deger& m, npz::Arsiv&) {
                   std::vector<std::pair<std::string, json::Deger*>> y;
                   yapraklar(m, "", y);
                   json::Deger& x = *y[i].second;
                   // Each kind of value keeps its kind: a flag flips, an integer 3 becomes 4, a
                   // real 0.2 becomes 0.3. A real zero becomes 1.0, since scaling would leave it
                   // unchanged.
                   if (x.mantik_mi())
                     x = json::Deger(!x.mantik());
                   else if (x.tam_mi())
                     x = json::Deger(x.tam() + 1);
                   else
                     x = json::Deger(x.sayi() == 0.0 ? 1.0 : x.sayi() * 1.5);
                 }});
  }
  for (size_t a = 0; a < diziler.size(); ++a) {
    const npz::Dizi& z = diziler[a].second;
    // Skipping empty arrays also keeps the indices n / 2 and n - 1 below within range.
    if (z.tur != npz::Tur::F8 || z.f8.empty()) continue;
    const std::string ad = diziler[a].first;
    // satir is the number of values in one row: shape {31, 7} has 217 values and gives 7. Without
    // a usable first dimension the whole array counts as one row, which rules out the row edits
    // below.
    const size_t n = z.f8.size(), satir = z.sekil.empty() || z.sekil[0] == 0 ? n : n / static_cast<size_t>(z.sekil[0]);
    const auto ekle = [&](const std::string& ne, std::function<void(std::vector<double>&)> f) {
      // a and f are captured by value because the stored edit outlives this loop pass.
      d.push_back({ad + ": " + ne, [a, f](json::Deger&, npz::Arsiv& x) { f(x[a].second.f8); }});
    };
    ekle("hepsi ×2", [](std::vector<double>& v) {
      for (double& x : v) x *= 2.0;
    });
    ekle("hepsi ×0,9", [](std::vector<double>& v) {
      for (double& x : v) x *= 0.9;
    });
    // Single values moved by a share of the array's largest magnitude (1 for an array of zeros).
    double en = 0.0;
    // An infinity in the array would otherwise make the step infinite as well.
    for (double x : z.f8)
      if (std::isfinite(x)) en = std::max(en, std::fabs(x));
    const double adim = en > 0.0 ? en : 1.0;
    // With a largest magnitude of 200 the middle value moves by 10 and the last one by 0.2.
    ekle("ortadaki öğe + %5", [n, adim](std::vector<double>& v) { v[n / 2] += 0.05 * adim; });
    ekle("son öğe + %0,1", [n, adim](std::vector<double>& v) { v[n - 1] += 0.001 * adim; });
    // Three rows would give p = q = 1 and swap a row with itself; from four rows on (p = 1, q = 2)
    // the two always differ.
    if (n / satir > 3) {
      ekle("iki satır yer değiştirmiş", [n, satir](std::vector<double>& v) {
        const size_t p = (n / satir) / 3, q = (n / satir) / 2;
        for (size_t c = 0; c < satir; ++c) std::swap(v[p * satir + c], v[q * satir + c]);
      });
      ekle("bir satır sıfır", [n, satir](std::vector<double>& v) {
        const size_t p = (n / satir) / 2;
        for (size_t c = 0; c < satir; ++c) v[p * satir + c] = 0.0;
      });
    }
  }
  return d;
}

// A structural result's calculation file: its "sonuc" numbers and "sonuc.npz" arrays edited, each
// copy opened as the window opens it (open, part check, rebuild on the solids read again).
void statik(const std::string& ad, const std::filesystem::path& velk, const std::vector<kmq::ag::Kati>& katilar,
            int64_t kati_no, const std::filesystem::path& kok);

// "açıldı" or the refusal of one opening.
std::string ac(const std::function<void()>& f) {
  // An empty text means that f ran to its end; the callers count on this to tell opened from
  // refused.
  try {
    f();
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

// Reads the stored record once, then for each edit writes a changed copy, opens it and counts the
// outcome. The file velk itself is only read; the copies go to s.velk under kok.
void statik(const std::string& ad, const std::filesystem::path& velk, const std::vector<kmq::ag::Kati>& katilar,
            int64_t kati_no, const std::filesystem::path& kok) {
  const auto z = kmq::zip::Okuyucu::dosyadan(velk, [](const kmq::zip::Sorun&) { throw std::runtime_error("zip"); });
  const json::Deger belge = json::oku(*z.oku("hesap.json", uint64_t{1} << 30));
  const npz::Arsiv dizi0 = npz::bayt_oku(*z.oku("sonuc.npz", uint64_t{1} << 31));
  // Solid numbers start at 1, so number 1 is katilar[0]. A number below 1 leaves kati absent, and
  // the rebuild then gets only the list of all solids.
  const std::optional<kmq::ag::Kati> kati =
      kati_no >= 1 ? std::optional<kmq::ag::Kati>(katilar[static_cast<size_t>(kati_no - 1)]) : std::nullopt;
  const auto yol = kok / "s.velk";
  // Each call overwrites the same file, so the scan leaves one copy behind however many edits it
  // tries.
  const auto dene = [&](const json::Deger& b, const npz::Arsiv& d) {
    const std::string j = json::yaz(b), n = npz::bayt_yaz(d);
    kmq::zip::yaz(yol, {{"hesap.json", j}, {"sonuc.npz", n}}, "Hesap");
    return ac([&] {
      hd::Acilan a = hd::ac(yol);
      // This test answers with a flag; throwing turns a negative answer into a refusal text that
      // ac() can return.
      if (!a.sonuc_yuklenebilir()) throw std::runtime_error(hd::YUKLENEMEZ);
      (void)hd::sonuc_kur(a, kati, std::nullopt, &katilar);
    });
  };
  // The unedited record goes through the same path first, which shows whether writing and opening
  // alone already cause a refusal.
  const std::string saglam = dene(belge, dizi0);
  std::printf("%s: sağlam kayıt %s\n", ad.c_str(), saglam.empty() ? "açıldı" : saglam.c_str());
  json::Deger sonuc0 = *belge.bul("sonuc");
  std::vector<Duzenleme> d = duzenlemeler(sonuc0, dizi0);
  int64_t adet = 0, ret = 0;
  for (const Duzenleme& e : d) {
    // Every edit starts from fresh copies, so edits do not add up and the leaf and array indices
    // still fit.
    json::Deger b = belge;
    json::Deger s = sonuc0;
    npz::Arsiv a = dizi0;
    e.boz(s, a);
    // An edit without effect, such as doubling an array of zeros or swapping two equal rows, would
    // open rightly and distort the count. The arrays are compared through their written bytes.
    if (s == sonuc0 && npz::bayt_yaz(a) == npz::bayt_yaz(dizi0)) continue;
    b.koy("sonuc", s);
    ++adet;
    const std::string h = dene(b, a);
    ret += h.empty() ? 0 : 1;
    if (h.empty()) std::printf("  açılan: %s\n", e.ad.c_str());
  }
  std::printf("%s: %lld düzenleme; reddedilen %lld, açılan %lld\n", ad.c_str(), static_cast<long long>(adet),
              static_cast<long long>(ret), static_cast<long long>(adet - ret));
}

}  // namespace

// Runs three stages: the edit scan over the motion seeds, the timing of the check on a long run,
// and the scan of a structural result. An exception outside ac() ends all of them with exit code
// 2.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "kullanım: %s <fikstur klasörü> <çalışma klasörü>\n", argv[0]);
    return 2;
  }
  try {
    const std::filesystem::path kok = argv[2];
    std::filesystem::create_directories(kok);
    for (const Tohum& t : tohumlar(argv[1])) {
      const auto katilar = kmq::ag::step_oku(t.step);
      const Sonuc r = hesapla(
          t.girdi, [](const std::string&) {}, katilar);
      // The stored form of the sound result, from which all edits of this seed start.
      const hd::HareketKaydi saglam = hd::hareket_kaydi(r);
      hd::Kurgu kurgu;
      kurgu.step = t.step;
      kurgu.malzeme = "1.0038+AR";
      int64_t adet = 0, once_ret = 0, sonra_ret = 0;
      // Writes one variant and opens it both ways. With yaz false it prints the outcome of the
      // sound record and leaves the counters alone.
      const auto say = [&](const std::string& ad, const json::Deger& meta, const npz::Arsiv& diziler, bool yaz) {
        const hd::HareketKaydi h{saglam.dosya, meta, diziler};
        const auto yol = kok / "h.velk";
        hd::kaydet(yol, kurgu, nullptr, nullptr, &h);
        // Opening stands outside ac(), so only the two rebuilds count as refusals; an exception
        // thrown here ends the run.
        const hd::Acilan a = hd::ac(yol);
        // Both rebuilds work on the same opened file, so a difference between once and sonra comes
        // from the rebuild and not from the file.
        const std::string once =
            ac([&] { (void)sonuc_kur(a.hareket_verisi->first, a.hareket_verisi->second, t.step, katilar); });
        const std::string sonra = ac([&] { (void)hd::hareket_sonucu_kur(a, katilar); });
        if (!yaz) {
          std::printf("%s: sağlam kayıt %s / %s\n", t.ad.c_str(), once.empty() ? "açıldı" : once.c_str(),
                      sonra.empty() ? "açıldı" : sonra.c_str());
          return;
        }
        ++adet;
        once_ret += once.empty() ? 0 : 1;
        sonra_ret += sonra.empty() ? 0 : 1;
        if (sonra.empty()) std::printf("  açılan: %s\n", ad.c_str());
      };
      say("sağlam", saglam.sonuc, saglam.diziler, false);
      for (const Duzenleme& d : duzenlemeler(saglam.sonuc, saglam.diziler)) {
        json::Deger meta = saglam.sonuc;
        npz::Arsiv diziler = saglam.diziler;
        d.boz(meta, diziler);
        // Edits that change nothing are left out of the count, as in statik().
        if (meta == saglam.sonuc && npz::bayt_yaz(diziler) == npz::bayt_yaz(saglam.diziler)) continue;
        say(d.ad, meta, diziler, true);
      }
      std::printf("%s: %lld düzenleme; reddedilen önce %lld, sonra %lld; açılan önce %lld, sonra %lld\n", t.ad.c_str(),
                  static_cast<long long>(adet), static_cast<long long>(once_ret), static_cast<long long>(sonra_ret),
                  static_cast<long long>(adet - once_ret), static_cast<long long>(adet - sonra_ret));
    }
    // What the check costs beside the run: the driven beam at 3 600 steps.
    {
      Tohum t = tohumlar(argv[1]).front();
      t.girdi.adim = 3600;
      t.girdi.carpisma = false;
      // The solids are read before the clock starts, so the first span covers the computation
      // alone.
      const auto katilar = kmq::ag::step_oku(t.step);
      const auto saat = [] { return std::chrono::steady_clock::now(); };
      const auto t0 = saat();
      const Sonuc r = hesapla(
          t.girdi, [](const std::string&) {}, katilar);
      const auto t1 = saat();
      // The check runs on the result in memory, so the second span holds no file access; an empty
      // answer means no contradiction.
      const bool saglam = !celiski_bul(r);
      const auto t2 = saat();
      std::printf("3600 adım: hesap %.3f sn, denetim %.3f sn (%s)\n", std::chrono::duration<double>(t1 - t0).count(),
                  std::chrono::duration<double>(t2 - t1).count(), saglam ? "sağlam" : "çelişkili");
    }
    // Structural results: the beam clamped at one end and loaded at the other (static, 2 frequencies,
    // 1 buckling factor), and the two stacked blocks with holes as an assembly.
    const std::string kiris = std::string(argv[1]) + "/kutu_200x20x20.step";
    const auto k = kmq::ag::step_oku(kiris);
    kmq::hesap::Girdi g{.dosya = kiris, .malzeme = "1.0038+AR"};
    g.cozucu_ayarlari = kmq::cozucu::ortam_ayarlari();
    // The end faces are found by the x of their centre: 0 is held and 200 is loaded, each within
    // 1e-6. Faces without a normal are passed over.
    for (const auto& y : k.at(0).yuzler) {
      if (!y.normal) continue;
      if (std::fabs(y.merkez[0]) < 1e-6) g.sabitler.push_back(kmq::sinir::Sabit({y.no}));
      // The force of -1000 along x presses the beam towards its held end, which gives the buckling
      // calculation its compression; -100 along z bends it.
      if (std::fabs(y.merkez[0] - 200.0) < 1e-6) g.yukler.push_back(kmq::sinir::Kuvvet({y.no}, {-1000.0, 0.0, -100.0}));
    }
    g.kenar = 10.0;
    g.frekans_adedi = 2;
    g.burkulma_adedi = 1;
    const kmq::hesap::Sonuc r = kmq::hesap::hesapla(g, [](const std::string&) {});
    // The stored set-up repeats the material, conditions, edge and counts of the run above. A
    // change to one must be made in the other, or the file would describe a run that did not
    // produce its result.
    hd::Kurgu kk{.step = kiris, .kati_no = 1, .malzeme = g.malzeme};
    // at(0) throws if no end face was found, where plain indexing would read past an empty list.
    kk.kosullar = {g.sabitler.at(0), g.yukler.at(0)};
    kk.kenar = 10.0;
    kk.frekans_adedi = 2;
    kk.burkulma_adedi = 1;
    hd::kaydet(kok / "kiris.velk", kk, &r, &k);
    statik("tek katı (kiriş)", kok / "kiris.velk", k, 1, kok);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "HATA: %s\n", e.what());
    return 2;
  }
  return 0;
}
