/*
 * Runs the program's main functions once on small parts in a single process, compares the results
 * with closed forms or fixed limits, and saves a JSON record. duman sets up Qt and a work folder;
 * adim then times each step and turns a thrown exception into a failed entry, so the steps after
 * it still run. The steps share a Durum, which makes their order matter: the written beam STEP
 * file feeds the solvers, the motion and the command line, the static result feeds the PDF and the
 * .velk file, and the window opens that .velk file.
 */
#include "kurulum/duman.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <gmsh.h>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Writer.hxx>
#include <gp_Ax2.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "kmq/ag/cad.h"
#include "kmq/ag/hacim_agi.h"
#include "kmq/cozum/malzeme.h"
#include "kmq/cozum/pardiso.h"
#include "kmq/cozum/sinir.h"
#include "kmq/hareket/hareket.h"
#include "kmq/hesap/civata.h"
#include "kmq/hesap/dosya.h"
#include "kmq/hesap/hesap.h"
#include "kmq/hesap/sonuc_ozeti.h"
#include "kmq/hesap/yorulma.h"
#include "kmq/pencere/giris.h"
#include "kmq/pencere/goruntu.h"
#include "kmq/pencere/pencere.h"
#include "kmq/rapor/hareket_raporu.h"
#include "kmq/rapor/hesap_raporu.h"
#include "kmq/rapor/sayfa.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/platform.h"
#include "kmq/temel/saglama.h"
#include "kmq/temel/ucuncu_taraf.h"
#include "komut/orvik_merivo.h"

