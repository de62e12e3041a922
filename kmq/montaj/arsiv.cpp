// Assembly mesh archive.
#include "kmq/montaj/arsiv.h"

#include <charconv>
#include <cmath>
#include <string>

#include "kmq/montaj/model.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/json.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/npz.h"

namespace fs = std::filesystem;

namespace kmq::montaj {

namespace {
// A 0-d integer member.
int64_t tam_0b(const npz::Dizi& d, const std::string& ad) {
  // A 0-d member has an empty shape and exactly one element; the size test guards the [0] access.
  // Both integer widths are accepted and the 32-bit one is widened.
  if (d.sekil.empty()) {
    if (d.tur == npz::Tur::I8 && d.i8.size() == 1) return d.i8[0];
    if (d.tur == npz::Tur::I4 && d.i4.size() == 1) return d.i4[0];
  }
  throw std::runtime_error(ad + " sıfır boyutlu tam sayı değil");
}
// Builds a one-element array, then clears its shape so that the result is 0-d, the form tam_0b
// demands when the archive is loaded.
npz::Dizi tam_skaler(int64_t x) {
  npz::Dizi d = npz::tamlar(std::vector<int64_t>{x});
  d.sekil = {};
  return d;
}
}  // namespace

// The suffix is appended, never substituted: "a.step" becomes "a.step.npz", while "a.npz" stays as
// it is. Applying it twice is therefore harmless, and saving and loading agree on the name.
fs::path arsiv_yolu(const fs::path& yol) {
  fs::path p = yol;
  if (!p.string().ends_with(".npz")) p += ".npz";
  return p;
}

void aglari_kaydet(const fs::path& yol, const std::vector<ag::Ag>& aglar) {
  npz::Arsiv a;
  a.emplace_back("bicim", npz::metin(MONTAJ_AG_BICIMI));
  a.emplace_back("ag_bicimi", npz::metin(ag::AG_BICIMI));
  a.emplace_back("adet", tam_skaler(static_cast<int64_t>(aglar.size())));
  for (size_t i = 0; i < aglar.size(); ++i) {
    const auto& g = aglar[i];
    // Member prefixes count from 1 (k1, k2, ...); aglari_yukle rebuilds the same names, so both
    // must change together.
    const std::string k = "k" + metin::tam(i + 1);
    json::Nesne inc;
    // JSON object keys are text, so the integer key is written in decimal and parsed back on
    // loading.
    for (const auto& [y, t] : g.inceltme) inc.emplace_back(metin::tam(y), json::Deger(t));
    a.emplace_back(k + "_dugum", npz::kayanlar(g.dugum));
    a.emplace_back(k + "_tet10", npz::tamlar(g.tet10));
    a.emplace_back(k + "_sinir", npz::tamlar(g.sinir));
    a.emplace_back(k + "_sinir_yuz",
                   npz::tamlar(std::vector<int64_t>(g.sinir_yuz.data(), g.sinir_yuz.data() + g.sinir_yuz.size())));
    a.emplace_back(k + "_kenar", npz::kayan(g.kenar));
    a.emplace_back(k + "_hacim", npz::kayan(g.hacim));
    // A mesh without a report stores JSON null, which keeps the member present; the loader reads
    // it unconditionally.
    a.emplace_back(k + "_izdusum",
                   npz::metin(json::yaz(g.izdusum ? json::Deger(g.izdusum->sozluk()) : json::Deger(nullptr))));
    a.emplace_back(k + "_inceltme", npz::metin(json::yaz(json::Deger(inc))));
    a.emplace_back(k + "_kaynak", tam_skaler(kaynak_no(g)));
  }
  npz::yaz(arsiv_yolu(yol), a, true);
}

std::vector<ag::Ag> aglari_yukle(const fs::path& yol, const std::vector<ag::Kati>& katilar) {
  const fs::path p = arsiv_yolu(yol);
  const std::string sil = "dosyayı silip yeniden ağlayın.";
  // Only builds the exception; the caller has to throw it.
  auto bozuk = [&](const std::string& neden) {
    return AgHatasi("Ağ dosyası okunamadı ya da bozuk (" + neden + "): " + p.string() + " — " + sil);
  };
  // The user reads which part is damaged; the library's words go to the day's log.
  auto gunlukle = [&](const std::exception& e) {
    gunluk::yaz("Montaj ağ dosyası okunamadı: " + p.string() + ": " + e.what());
  };
  npz::Arsiv a;
  try {
    a = npz::oku(p);
  } catch (const std::exception& e) {
    gunlukle(e);
    // The error_code overload keeps a failing existence check from throwing in place of the
    // message meant for the user.
    std::error_code ec;
    throw bozuk(fs::exists(p, ec) ? "geçerli bir ağ arşivi değil" : "dosya yok");
  }
  std::string bicim = "?";
  std::vector<ag::Ag> sonuc;
  int64_t okunan = 0;  // the solid being read, 0 before the first
  try {
    if (npz::var(a, "bicim")) bicim = npz::metin_0b(npz::uye(a, "bicim"));
    if (bicim != MONTAJ_AG_BICIMI || npz::metin_0b(npz::uye(a, "ag_bicimi")) != ag::AG_BICIMI)
      throw AgHatasi("Ağ dosyası montaj ağı değil ya da eski biçimde (" + bicim + "; bu sürüm " + MONTAJ_AG_BICIMI +
                     " okur): " + p.string() + " — " + sil);
    const int64_t adet = tam_0b(npz::uye(a, "adet"), "adet");
    const auto n = static_cast<int64_t>(katilar.size());
    // Must precede the loop, which runs to n and takes both archive members and katilar entries by
    // that number.
    if (adet != n)
      throw AgHatasi("Ağ dosyası bu montaja ait değil (" + metin::tam(adet) + " katı; STEP'te " + metin::tam(n) +
                     "): " + sil);
    for (int64_t i = 1; i <= n; ++i) {
      // Set before anything of this solid is read, so the handler below can name the solid that
      // failed.
      okunan = i;
      const std::string k = "k" + metin::tam(i);
      ag::Ag g;
      g.dugum = npz::kayan_2b(npz::uye(a, k + "_dugum"), 3);
      g.tet10 = npz::tam_2b(npz::uye(a, k + "_tet10"), 10);
      g.sinir = npz::tam_2b(npz::uye(a, k + "_sinir"), 6);
      const auto sy = npz::tam_1b(npz::uye(a, k + "_sinir_yuz"));
      // The map only views sy; the assignment copies the values, so they outlive this iteration.
      g.sinir_yuz = Eigen::Map<const TamVektor>(sy.data(), static_cast<Eigen::Index>(sy.size()));
      if (g.sinir_yuz.size() != g.sinir.rows()) throw std::runtime_error(k + "_sinir_yuz boyu tutmuyor");
      const int64_t nd = g.dugum.rows();
      // Empty matrices pass first because minCoeff and maxCoeff need at least one element. With nd
      // = 10, node numbers 0 to 9 pass and 10 fails.
      auto aralikta = [nd](const auto& m) { return m.size() == 0 || (m.minCoeff() >= 0 && m.maxCoeff() < nd); };
      if (!aralikta(g.tet10) || !aralikta(g.sinir)) throw std::runtime_error(k + ": düğüm numarası aralık dışında");
      g.kenar = npz::kayan_0b(npz::uye(a, k + "_kenar"));
      g.hacim = npz::kayan_0b(npz::uye(a, k + "_hacim"));
      g.sure.isaretle("ag_dosyasi");
      const json::Deger iz = json::oku(npz::metin_0b(npz::uye(a, k + "_izdusum")));
      if (iz.nesne_mi())
        g.izdusum = ag::IzdusumRaporu::sozlukten(iz.nesne());
      else if (!iz.bos_mu())
        throw std::runtime_error(k + "_izdusum bir sözlük değil");
      // Optional member: without it inceltme stays empty and loading goes on.
      if (npz::var(a, k + "_inceltme")) {
        const json::Deger inc = json::oku(npz::metin_0b(npz::uye(a, k + "_inceltme")));
        if (!inc.nesne_mi()) throw std::runtime_error(k + "_inceltme bir sözlük değil");
        for (const auto& [ks, v] : inc.nesne()) {
          int64_t no = 0;
          auto r = std::from_chars(ks.data(), ks.data() + ks.size(), no);
          // The end pointer test rejects trailing text such as "12a"; the error code catches empty
          // and overflowing keys.
          if (r.ec != std::errc() || r.ptr != ks.data() + ks.size())
            throw std::runtime_error(k + "_inceltme anahtarı sayı değil");
          g.inceltme[no] = v.sayi();
        }
      }
      if (npz::var(a, k + "_kaynak")) {
        const int64_t ky = tam_0b(npz::uye(a, k + "_kaynak"), k + "_kaynak");
        if (ky != 0) g.sure.koy("tasindi", static_cast<double>(ky));
      }
      const auto& kati = katilar[static_cast<size_t>(i - 1)];
      // Mesh volume may differ from the solid's by 2 percent: against 1000, 985 passes (0.015) and
      // 970 fails (0.03). A zero solid volume would divide by zero, so it is compared exactly; a
      // NaN mesh volume fails either way.
      const bool hacim_tutuyor = kati.hacim != 0.0 ? std::abs(g.hacim / kati.hacim - 1.0) <= 0.02 : g.hacim == 0.0;
      // The highest face number may equal the face count: with 6 faces, 6 passes and 7 fails.
      const bool yuz_tutuyor =
          g.sinir_yuz.size() == 0 || g.sinir_yuz.maxCoeff() <= static_cast<int64_t>(kati.yuzler.size());
      if (!hacim_tutuyor || !yuz_tutuyor)
        throw AgHatasi("Ağ dosyası bu montaja ait değil (katı " + metin::tam(i) +
                       ": hacim ya da yüz sayısı tutmuyor); " + sil);
      sonuc.push_back(std::move(g));
    }
  } catch (const AgHatasi&) {
    throw;
  } catch (const std::exception& e) {
    gunlukle(e);
    // okunan is still 0 when the format or count members failed, so no solid is blamed.
    throw bozuk(okunan > 0 ? "katı " + metin::tam(okunan) + " ağı okunamadı" : "montaj bilgisi okunamadı");
  }
  return sonuc;
}

}  // namespace kmq::montaj