namespace kurulum::duman {

namespace fs = std::filesystem;
namespace json = kmq::json;
namespace metin = kmq::metin;

// Set while the program's static objects are initialised, so the times measured from it include
// what runs before duman is called.
const Saat::time_point T0 = Saat::now();

namespace {

// A failed check of a step.
struct AdimHatasi : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// adim catches the exception and its message becomes part of the step's "hata" text. Callers rely
// on the call not returning: the code after a check reads values which that check has just proved
// present.
[[noreturn]] void basarisiz(const std::string& ileti) { throw AdimHatasi(ileti); }

std::string sayi(double x) { return metin::kayan(x); }

// Round to k decimals, half to even.
double yuvarla(double x, int k) { return metin::yuvarla(x, k); }

// Clang is tested first because it defines __GNUC__ as well and would otherwise be named GCC.
std::string derleyici() {
  std::string s;
#if defined(__clang__)
  s = "Clang " __clang_version__;
#elif defined(__GNUC__)
  s = "GCC " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
      std::to_string(__GNUC_PATCHLEVEL__);
#endif
  return s + ", Qt " QT_VERSION_STR;
}

// An unreadable link gives an empty string instead of an exception, so the record can still be
// written.
std::string exe_yolu() {
  std::error_code h;
  const fs::path p = fs::read_symlink("/proc/self/exe", h);
  return h ? std::string() : p.string();
}

// A non-empty TMPDIR wins over the library's own choice. mkdtemp fills in the X characters in
// place, so the returned path is the real folder name. A failure here is outside any step: it
// leaves duman before a record exists.
fs::path gecici_klasor() {
  const char* tmp = std::getenv("TMPDIR");
  fs::path kok = tmp != nullptr && *tmp != '\0' ? fs::path(tmp) : fs::temp_directory_path();
  std::string sablon = (kok / "om_duman_XXXXXX").string();
  if (::mkdtemp(sablon.data()) == nullptr)
    throw std::runtime_error("Duman denetiminin çalışma klasörü oluşturulamadı: " + sablon);
  return fs::path(sablon);
}

// Binary mode keeps the bytes as they are, which the search in the PDF needs. A file that cannot
// be opened throws; an empty one gives an empty string.
std::string dosya_oku(const fs::path& yol) {
  std::ifstream f(yol, std::ios::binary);
  if (!f) throw kmq::DosyaYokHatasi("Dosya okunamadı: " + yol.string());
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

// file_size throws when the file is missing, so a size check also fails a step whose output was
// not written.
int64_t boyut(const fs::path& yol) { return static_cast<int64_t>(fs::file_size(yol)); }

// Loader record as JSON ("surum", "klasor", "katman", "is_parcacigi").
json::Nesne kayit_nesnesi(const kmq::pardiso::Kayit& k) {
  json::Nesne n;
  // std::visit passes each entry on in its stored type, so the JSON value is built from that type
  // and not from a text form.
  for (const auto& [a, d] : k.ogeler()) std::visit([&](const auto& v) { n.koy(a, json::Deger(v)); }, d);
  return n;
}

// Throws on a missing key instead of returning null, so callers can chain a read such as .sayi()
// directly. The quoted key is the whole message.
const json::Deger& al(const json::Nesne& n, std::string_view anahtar) {
  const json::Deger* d = n.bul(anahtar);
  if (d == nullptr) throw std::out_of_range("'" + std::string(anahtar) + "'");
  return *d;
}

// The tolerance has an absolute and a relative part: about 1e-8 for an expected 0 and 1.001e-5 for
// an expected 1 or -1. A face without a normal matches nothing.
bool normal_esit(const std::optional<std::array<double, 3>>& n, const std::array<double, 3>& b) {
  if (!n) return false;
  for (int i = 0; i < 3; ++i)
    if (std::abs((*n)[i] - b[i]) > 1e-8 + 1e-5 * std::abs(b[i])) return false;
  return true;
}

// The sign counts, so the two opposite ends of a plate are told apart. The first match in face
// order wins, and no match throws, which fails the calling step.
int64_t ilk_yuz(const kmq::ag::Kati& k, const std::array<double, 3>& n) {
  for (const auto& y : k.yuzler)
    if (normal_esit(y.normal, n)) return y.no;
  throw std::out_of_range("StopIteration");
}

// The kernel's default messenger is shared by the whole process, so removing its printers here
// also silences the steps that follow.
void step_yaz(const TopoDS_Shape& sekil, const fs::path& yol) {
  // The writer reports its transfer and the file it wrote on the kernel's default messenger
  // (standard output), as the reader does its faults: both are kept off the console.
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  STEPControl_Writer w;
  w.Transfer(sekil, STEPControl_AsIs);
  w.Write(yol.string().c_str());
}

}  // namespace

int64_t ms(Saat::time_point bas) {
  return metin::yuvarla_tam(std::chrono::duration<double>(Saat::now() - bas).count() * 1000.0);
}

// Builds the text by recursion: for an error B thrown with A nested in it, the lines are A, the
// separator, then B. Only the last 1500 characters are kept, because the caught error stands at
// the end.
std::string hata_izi(const std::string& ad, const std::exception_ptr& e) {
  std::vector<std::string> satirlar;
  // Innermost cause first, the caught error last.
  std::function<void(const std::exception_ptr&)> coz = [&](const std::exception_ptr& p) {
    try {
      std::rethrow_exception(p);
    } catch (const std::exception& h) {
      try {
        // This throws only when h carries a nested exception; otherwise nothing is caught and no
        // separator line is added.
        std::rethrow_if_nested(h);
      } catch (...) {
        coz(std::current_exception());
        satirlar.push_back("Bu hatayı işlerken başka bir hata oluştu:");
      }
      satirlar.push_back(kmq::gunluk::sinif_adi(h) + ": " + h.what());
    } catch (...) {
      satirlar.push_back("bilinmeyen: (ileti yok)");
    }
  };
  std::string metin_ = "İz (en son çağrı sonda):\n  adım \"" + ad + "\"\n";
  coz(e);
  for (size_t i = 0; i < satirlar.size(); ++i) metin_ += (i ? "\n" : "") + satirlar[i];
  // The cut is made on code points and not on bytes, so a multi-byte Turkish letter is never
  // split.
  const std::u32string u = metin::utf32(metin_);
  return u.size() <= 1500 ? metin_ : metin::utf8(u.substr(u.size() - 1500));
}

// The entry has "ek" after success and "hata" after a failure. Catching everything here is what
// lets the next step run, whatever this one throws.
void adim(json::Dizi& adimlar, const std::string& ad, const Islev& islev) {
  const auto bas = Saat::now();
  json::Nesne g;
  g.koy("ad", ad);
  try {
    json::Deger ek = islev();
    g.koy("tamam", true);
    g.koy("ms", ms(bas));
    g.koy("ek", std::move(ek));
  } catch (...) {
    // Taken before the trace is built, so that work is not counted as the step's time.
    const int64_t sure = ms(bas);
    g.koy("tamam", false);
    g.koy("ms", sure);
    g.koy("hata", hata_izi(ad, std::current_exception()));
  }
  adimlar.emplace_back(std::move(g));
}

// No event loop is running during the steps, so events must be processed here or a window could
// neither load nor paint. The time limit is tested only between rounds, so a slow event handler
// can overrun it.
bool bekle(const std::function<bool()>& kosul, double sn) {
  const auto son = Saat::now() + std::chrono::duration_cast<Saat::duration>(std::chrono::duration<double>(sn));
  while (!kosul() && Saat::now() < son) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Asked once more after the loop, so a condition that comes true in the last round still counts.
  return kosul();
}

std::string rapor_metni(const json::Nesne& sonuc) {
  json::Ayar a;
  a.girinti = 1;
  a.ascii = false;
  a.oge_ayrac = ",";
  return json::yaz(json::Deger(sonuc), a);
}

namespace {

// What the steps share: the work folder, the files they write and read, the beam result and
// the window the window step opened.
struct Durum {
  // gecici and uyg are kept as references and must outlive this object; duman declares both before
  // it. gecici is also the first member because the initialisers of step and velk read it.
  Durum(const fs::path& gecici_, QApplication& uyg_) : gecici(gecici_), uyg(uyg_) {}
  const fs::path& gecici;
  QApplication& uyg;
  const kmq::cozucu::Ayarlar cozucu_ayarlari = kmq::cozucu::ortam_ayarlari();  // as the program's start reads them
  const fs::path step = gecici / "kiris.step";
  // Empty until statik_frekans has solved the beam; the PDF and .velk steps throw when it is still
  // empty.
  std::optional<kmq::hesap::Sonuc> r;  // "s": the static beam result
  const fs::path velk = gecici / "kiris.velk";
  std::unique_ptr<kmq::pencere::AnaPencere> w;  // "p": the window the window step opened
};

// Readiness of the modules at start.
struct Yukleme {
  int64_t ice_aktarma_ms;
  int64_t baslangictan_ms;
};

// Progress callback for the calculations that drops their text.
const auto sessiz = [](const std::string&) {};

// The first time covers only the folder lookup. The second runs from T0 and so includes Qt's
// start, because duman calls this after the QApplication is made.
Yukleme yukleme_olc() {
  // Everything is linked in: readiness is what the modules load on first use.
  const auto yukleme = Saat::now();
  (void)kmq::ucuncu_taraf::klasor();
  const int64_t ice_aktarma_ms = ms(yukleme);
  const int64_t baslangictan_ms = ms(T0);
  return {ice_aktarma_ms, baslangictan_ms};
}

// Fails when the table's unit name is not the built-in one or the steel's E is off 210000 by more
// than 1. The returned array ends up under "ek" in the step's entry.
json::Deger malzeme_tablosu() {
  const kmq::malzeme::Malzeme m = kmq::malzeme::bul("1.0038+AR");
  const std::string birim = kmq::malzeme::kaynak().birim;
  if (birim != kmq::malzeme::GOMULU_BIRIM || std::abs(m.E - 210000.0) > 1.0 || kmq::malzeme::ara("").size() < 100) {
    std::vector<std::string> adlar{"kmq.malzeme", birim};
    std::sort(adlar.begin(), adlar.end());
    basarisiz("gömülü tablo değil ya da eksik: [" + metin::repr(adlar[0]) + ", " + metin::repr(adlar[1]) + "]");
  }
  return json::Dizi{m.ad, m.E, m.Re, static_cast<int64_t>(kmq::malzeme::ara("").size())};
}

json::Deger civata_tablosu() {
  const std::string yol = kmq::civata::tork_tablosu_yolu();
  const json::Nesne* t = kmq::civata::tork_tablosu();
  const fs::path veri = kmq::platform::program_yerlesimi().veri;
  // Two parent_path calls strip the file name and one folder, so the table must lie exactly one
  // folder below veri. The null test comes first because t is dereferenced further down.
  if (t == nullptr || fs::path(yol).parent_path().parent_path().string() != veri.string())
    basarisiz("TAVREL'nın tork tablosu pakette değil: " + yol);
  const json::Nesne& satir = kmq::civata::tork_satiri("M12", "8.8", 0.12);
  kmq::civata::Baglanti b;
  b.boyut = "M12";
  b.sinif = "8.8";
  b.konumlar = {{-40.0, 0.0}, {40.0, 0.0}};
  b.F_A = 10000.0;
  b.tork = satir;
  const kmq::civata::Sonuc s = kmq::civata::hesapla(b);
  // The stress area in the result must equal the "As" of the row handed in, which ties the
  // calculation to the table. At least one bolt result must be there too.
  if (std::abs(s.A_s - al(satir, "As").sayi()) > 1e-9 || s.civatalar.empty())
    basarisiz("cıvata hesabı tablodan okumadı");
  const json::Dizi& satirlar = al(*t, "satirlar").dizi();
  return json::Dizi{static_cast<int64_t>(satirlar.size()), al(satir, "FM_N"), al(satir, "MA_Nm"), s.karar()};
}

// Writes an L × B × H box and reads it back: one solid, six faces and a volume within one part in
// a million. The file stays in the work folder, where the beam, motion and command-line steps read
// it again.
json::Deger step_yaz_oku(const Durum& d) {
  BRepPrimAPI_MakeBox kutu(gp_Pnt(0, 0, 0), gp_Pnt(L, B, H));
  step_yaz(kutu.Shape(), d.step);
  const auto katilar = kmq::ag::step_oku(d.step);
  if (katilar.size() != 1 || katilar[0].yuzler.size() != 6 || std::abs(katilar[0].hacim - L * B * H) > 1e-6 * L * B * H)
    basarisiz("STEP okunamadı: " + std::to_string(katilar.size()) + " katı");
  json::Nesne n;
  n.koy("yuz", static_cast<int64_t>(katilar[0].yuzler.size()));
  n.koy("geometri_izi", kmq::ag::geometri_izi(katilar));
  return n;
}

json::Deger ag_kitapligi() {
  kmq::ag::aglayiciyi_baslat();
  Dl_info bilgi{};
  // dladdr finds the loaded file that contains this address; the function itself is not called.
  // The inner cast fixes the function type before the address becomes a plain pointer.
  if (::dladdr(reinterpret_cast<void*>(static_cast<void (*)()>(&gmsh::finalize)), &bilgi) == 0 ||
      bilgi.dli_fname == nullptr)
    basarisiz("hacim ağı kitaplığının dosyası bulunamadı");
  return std::string(bilgi.dli_fname);
}

// Whether the loaded PARDISO comes from where we look for it, on the expected layer.
bool pardiso_yerinde(const kmq::pardiso::Kayit& k) {
  // A missing entry reads as empty, and an empty folder matches none of the places below.
  const std::string klasor = k.var("klasor") ? k.metin("klasor") : "";
  const std::string katman = k.var("katman") ? k.metin("katman") : "";
  std::vector<fs::path> yerler;
  // A folder named by the environment is accepted as well, but an empty variable adds nothing.
  if (const char* e = std::getenv("KMQ_MKL_KLASORU"); e != nullptr && *e != '\0') yerler.emplace_back(e);
  const fs::path exe = fs::path(exe_yolu()).parent_path();
  yerler.push_back(exe);
  yerler.push_back(exe / "mkl");
  yerler.push_back(kmq::pardiso::sistem_klasoru());
  // Our layer of the installed program: only its installed copy.
  if (const auto y = kmq::platform::program_yerlesimi(); y.kurulu) yerler.push_back(y.kitaplik);
  bool yerinde = false;
  // Paths are compared as text after "." and ".." are resolved, so "/opt/a/../b" equals "/opt/b";
  // symbolic links are not followed.
  for (const auto& y : yerler)
    if (!klasor.empty() && fs::path(klasor).lexically_normal() == y.lexically_normal()) yerinde = true;
  // oneMKL on its GNU OpenMP layer, or our layer over MUMPS.
  const std::string surum = k.var("surum") ? k.metin("surum") : "";
  const bool katman_iyi = kmq::pardiso::onemkl_mi() ? katman == "GNU" : surum.find("MUMPS") != std::string::npos;
  return yerinde && katman_iyi;
}

// Largest relative error of PARDISO on a system with a known solution.
double uclu_kosegen_hatasi() {
  // tridiag(-1, 2, -1) of order 200, b = 1: x_i = i (201 - i) / 2.
  const int N = 200;
  std::vector<Eigen::Triplet<double>> t;
  for (int i = 0; i < N; ++i) {
    t.emplace_back(i, i, 2.0);
    // Both off-diagonal entries are stored, so the matrix holds its full symmetric pattern and not
    // just one triangle.
    if (i + 1 < N) {
      t.emplace_back(i, i + 1, -1.0);
      t.emplace_back(i + 1, i, -1.0);
    }
  }
  kmq::Seyrek A(N, N);
  A.setFromTriplets(t.begin(), t.end());
  kmq::pardiso::Pardiso p(A);
  p.ayristir();
  const kmq::Vektor x = p.coz(kmq::Vektor(kmq::Vektor::Ones(N)));
  p.birak();
  double hata = 0.0;
  for (int i = 0; i < N; ++i) {
    // i starts at 0 here, so the formula uses i + 1: the first value is 1 · 200 / 2 = 100 and the
    // hundredth 100 · 101 / 2 = 5050. The smallest is 100, so the division is never by zero.
    const double beklenen = (i + 1) * (201.0 - (i + 1)) / 2.0;
    hata = std::max(hata, std::abs(x[i] - beklenen) / beklenen);
  }
  return hata;
}

// The library's origin is checked before anything is solved, so a copy from an unexpected folder
// is reported as such even if its numbers would be right. The loader's record becomes the step's
// value.
json::Deger pardiso_denetimi(const Durum& d) {
  if (kmq::pardiso::yukle(d.cozucu_ayarlari) == nullptr)
    basarisiz("PARDISO yüklenemedi: " + kmq::pardiso::neden(d.cozucu_ayarlari).value_or(""));
  const kmq::pardiso::Kayit k = kmq::pardiso::bilgi();
  const json::Nesne n = kayit_nesnesi(k);
  if (!pardiso_yerinde(k)) basarisiz("PARDISO beklenen yerden değil: " + json::yaz(json::Deger(n), {.ascii = false}));
  const double hata = uclu_kosegen_hatasi();
  if (!(hata <= 1e-10)) basarisiz("PARDISO çözümü tutmuyor: " + sayi(hata));
  return n;
}

// One beam for two calculations: face 1 is held and face 2 loaded, across the beam (-z) for
// deflection and frequency, or along it (-x) for buckling. The closed forms in the callers hold
// only while these two faces are the beam's ends at x = 0 and x = L.
kmq::hesap::Girdi kiris_girdisi(const Durum& d, bool burkulma) {
  kmq::hesap::Girdi g;
  g.cozucu_ayarlari = d.cozucu_ayarlari;
  g.dosya = d.step.string();
  g.malzeme = "1.0038+AR";
  g.sabitler = {kmq::sinir::Sabit({1})};
  g.yukler = {
      kmq::sinir::Kuvvet({2}, burkulma ? kmq::sinir::Vektor3{-P, 0.0, 0.0} : kmq::sinir::Vektor3{0.0, 0.0, -P})};
  g.kenar = 8.0;
  g.frekans_adedi = burkulma ? 0 : 2;
  g.burkulma_adedi = burkulma ? 1 : 0;
  return g;
}

// A missing total becomes a JSON null, so the key is still written.
json::Deger sure_degeri(const kmq::Sureler& s) {
  const auto t = s.al("toplam_s");
  return t ? json::Deger(*t) : json::Deger();
}

json::Deger statik_frekans(Durum& d) {
  // Stored before the checks below, so the report and .velk steps still have a result when the
  // comparison with beam theory fails.
  d.r = kmq::hesap::hesapla(kiris_girdisi(d, false), sessiz);
  const kmq::hesap::Sonuc& s = *d.r;
  const double E = s.malzeme.E, rho = s.malzeme.rho;
  // The load acts along z, so H is the cubed side. The next lines are the tip deflection P·L³ /
  // (3·E·I) and the first bending frequency of a cantilever.
  const double I = B * H * H * H / 12.0, A = B * H;
  const double delta = P * L * L * L / (3.0 * E * I);
  const double f1 = 3.5160152684552943 / (2.0 * M_PI) * std::sqrt(E * I / (rho * A * std::pow(L, 4)));
  const double u = s.u_max();
  // With no frequency f is NaN, every comparison with it is false and the negated test below
  // reports the failure.
  const double f = s.frekanslar.size() > 0 ? s.frekanslar[0] : std::nan("");
  if (!(0.97 < u / delta && u / delta < 1.08 && 0.95 < f / f1 && f / f1 < 1.03))
    basarisiz("sehim " + sayi(u) + " / " + sayi(delta) + ", f1 " + sayi(f) + " / " + sayi(f1));
  // Correct numbers are not enough: a result from any other solver fails the step too.
  if (s.cozum.yontem.find("PARDISO") == std::string::npos)
    basarisiz("çözücü PARDISO değil: " + json::yaz(json::Deger(s.cozum.sozluk()), {.ascii = false}));
  json::Nesne n;
  n.koy("sehim_mm", yuvarla(u, 4));
  n.koy("f1_hz", yuvarla(f, 2));
  n.koy("cozucu", s.cozum.yontem.empty() ? json::Deger() : json::Deger(s.cozum.yontem));
  n.koy("sure_s", sure_degeri(s.sureler));
  return n;
}

json::Deger burkulma_denetimi(const Durum& d) {
  const kmq::hesap::Sonuc s = kmq::hesap::hesapla(kiris_girdisi(d, true), sessiz);
  // Euler load of a column held at one end, whose effective length is 2L; hence the 4·L² below the
  // line.
  const double PE = M_PI * M_PI * s.malzeme.E * (B * H * H * H / 12.0) / (4.0 * L * L);
  const bool var = s.burkulma && s.burkulma->size() > 0;
  const double l1 = var ? (*s.burkulma)[0] : std::nan("");
  // The eigenvalue is a multiple of the applied load, so l1 · P is compared with PE. If PE were 5
  // P, values between 4.85 and 5.25 would pass.
  if (!var || !(0.97 < l1 * P / PE && l1 * P / PE < 1.05)) {
    std::string liste = "[";
    if (s.burkulma)
      for (int i = 0; i < s.burkulma->size(); ++i) liste += (i ? ", " : "") + sayi((*s.burkulma)[i]);
    basarisiz("burkulma " + liste + "] · Euler " + sayi(PE / P));
  }
  return yuvarla(l1, 2);
}

json::Deger yorulma_denetimi(const Durum& d) {
  BRepPrimAPI_MakeBox kutu(gp_Pnt(0, 0, 0), gp_Pnt(60.0, 30.0, 2.0));
  // The cylinder runs from z = -1 to z = 3 through a plate between 0 and 2, so it sticks out on
  // both sides and no end face lies in a plate surface.
  BRepPrimAPI_MakeCylinder silindir(gp_Ax2(gp_Pnt(30.0, 15.0, -1), gp_Dir(0, 0, 1)), 1.0, 4.0);
  BRepAlgoAPI_Cut levha(kutu.Shape(), silindir.Shape());
  const fs::path yol = d.gecici / "delikli_levha.step";
  step_yaz(levha.Shape(), yol);
  const auto katilar = kmq::ag::step_oku(yol);
  const kmq::ag::Kati& k = katilar.at(0);
  // The end faces are found by their normals, so the step does not depend on how the faces are
  // numbered after the cut.
  const int64_t mesnet = ilk_yuz(k, {-1.0, 0.0, 0.0});
  const int64_t yuk = ilk_yuz(k, {1.0, 0.0, 0.0});
  kmq::hesap::Girdi g;
  g.cozucu_ayarlari = d.cozucu_ayarlari;
  g.dosya = yol.string();
  g.malzeme = "1.0038+AR";
  g.sabitler = {kmq::sinir::Sabit({mesnet})};
  g.yukler = {kmq::sinir::Kuvvet({yuk}, {1200.0, 0.0, 0.0})};
  g.kenar = 3.0;
  g.frekans_adedi = 0;
  g.aci = 0.05;
  g.yorulma = std::make_shared<const kmq::yorulma::Ayar>();
  const kmq::hesap::Sonuc s = kmq::hesap::hesapla(g, sessiz);
  json::Nesne inceltme;
  for (const auto& [yz, h] : s.ag.inceltme) inceltme.koy(std::to_string(yz), h);
  // The tests run from left to right, each guarding the pointer or optional that the next one
  // reads. The lines after this check use the fatigue result and its convergence record without
  // asking again.
  const bool zincir = !s.ag.inceltme.empty() && s.yorulma && s.yorulma->yakinsama && !s.yorulma->yakinsama->empty() &&
                      s.yorulma->yakinsama->bul("a1") != nullptr;
  if (!zincir)
    basarisiz("inceltme " + json::yaz(json::Deger(inceltme), {.ascii = false}) + ", yorulma " +
              (s.yorulma ? "Sonuc(karar=" + sayi(s.yorulma->karar()) + ", yakinsama=" +
                               (s.yorulma->yakinsama ? json::yaz(json::Deger(*s.yorulma->yakinsama), {.ascii = false})
                                                     : std::string("None")) +
                               ")"
                         : std::string("None")));
  double vm = -INFINITY;
  // Only nodes marked valid count towards the peak. If there were none, vm would stay at minus
  // infinity and the range test below would fail.
  for (int i = 0; i < s.vm.size(); ++i)
    if (s.gecerli[i]) vm = std::max(vm, s.vm[i]);
  const double Kt = vm / 21.428571428571427;
  // Accepts the peak factor within 15 % of the reference, which is from about 2.39 to 3.24.
  if (!(0.85 < Kt / 2.813037037037037 && Kt / 2.813037037037037 < 1.15)) basarisiz("delikte Kt " + sayi(Kt));
  json::Nesne n;
  n.koy("inceltme", inceltme);
  n.koy("kt", yuvarla(Kt, 3));
  n.koy("karar", yuvarla(s.yorulma->karar(), 3));
  // The difference may be absent or not a number; the report then gets a null.
  const json::Deger* fark = s.yorulma->yakinsama->bul("fark");
  n.koy("yakinsama_fark", fark != nullptr && fark->sayi_mi() ? json::Deger(yuvarla(fark->sayi(), 4)) : json::Deger());
  n.koy("sure_s", sure_degeri(s.sureler));
  return n;
}

// Needs the result of statik_frekans and throws at once without it. The PDF stays in the work
// folder for the summary step.
json::Deger pdf_raporu(const Durum& d) {
  if (!d.r) throw std::out_of_range("'s'");
  const fs::path yol = d.gecici / "rapor.pdf";
  const int sayfa = kmq::rapor::yaz(*d.r, yol);
  if (sayfa < 2 || boyut(yol) < 50000)
    basarisiz("PDF küçük: " + std::to_string(sayfa) + " sayfa, " + std::to_string(boyut(yol)) + " bayt");
  const std::string bayt = dosya_oku(yol);
  // The raw bytes are searched, so the metadata must be stored uncompressed in the PDF. One text
  // has to be there and the other must not.
  if (bayt.find("pdfaid:part=\"2\"") == std::string::npos || bayt.find("pdf:Trapped") != std::string::npos)
    basarisiz("PDF/A-2b kimliği yok ya da XMP düzeltilmemiş");
  return json::Dizi{static_cast<int64_t>(sayfa), boyut(yol), std::string(kmq::rapor::PDFA)};
}

// Reads the summary whose path is derived from rapor.pdf; the file is not made here, so the PDF
// step must have run before.
json::Deger ozet_denetimi(const Durum& durum) {
  const fs::path yol = durum.gecici / "rapor.pdf";
  const fs::path oz = kmq::sonuc_ozeti::ozet_yolu(yol);
  const json::Deger d = json::oku(dosya_oku(oz));
  // The digest is computed afresh from the PDF on disk and then looked for in the summary's text.
  // A PDF rewritten after its summary would therefore fail.
  const std::string ozet_hex = kmq::saglama::sha256_dosya(yol);
  const json::Deger* bicim = d.nesne_mi() ? d.nesne().bul("bicim") : nullptr;
  const bool bicim_iyi = bicim != nullptr && bicim->metin_mi() && bicim->metin() == kmq::sonuc_ozeti::BICIM;
  if (!bicim_iyi || json::yaz(d).find(ozet_hex) == std::string::npos)
    basarisiz("özet biçimi / rapor SHA-256 tutmuyor: " +
              (bicim == nullptr ? std::string("None") : json::yaz(*bicim, {.ascii = false})));
  return json::Dizi{*bicim, boyut(oz)};
}

json::Deger hareket_denetimi(const Durum& d) {
  kmq::hareket::Girdi g;
  g.dosya = d.step.string();
  g.malzeme = "1.0038+AR";
  kmq::hareket::Mafsal m;
  m.tur = "doner";
  m.kati_i = 1;
  m.kati_j = 0;
  // The hinge lies at one end of the beam, in the middle of its section, and turns about y.
  // Gravity along -z therefore acts on an arm of L / 2 when the beam is level.
  m.nokta = {0.0, B / 2, H / 2};
  m.eksen = {0.0, 1.0, 0.0};
  g.mafsallar = {m};
  kmq::hareket::Motor mt;
  mt.mafsal = 1;
  mt.yasa = "sabit_hiz";
  mt.deger = 60.0;
  g.motorlar = {mt};
  g.adim = 72;
  g.yercekimi = kmq::hareket::Ucluk{0.0, 0.0, -9810.0};
  const kmq::hareket::Sonuc s = kmq::hareket::hesapla(g, sessiz);
  // kg / 1000 gives tonnes, which with mm and s yield newtons. A beam of 1 kg and 100 mm would
  // need 0.001 · 9810 · 50 = 490.5 N·mm.
  const double kutle = s.kutleler.at(0).kg / 1000.0;
  const double tepe = s.motor_ozeti(0).tepe;
  const double M = kutle * 9810.0 * L / 2.0;
  // At constant speed the weight alone loads the motor, so the peak may differ from the closed
  // form by 0.1 % at most.
  if (!(std::abs(tepe / M - 1.0) <= 0.001)) basarisiz("tork " + sayi(tepe) + " N·mm, kapalı biçim " + sayi(M));
  // The collision check must have run and found nothing: a missing result fails just as a reported
  // collision does.
  if (!s.carpisma || !s.carpisma->carpismalar.empty())
    basarisiz("çarpışma denetimi beklenmedik: " +
              (s.carpisma ? kmq::carpisma::metin_bicimi(*s.carpisma) : std::string("None")));
  const fs::path yol = d.gecici / "hareket.pdf";
  const int sayfa = kmq::hareket_raporu::yaz(s, yol);
  if (sayfa < 2 || boyut(yol) < 20000)
    basarisiz("hareket PDF'i küçük: " + std::to_string(sayfa) + " sayfa, " + std::to_string(boyut(yol)) + " bayt");
  json::Nesne n;
  n.koy("tork_tepe_Nmm", yuvarla(tepe, 2));
  n.koy("sayfa", static_cast<int64_t>(sayfa));
  const auto t = s.sureler.al("toplam_s");
  n.koy("sure_s", t ? json::Deger(yuvarla(*t, 2)) : json::Deger());
  return n;
}

json::Deger hesap_dosyasi_denetimi(const Durum& d) {
  if (!d.r) throw std::out_of_range("'s'");
  kmq::hesap_dosyasi::Kurgu k;
  k.step = d.step.string();
  k.kati_no = 1;
  k.malzeme = "1.0038+AR";
  // Supports and loads are copied from the solved input, and the mesh size and frequency count
  // below repeat those of kiris_girdisi, so the saved setup describes the same calculation as the
  // saved result. Change them together.
  for (const auto& s : d.r->girdi.sabitler) k.kosullar.emplace_back(s);
  for (const auto& y : d.r->girdi.yukler) k.kosullar.push_back(y);
  k.kenar = 8.0;
  k.frekans_adedi = 2;
  kmq::hesap_dosyasi::kaydet(d.velk, k, &*d.r);
  const kmq::hesap_dosyasi::Acilan a = kmq::hesap_dosyasi::ac(d.velk);
  const json::Deger* st = a.bilgi.nesne_mi() ? a.bilgi.nesne().bul("step") : nullptr;
  const json::Deger* iz = st != nullptr && st->nesne_mi() ? st->nesne().bul("geometri") : nullptr;
  const bool iz_var = iz != nullptr && !iz->bos_mu() && !(iz->metin_mi() && iz->metin().empty());
  // Reopening must offer the stored result for loading and give a non-empty geometry record. The
  // file is left in place for the window step.
  if (!a.sonuc_yuklenebilir() || !iz_var) basarisiz("hesap dosyası açılınca sonuç yüklenemedi");
  return boyut(d.velk);
}

json::Deger pencere_ac(Durum& d) {
  // The 3D view draws into X11 windows: without an X display it cannot come up at all.
  if (!kmq::pencere::x_ekrani_var())
    basarisiz("pencere sonucu göstermedi: X ekranı yok (DISPLAY), 3B görünüş açılamıyor");
  // d takes ownership of the window, which stays open until pencereyi_kapat.
  d.w.reset(kmq::pencere::ac(d.cozucu_ayarlari, d.velk.string(), true));
  kmq::pencere::AnaPencere* p = d.w.get();
  // Loading goes on through events, so the test is repeated until the view is ready, the result is
  // there and the view shows it. Any one of these alone could come true too early for the picture.
  const bool goruldu = bekle([p] {
    const kmq::goruntu::Goruntu* g = p->goruntu();
    return g != nullptr && g->hazir() && p->hesap_sonucu() != nullptr && g->kip() == "sonuc";
  });
  if (!goruldu)
    basarisiz("pencere sonucu göstermedi: " + (p->son_iletisi() ? "(" + metin::repr(p->son_iletisi()->first) + ", " +
                                                                      metin::repr(p->son_iletisi()->second) + ")"
                                                                : std::string("None")));
  const fs::path resim = d.gecici / "pencere.png";
  kmq::goruntu::pencere_resmi(p, p->goruntu(), resim.string());
  if (boyut(resim) < 20000) basarisiz("pencere resmi boş");
  return boyut(resim);
}

// Runs as the first step, before any window is built. There is nothing to report, so "ek" becomes
// null.
json::Deger turkce_ceviri(Durum& d) {
  if (!kmq::pencere::turkce_kur(&d.uyg)) basarisiz("qtbase_tr.qm yok");
  return json::Deger();
}

json::Deger lisans_metinleri(const Durum& d) {
  const auto k = kmq::ucuncu_taraf::klasor();
  // The library is loaded first, because only then can it be asked whether it is oneMKL; the
  // answer decides which texts are required.
  const auto adlar =
      kmq::ucuncu_taraf::dosyalar(kmq::pardiso::yukle(d.cozucu_ayarlari) != nullptr && kmq::pardiso::onemkl_mi());
  std::vector<std::string> eksik;
  // Missing names are collected, so that one failure lists them all. Without a folder every name
  // counts as missing.
  for (const auto& ad : adlar)
    if (!k || !fs::is_regular_file(*k / ad)) eksik.push_back(ad);
  if (!eksik.empty()) {
    std::string liste;
    for (size_t i = 0; i < eksik.size(); ++i) liste += (i ? ", " : "") + eksik[i];
    basarisiz("lisans metni eksik (" + (k ? k->string() : std::string("None")) + "): " + liste);
  }
  return static_cast<int64_t>(adlar.size());
}

// Calls the program's own main with an argument list, so the grammar, the dispatch and the listing
// run as for a typed command. Its output goes to this process's standard output.
json::Deger komut_yuzler(const Durum& d) {
  return static_cast<int64_t>(orvik_merivo::main(std::vector<std::string>{"yuzler", d.step.string()}));
}

// Runs the sixteen steps in their order, each timed into adimlar.
void adimlari_calistir(json::Dizi& adimlar, Durum& d) {
  // A step is not skipped when an earlier one has failed; it runs and fails on the input it lacks.
  // The summary step, for example, throws on reading if the PDF step left no summary.
  adim(adimlar, "Türkçe Qt çevirisi", [&] { return turkce_ceviri(d); });
  adim(adimlar, "QUOREL malzeme tablosu (programa gömülü)", malzeme_tablosu);
  adim(adimlar, "cıvata bağlantısı + TAVREL tork tablosu (pakette veri/)", civata_tablosu);
  adim(adimlar, "STEP yaz / oku (OpenCascade) + geometri izi", [&] { return step_yaz_oku(d); });
  adim(adimlar, "hacim ağı kitaplığı (Gmsh)", ag_kitapligi);
  adim(adimlar, "PARDISO (oneMKL ya da MUMPS katmanı)", [&] { return pardiso_denetimi(d); });
  adim(adimlar, "statik + doğal frekans (konsol kiriş, kapalı biçimle)", [&] { return statik_frekans(d); });
  adim(adimlar, "doğrusal burkulma (Euler kolonu)", [&] { return burkulma_denetimi(d); });
  adim(adimlar, "yerel ağ inceltme + yorulma + yakınsama (delikli levha)", [&] { return yorulma_denetimi(d); });
  adim(adimlar, "PDF hesap raporu (Qt PDF/A-2b, resimler)", [&] { return pdf_raporu(d); });
  adim(adimlar, "sonuç özeti (_sonuc.json, rapor SHA-256)", [&] { return ozet_denetimi(d); });
  adim(adimlar, "hareket (kiriş ucundan döner, ağırlık torku kapalı biçimle) + hareket raporu",
       [&] { return hareket_denetimi(d); });
  adim(adimlar, ".velk kaydet / aç (geometri izi)", [&] { return hesap_dosyasi_denetimi(d); });
  adim(adimlar, "pencere (ekran dışı) + OpenGL görünümü dosyaya", [&] { return pencere_ac(d); });
  adim(adimlar, "üçüncü taraf lisans metinleri (lisanslar/)", [&] { return lisans_metinleri(d); });
  adim(adimlar, "komut satırı: yüzler", [&] { return komut_yuzler(d); });
}

// Relies on adim writing "tamam" in both of its branches; al would throw on an entry without it.
bool hepsi_tamam(const json::Dizi& adimlar) {
  bool tamam = true;
  for (const auto& g : adimlar) tamam = tamam && al(g.nesne(), "tamam").mantik();
  return tamam;
}

void rapor_kaydet(const fs::path& rapor_yolu, json::Dizi adimlar, const Yukleme& y, bool tamam) {
  json::Nesne sonuc;
  sonuc.koy("adimlar", std::move(adimlar));
  sonuc.koy("derleyici", derleyici());
  sonuc.koy("exe", exe_yolu());
  sonuc.koy("ice_aktarma_ms", y.ice_aktarma_ms);
  sonuc.koy("baslangictan_ms", y.baslangictan_ms);
  // Taken here, so the total covers the steps but not the writing of the record.
  sonuc.koy("toplam_ms", ms(T0));
  sonuc.koy("tamam", tamam);
  kmq::dosya::atomik_yaz(rapor_yolu, rapor_metni(sonuc));
}

// Must run while the QApplication still exists. Without a window, when its step failed early, it
// does nothing.
void pencereyi_kapat(Durum& d) {
  if (d.w) {
    d.w->close();
    d.w.reset();
  }
}

}  // namespace

// Returns 0 when all the steps passed and 1 otherwise. argc is taken by reference because
// QApplication keeps a reference to it for its whole life.
int duman(const fs::path& rapor_yolu, int& argc, char** argv) {
  json::Dizi adimlar;
  const fs::path gecici = gecici_klasor();

  // Qt honours this attribute only if it is set before the application object is made.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Without a display Qt starts off screen; only the window step then fails.
  kmq::pencere::platform_sec(true);
  QApplication uyg(argc, argv);
  uyg.setProperty("_sessiz", true);

  const Yukleme yukleme = yukleme_olc();
  Durum d(gecici, uyg);
  adimlari_calistir(adimlar, d);
  // Evaluated before the next line moves the list away.
  const bool tamam = hepsi_tamam(adimlar);
  rapor_kaydet(rapor_yolu, std::move(adimlar), yukleme, tamam);
  // The window is closed after the record is saved, so trouble during closing cannot cost the
  // results.
  pencereyi_kapat(d);
  return tamam ? 0 : 1;
}

}  // namespace kurulum::duman
