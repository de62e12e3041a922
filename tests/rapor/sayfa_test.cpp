// Report page writer: colour scale, projection and view choice, PDF/A fix-up, page rules, maps,
// and a sample document checked with qpdf, pdffonts and pdftotext.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLocale>

#include <sys/resource.h>
#include <unistd.h>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kmq/hesap/yorulma.h"
#include "kmq/montaj/kayit.h"
#include "kmq/rapor/rapor_ic.h"
#include "kmq/rapor/sayfa.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/kimlik.h"
#include "tests/rapor/ornek.h"

using namespace kmq;
using namespace kmq::rapor;
namespace fs = std::filesystem;
using rapor_ornek::komut;
using rapor_ornek::tirnak;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

class GeciciKlasor {
 public:
  GeciciKlasor() {
    std::string kalip = (fs::temp_directory_path() / "kmq_rapor_XXXXXX").string();
    yol_ = mkdtemp(kalip.data());
  }
  ~GeciciKlasor() {
    std::error_code e;
    fs::permissions(yol_, fs::perms::owner_all, fs::perm_options::add, e);
    fs::remove_all(yol_, e);
  }
  const fs::path& yol() const { return yol_; }

 private:
  fs::path yol_;
};

std::string oku(const fs::path& p) {
  std::error_code e;
  if (!fs::exists(p, e)) return {};
  return dosya::oku(p);
}

void yaz(const fs::path& p, const std::string& s) {
  std::ofstream f(p, std::ios::binary);
  f << s;
}

// ---------------------------------------------------------------- colour scale

TEST(RaporRenk, DuraklarVeAraDegerler) {
  struct Durum {
    double t;
    int r, g, b;
  };
  const Durum durumlar[] = {
      {-0.5, 0, 0, 255}, {0, 0, 0, 255},       {0.125, 0, 100, 255}, {0.25, 0, 200, 255},  {0.375, 0, 200, 127},
      {0.5, 0, 200, 0},  {0.625, 127, 210, 0}, {0.75, 255, 220, 0},  {0.875, 242, 110, 0}, {1, 230, 0, 0},
      {1.5, 230, 0, 0},  {INF, 230, 0, 0},     {-INF, 0, 0, 255},    {NaN, 230, 0, 0},
  };
  Vektor t(std::size(durumlar));
  for (size_t i = 0; i < std::size(durumlar); ++i) t[static_cast<Eigen::Index>(i)] = durumlar[i].t;
  const Kanallar k = renkler(t);
  ASSERT_EQ(k.rows(), t.size());
  for (size_t i = 0; i < std::size(durumlar); ++i) {
    const Durum& d = durumlar[i];
    const QColor c = renk(d.t);
    EXPECT_EQ(c, QColor(d.r, d.g, d.b)) << "t = " << d.t;
    const auto j = static_cast<Eigen::Index>(i);
    EXPECT_EQ(k(j, 0), d.r) << "t = " << d.t;
    EXPECT_EQ(k(j, 1), d.g) << "t = " << d.t;
    EXPECT_EQ(k(j, 2), d.b) << "t = " << d.t;
  }
  EXPECT_EQ(renkler(Vektor()).rows(), 0);
}

TEST(RaporRenk, OlcekEtiketleri) {
  struct Durum {
    double tepe;
    int basamak;
    bool tasan;
    std::vector<std::string> etiket;
  };
  const Durum durumlar[] = {
      {350, 0, false, {"350", "280", "210", "140", "70", "0"}},
      {1.25, 2, true, {"≥ 1,25", "1,00", "0,75", "0,50", "0,25", "0,00"}},
      {0.0123, 4, false, {"0,0123", "0,0098", "0,0074", "0,0049", "0,0025", "0,0000"}},
      {NaN, 1, true, {"≥ —", "—", "—", "—", "—", "—"}},
      {1e-12, 0, false, {"0", "0", "0", "0", "0", "0"}},
      // A small top: the marks 0.77 x (1, 0.8, ..., 0) MPa must not read 1, 1, 0, 0, 0, 0.
      {0.77, 0, false, {"0,8", "0,6", "0,5", "0,3", "0,2", "0,0"}},
      {4.9, 0, true, {"≥ 4,9", "3,9", "2,9", "2,0", "1,0", "0,0"}},
      {0.004, 2, false, {"0,0040", "0,0032", "0,0024", "0,0016", "0,0008", "0,0000"}},
      {2e-5, 4, false, {"0,000020", "0,000016", "0,000012", "0,000008", "0,000004", "0,000000"}},
  };
  for (const Durum& d : durumlar) EXPECT_EQ(olcek_etiketleri(d.tepe, d.basamak, d.tasan), d.etiket) << d.tepe;
}

// ---------------------------------------------------------------- projection and views

TEST(RaporIzdusum, GozunEkranEksenleri) {
  Noktalar p(4, 3);
  p << 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0;
  const Izdusum iz = izdusum(p);
  const double beklenen[4][3] = {
      {0.70711, -0.40825, 0.57735}, {0.70711, 0.40825, -0.57735}, {0, 0.81650, 0.57735}, {0, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(iz.x[i], beklenen[i][0], 1e-5) << i;
    EXPECT_NEAR(iz.y[i], beklenen[i][1], 1e-5) << i;
    EXPECT_NEAR(iz.d[i], beklenen[i][2], 1e-5) << i;
  }
  // The screen frames of the named views (right x sqrt 2, up x sqrt 6).
  const double sag[4][3] = {{1, 1, 0}, {1, -1, 0}, {-1, 1, 0}, {-1, -1, 0}};
  const double ust[4][3] = {{-1, 1, 2}, {1, 1, 2}, {-1, -1, 2}, {1, -1, 2}};
  Noktalar birim = Noktalar::Identity(3, 3);
  for (int g = 0; g < 4; ++g) {
    const Izdusum e = izdusum(birim, GORUSLER[g].goz);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(e.x[c] * std::sqrt(2.0), sag[g][c], 1e-12) << GORUSLER[g].ad;
      EXPECT_NEAR(e.y[c] * std::sqrt(6.0), ust[g][c], 1e-12) << GORUSLER[g].ad;
    }
  }
}

TEST(RaporIzdusum, GorusSecimi) {
  auto alan = [](std::initializer_list<Nokta3> v) {
    Noktalar n(static_cast<Eigen::Index>(v.size()), 3);
    Eigen::Index i = 0;
    for (const Nokta3& p : v) n.row(i++) = p;
    return n;
  };
  // Shares differing by d between the default view and the best: s = 3d/2 of the motion lies
  // along (1, -1, 0), the rest along z.
  auto fark = [&](double d) {
    const double s = 1.5 * d;
    return alan({Nokta3(0, 0, std::sqrt(1 - s)), Nokta3(1, -1, 0) * std::sqrt(s / 2)});
  };
  struct Durum {
    const char* ad;
    Noktalar yer;
    const char* beklenen;
  };
  const Durum durumlar[] = {
      {"sıfır", Noktalar::Zero(3, 3), "ön-sağ-üst"},
      {"(1,-1,1)", alan({Nokta3(1, -1, 1), Nokta3(2, -2, 2)}), "ön-sol-üst"},
      {"(1,-1,0)", alan({Nokta3(1, -1, 0)}), "ön-sol-üst"},
      {"z", alan({Nokta3(0, 0, 1), Nokta3(0, 0, -3)}), "ön-sağ-üst"},
      {"x", alan({Nokta3(5, 0, 0)}), "ön-sağ-üst"},
      {"fark 0.0499", fark(0.0499), "ön-sağ-üst"},
      {"fark 0.0501", fark(0.0501), "ön-sol-üst"},
      {"NaN", alan({Nokta3(NaN, 0, 1)}), "ön-sağ-üst"},
  };
  for (const Durum& d : durumlar) EXPECT_STREQ(gorus_sec(d.yer).ad, d.beklenen) << d.ad;
  // Mode i of a 3n x m array is the n x 3 field of column i; sign does not matter.
  Kipler k = Kipler::Zero(6, 2);
  k(0, 1) = 1, k(1, 1) = -1, k(3, 1) = -1, k(4, 1) = 1;
  EXPECT_STREQ(gorus_sec(k, 1).ad, "ön-sol-üst");
  EXPECT_STREQ(gorus_sec(k, 0).ad, "ön-sağ-üst");
}

TEST(RaporIzdusum, GorunurUcgenlerUzaktanYakina) {
  // Two triangles facing the eye at different depths, one reversed copy (facing away) and one
  // seen edge-on; the far triangle comes first.
  Noktalar d(9, 3);
  d << 0, 0, 0, 1, 0, 0, 0, 0, 1,    // plane y = 0, normal towards -y: faces GOZ
      0, -5, 0, 1, -5, 0, 0, -5, 1,  // the same, 5 mm nearer the viewer
      0, 0, 0, 0, 0, 1, 1, -1, 0;    // normal (1, 1, 0): edge-on to GOZ
  UcgenTablosu s(4, 3);
  s << 3, 4, 5,  // near
      0, 1, 2,   // far
      0, 2, 1,   // reversed: faces away
      6, 7, 8;   // edge-on
  const GorunurUcgenler g = ucgenler(d, s);
  ASSERT_EQ(g.kose.rows(), 2);
  EXPECT_EQ(g.kose.row(0), (TamMatris<3>(1, 3) << 0, 1, 2).finished());
  EXPECT_EQ(g.kose.row(1), (TamMatris<3>(1, 3) << 3, 4, 5).finished());
  // Screen coordinates are those of izdusum, corners in stored order.
  const Izdusum iz = izdusum(d.topRows(3));
  for (int c = 0; c < 3; ++c) {
    EXPECT_DOUBLE_EQ(g.x(0, c), iz.x[c]);
    EXPECT_DOUBLE_EQ(g.y(0, c), iz.y[c]);
  }
  // Seen from the back every one of them is gone.
  EXPECT_EQ(ucgenler(d, s.topRows(2), -GOZ).kose.rows(), 0);
  // A node number outside the mesh is refused, not read.
  UcgenTablosu disarida = s;
  disarida(1, 2) = 9;
  EXPECT_THROW(ucgenler(d, disarida), std::out_of_range);
  disarida(1, 2) = -1;
  EXPECT_THROW(ucgenler(d, disarida), std::out_of_range);
}

TEST(RaporIzdusum, KosegenVeKatMetni) {
  EXPECT_NEAR(kosegen({{0, 0, 0, 1, 1, 1}, {1, 0, 0, 2, 1, 1}}), std::sqrt(6.0), 1e-12);
  const hesap::Sonuc r = rapor_ornek::kiris(200, 60, 20);
  EXPECT_NEAR(kosegen(r), std::sqrt(200.0 * 200 + 60 * 60 + 20 * 20), 1e-9);
  hesap::Sonuc montaj_sonucu = r;
  montaj_sonucu.kati.reset();
  EXPECT_THROW(kosegen(montaj_sonucu), std::runtime_error);  // neither a solid nor an assembly
  // An assembly: the box around all solids' boxes.
  auto b = std::make_shared<montaj::Bilgi>();
  b->katilar.resize(2);
  b->katilar[0].kutu = {0, 0, 0, 1, 1, 1};
  b->katilar[1].kutu = {1, 0, 0, 2, 1, 1};
  montaj_sonucu.montaj = b;
  EXPECT_NEAR(kosegen(montaj_sonucu), std::sqrt(6.0), 1e-12);

  const std::pair<double, const char*> katlar[] = {{3.14159, "3,14"}, {9.999, "10,00"}, {10, "10"},
                                                   {250.4, "250"},    {INF, "—"},       {NaN, "—"}};
  for (const auto& [kat, metin] : katlar) EXPECT_EQ(kat_metni(kat), metin) << kat;
}

// ---------------------------------------------------------------- map scales and captions

TEST(RaporHarita, GerilmeOlcegi) {
  // No singular peak: the scale reaches vm_max and the caption is one sentence.
  const hesap::Sonuc duz = rapor_ornek::kiris(200, 60, 20, 0.5, 100.0);
  HaritaAyari a = gerilme_ayari(duz);
  EXPECT_FALSE(a.tasan);
  EXPECT_DOUBLE_EQ(a.tepe, duz.vm_max());
  EXPECT_EQ(a.altyazi,
            "Eşdeğer (von Mises) gerilme; izometrik görünüş (ön-sağ-üst), şekil değiştirmemiş "
            "geometri.");

  // 300 MPa at the support, 190 MPa outside it: 300 > 1.3 x 190.
  hesap::Sonuc tekil = rapor_ornek::kiris(200, 60, 20, 0.5, 300.0);
  for (Eigen::Index i = 0; i < tekil.vm.size(); ++i)
    if (!tekil.sabit_dugum[i]) tekil.vm[i] *= 2.0;
  ASSERT_DOUBLE_EQ(tekil.vm_max_mesnet_disi(), 190.0);
  a = gerilme_ayari(tekil);
  EXPECT_TRUE(a.tasan);
  EXPECT_DOUBLE_EQ(a.tepe, 190.0);
  EXPECT_EQ(a.altyazi,
            "Eşdeğer (von Mises) gerilme; izometrik görünüş (ön-sağ-üst), şekil değiştirmemiş "
            "geometri. Renk ölçeği mesnet dışındaki en büyük gerilmeye göre; tekil tepe (300,0 "
            "MPa) kırmızı görünür.");

  hesap::Sonuc gerilmesiz = rapor_ornek::kiris();
  gerilmesiz.vm.setZero();
  a = gerilme_ayari(gerilmesiz);
  EXPECT_FALSE(a.tasan);
  EXPECT_EQ(a.tepe, 1e-12);
}

TEST(RaporHarita, YorulmaOlcegi) {
  const hesap::Sonuc r = rapor_ornek::kiris();
  const std::string ilk =
      "Yorulma kullanım oranı (1'in üstü: parça bu yükte dayanmaz); izometrik görünüş "
      "(ön-sağ-üst).";
  struct Durum {
    std::optional<double> en_buyuk, disi;
    double tepe;
    bool tasan;
    std::string altyazi;
  };
  const Durum durumlar[] = {
      {1.2, 1.0, 1.0, false, ilk},
      {2.0, 1.0, 1.0, true, ilk + " Ölçek mesnet dışındaki en büyüğe göre; tekil tepe (2,00) kırmızı görünür."},
      {5.0, std::nullopt, 5.0, false, ilk},
      {0.0, std::nullopt, 1e-12, false, ilk},
  };
  for (const Durum& d : durumlar) {
    const HaritaAyari a = yorulma_ayari(r, {Vektor(), d.en_buyuk, d.disi});
    EXPECT_EQ(a.tepe, d.tepe) << *d.en_buyuk;
    EXPECT_EQ(a.tasan, d.tasan) << *d.en_buyuk;
    EXPECT_EQ(a.altyazi, d.altyazi) << *d.en_buyuk;
  }
  EXPECT_THROW(yorulma_ayari(r, {}), std::invalid_argument);
}

TEST(RaporHarita, SekilBuyutmesiVeGorus) {
  // Diagonal 200 mm (a 200 x 0 x 0 box is not a solid: use a cube diagonal of 200 instead).
  const double a = 200.0 / std::sqrt(3.0);
  hesap::Sonuc r = rapor_ornek::kiris(a, a, a, 0.5);
  ASSERT_NEAR(kosegen(r), 200.0, 1e-9);
  SekilAyari s = sekil_ayari(r);
  EXPECT_NEAR(s.kat, 24.0, 1e-12);
  EXPECT_STREQ(s.gorus.ad, "ön-sağ-üst");  // motion along z: all views alike
  EXPECT_EQ(s.altyazi,
            "Yer değiştirme büyüklüğü; şekil değişimi 24 kat büyütülmüş (en büyük yer değiştirme "
            "0,5000 mm, resimde köşegenin %6'sı kadar). Açık gri: yüklenmemiş hâl. İzometrik "
            "görünüş (ön-sağ-üst).");
  // Motion along (1, -1, 0) shows better from front-left.
  for (Eigen::Index i = 0; i < r.u.rows(); ++i) r.u.row(i) << r.u(i, 2), -r.u(i, 2), 0;
  r = hesap::Sonuc(r);  // derived values anew
  s = sekil_ayari(r);
  EXPECT_STREQ(s.gorus.ad, "ön-sol-üst");
  EXPECT_NE(s.altyazi.find("İzometrik görünüş (ön-sol-üst): şekil değişimi bu yönden daha iyi "
                           "görünüyor."),
            std::string::npos);
  hesap::Sonuc duran = rapor_ornek::kiris(200, 60, 20, 0.0);
  EXPECT_THROW(sekil_ayari(duran), std::invalid_argument);
}

// ---------------------------------------------------------------- PDF/A fix-up

const std::string BAS = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Metadata >>\nstream\n";
const std::string SON = "\nendstream\nendobj\nxref\n0 1\ntrailer\n%%EOF\n";
const std::string PAKET_BASI =
    "<?xpacket begin='\xef\xbb\xbf' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n<rdf:Description rdf:about=\"\" "
    "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"";
const std::string PAKET_SONU = "/>\n</x:xmpmeta>\n<?xpacket end='w'?>";
const std::string P1 = " pdfaid:part=\"1\"";
const std::string P2 = " pdfaid:part=\"2\"";
const std::string KONF = " pdfaid:conformance=\"B\"";
const std::string TR = " pdf:Trapped=\"False\"";
std::string bosluk(const std::string& s) { return std::string(s.size(), ' '); }
std::string paket(const std::string& ic) { return PAKET_BASI + ic + PAKET_SONU; }

TEST(RaporPdfa, BaytFiksturleri) {
  struct Durum {
    const char* ad;
    std::string once;   // whole file
    std::string sonra;  // whole file expected afterwards
    bool sonuc;
    bool gunluk;
  };
  const std::string salt = "<?xpacket begin='' id='x'?>" + P1 + KONF + "<?xpacket end='r'?>";
  const std::string cift = "<?xpacket begin='' id='x'?>" + P1 + KONF + "<?xpacket end=\"w\"?>";
  const Durum durumlar[] = {
      {"Qt 6.4 paketi", BAS + paket(P1 + KONF) + SON, BAS + paket(P2 + KONF) + SON, true, false},
      {"Trapped ile", BAS + paket(TR + P1 + KONF) + SON, BAS + paket(bosluk(TR) + P2 + KONF) + SON, true, false},
      {"Trapped iki kez", BAS + paket(TR + P1 + KONF + TR) + SON,
       BAS + paket(TR + bosluk(P1) + bosluk(KONF) + TR) + SON, false, true},
      {"part=1 iki kez", BAS + paket(P1 + KONF + P1) + SON, BAS + paket(bosluk(P1) + bosluk(KONF) + bosluk(P1)) + SON,
       false, true},
      {"paket yok", BAS + P1 + KONF + SON, BAS + P1 + KONF + SON, false, true},
      {"ikinci kez", BAS + paket(bosluk(TR) + P2 + KONF) + SON,
       BAS + paket(bosluk(TR) + bosluk(P2) + bosluk(KONF)) + SON, false, true},
      {"yalnız salt okunur sonu", BAS + salt + SON, BAS + salt + SON, false, true},
      {"çift tırnaklı w", BAS + cift + SON, BAS + cift + SON, false, true},
      // The first packet header pairs with the first writable trailer after it; a second
      // packet further on is left alone.
      {"iki paket", BAS + paket(P1 + KONF) + SON + paket(P1) + SON, BAS + paket(P2 + KONF) + SON + paket(P1) + SON,
       true, false},
  };
  GeciciKlasor k;
  // A log of this test's own: test programs running beside it write to the shared one.
  struct KendiGunlugu {
    std::optional<std::string> eski;
    explicit KendiGunlugu(const fs::path& klasor) {
      if (const char* e = std::getenv("KMQ_GUNLUK")) eski = e;
      setenv("KMQ_GUNLUK", klasor.c_str(), 1);
    }
    ~KendiGunlugu() { eski ? setenv("KMQ_GUNLUK", eski->c_str(), 1) : unsetenv("KMQ_GUNLUK"); }
  } kendi(k.yol() / "gunluk");
  const fs::path gunluk_yolu = gunluk::yol();
  for (const Durum& d : durumlar) {
    SCOPED_TRACE(d.ad);
    const fs::path p = k.yol() / "klasor adı" / "rapor.pdf";
    fs::create_directories(p.parent_path());
    yaz(p, d.once);
    const std::string gunluk_once = oku(gunluk_yolu);
    EXPECT_EQ(pdfa_duzelt(p), d.sonuc);
    const std::string sonra = oku(p);
    EXPECT_EQ(sonra.size(), d.once.size());
    EXPECT_EQ(sonra, d.sonra);
    const std::string yeni = oku(gunluk_yolu).substr(gunluk_once.size());
    if (d.gunluk) {
      EXPECT_NE(yeni.find(std::string(PDFA_GUNLUK) + "rapor.pdf\n"), std::string::npos) << yeni;
      EXPECT_EQ(yeni.find("klasor adı"), std::string::npos) << yeni;
    } else {
      EXPECT_EQ(yeni, "");
    }
  }
  // A path that does not exist and a folder: false, nothing logged, nothing made.
  const std::string gunluk_once = oku(gunluk_yolu);
  EXPECT_FALSE(pdfa_duzelt(k.yol() / "yok.pdf"));
  EXPECT_FALSE(fs::exists(k.yol() / "yok.pdf"));
  EXPECT_FALSE(pdfa_duzelt(k.yol()));
  if (geteuid() != 0) {  // root writes through read-only permissions
    const fs::path p = k.yol() / "salt.pdf";
    yaz(p, BAS + paket(P1 + KONF) + SON);
    fs::permissions(p, fs::perms::owner_read);
    EXPECT_FALSE(pdfa_duzelt(p));
    EXPECT_EQ(oku(p), BAS + paket(P1 + KONF) + SON);
  }
  EXPECT_EQ(oku(gunluk_yolu), gunluk_once);
}

// ---------------------------------------------------------------- page writer

class RaporYazici : public ::testing::Test {
 protected:
  GeciciKlasor klasor;
  fs::path yol(const char* ad) const { return klasor.yol() / ad; }
};

TEST_F(RaporYazici, SayfaOlculeri) {
  Yazici w(yol("a.pdf"));
  EXPECT_NEAR(w.mm, 300 / 25.4, 1e-12);
  EXPECT_NEAR(w.en / w.mm, 174.0, 0.2);
  EXPECT_NEAR(w.boy / w.mm, 265.0, 0.2);
  EXPECT_EQ(w.y, 0.0);
  EXPECT_EQ(w.sayfa, 1);
  EXPECT_FALSE(w.pdfa.has_value());
  EXPECT_EQ(dosya::geciciler(yol("a.pdf")).size(), 1u);
  EXPECT_FALSE(fs::exists(yol("a.pdf")));
  w.bitir();
  EXPECT_EQ(w.pdfa, std::optional<bool>(true));
  EXPECT_EQ(w.sayfa, 1);
  EXPECT_TRUE(fs::exists(yol("a.pdf")));
  EXPECT_TRUE(dosya::geciciler(yol("a.pdf")).empty());
}

TEST_F(RaporYazici, BelgeBasligi) {
  {
    Yazici w(yol("baslik.pdf"), std::string(AD) + " — Cıvata bağlantısı raporu");
    w.bitir();
    EXPECT_EQ(w.pdfa, std::optional<bool>(true));
  }
  const std::string bilgi = komut("pdfinfo " + tirnak(yol("baslik.pdf")));
  EXPECT_NE(bilgi.find("Title:           ORVIK MERIVO — Cıvata bağlantısı raporu"), std::string::npos) << bilgi;
  // The XMP packet carries the same title, and the fix-up still finds its form.
  EXPECT_NE(dosya::oku(yol("baslik.pdf")).find("Cıvata bağlantısı raporu</rdf:li>"), std::string::npos);
}

TEST_F(RaporYazici, SayfaSonuKurali) {
  Yazici w(yol("b.pdf"));
  const double sinir = w.boy - 8 * w.mm;
  w.y = sinir - 100;
  w.yer(100);  // ends exactly at the limit: stays
  EXPECT_EQ(w.sayfa, 1);
  w.yer(100.001);
  EXPECT_EQ(w.sayfa, 2);
  EXPECT_EQ(w.y, 0.0);
  // A block taller than a page on a page still empty does not leave that page empty.
  w.yer(2.0 * w.boy);
  EXPECT_EQ(w.sayfa, 2);
  std::string uzun;
  for (int i = 0; i < 6000; ++i) uzun += "kelime ";
  w.paragraf(uzun);
  EXPECT_EQ(w.sayfa, 2);
  // A heading that keeps 107 mm with it moves to a new page although it would fit alone.
  const int h = w.yazi_tipi(12, true);
  w.y = sinir - 2.0 * h - 50 * w.mm;
  w.baslik("Başlık", 12, 107);
  EXPECT_EQ(w.sayfa, 3);
  EXPECT_NEAR(w.y, 1.75 * h, 1e-9);
  w.bitir();
  EXPECT_EQ(w.sayfa, 3);
}

TEST_F(RaporYazici, TabloSatirlari) {
  Yazici w(yol("c.pdf"));
  w.tablo({});
  EXPECT_NEAR(w.y, 1.5 * w.mm, 1e-9);
  const int h = w.yazi_tipi(9);
  w.y = 0;
  w.tablo({{"", ""}});
  EXPECT_NEAR(w.y, h + 0.6 * w.mm + 1.5 * w.mm, 1e-9);
  // Three label lines against one value line: the row is as high as the label.
  w.y = 0;
  w.tablo({{"bir\niki\nüç", "tek"}}, 0.36);
  const double uc_satir = w.y - 2.1 * w.mm;
  EXPECT_GT(uc_satir, 2.5 * h);
  // A row that does not fit goes whole to the next page.
  w.y = w.boy - 8 * w.mm - h;
  w.tablo({{"Eleman", "10 düğümlü dörtyüzlü (ikinci derece)"}});
  EXPECT_EQ(w.sayfa, 2);
  EXPECT_NEAR(w.y, h + 0.6 * w.mm + 1.5 * w.mm, 1.0);  // wrapped text measures a fraction more
  w.bitir();
}

// A heading or lead-in never ends a page whose next block (here a table's first row) starts the
// next page: it goes over with the block. When the block fits, nothing moves.
TEST_F(RaporYazici, GirisArdindakiBloklaKalir) {
  const std::string GIRIS = "Katı başına (σ: en büyük eşdeğer gerilme; parantez içinde mesnet dışında):";
  const std::string BASLIK = "6. Sonuçlar başlığı";
  // A first row of eight lines: taller than the 12 mm a heading keeps below it.
  const std::vector<std::pair<std::string, std::string>> TABLO{{"İlk satır\n2\n3\n4\n5\n6\n7\n8", "değer"},
                                                               {"İkinci satır", "değer"}};
  struct Durum {
    const char* ad;
    bool baslik, giris;
    bool sigar;  // the table fits below them on page 1
  };
  const Durum DURUMLAR[] = {
      {"giriş", false, true, false},
      {"başlık", true, false, false},
      {"başlık ve giriş", true, true, false},
      {"sığan giriş", false, true, true},
      {"sığan başlık ve giriş", true, true, true},
  };
  // Heights of the pieces: lead-in with its gap, heading, first row, the whole table.
  double giris_boyu = 0, baslik_boyu = 0, satir_boyu = 0, tablo_boyu = 0, mm = 0;
  {
    Yazici o(yol("olcu.pdf"));
    o.giris(GIRIS);
    giris_boyu = o.y;
    o.y = 0;
    o.baslik(BASLIK);
    baslik_boyu = o.y;
    o.y = 0;
    o.tablo({TABLO[0]});
    satir_boyu = o.y - 1.5 * o.mm;
    o.y = 0;
    o.tablo(TABLO);
    tablo_boyu = o.y;
    mm = o.mm;
  }
  // The heading's own 12 mm would not move it: only the rule does.
  ASSERT_GT(satir_boyu, 12 * mm + 0.25 * baslik_boyu / 1.75 + 1.0);
  for (const Durum& d : DURUMLAR) {
    const fs::path pdf = yol((std::string(d.ad) + ".pdf").c_str());
    Yazici w(pdf);
    w.paragraf("Dolgu paragrafı.");
    const double zincir = (d.baslik ? baslik_boyu : 0.0) + (d.giris ? giris_boyu : 0.0);
    const double sinir = w.boy - 8 * w.mm;
    w.y = sinir - zincir - (d.sigar ? tablo_boyu : satir_boyu / 2.0);
    if (d.baslik) w.baslik(BASLIK);
    if (d.giris) w.giris(GIRIS);
    EXPECT_EQ(w.sayfa, 1) << d.ad;  // placed on page 1 as far as the writer can tell yet
    w.tablo(TABLO);
    const int beklenen = d.sigar ? 1 : 2;
    EXPECT_EQ(w.sayfa, beklenen) << d.ad;
    if (!d.sigar) {  // from the top of page 2
      EXPECT_NEAR(w.y, zincir + tablo_boyu, 1.0) << d.ad;
    }
    w.bitir();
    auto sayfa_metni = [&](int s) {
      return komut("pdftotext -enc UTF-8 -f " + std::to_string(s) + " -l " + std::to_string(s) + " " + tirnak(pdf) +
                   " -");
    };
    const std::string bir = sayfa_metni(1);
    const std::string yeri = sayfa_metni(beklenen);
    EXPECT_NE(bir.find("Dolgu paragrafı."), std::string::npos) << d.ad << "\n" << bir;
    EXPECT_NE(yeri.find("İlk satır"), std::string::npos) << d.ad << "\n" << yeri;
    for (const auto& [var, parca] : {std::pair{d.baslik, BASLIK}, std::pair{d.giris, std::string("Katı başına")}}) {
      if (!var) continue;
      EXPECT_NE(yeri.find(parca), std::string::npos) << d.ad << ": " << parca << "\n" << yeri;
      if (!d.sigar) {
        EXPECT_EQ(bir.find(parca), std::string::npos) << d.ad << ": " << parca << "\n" << bir;
      }
    }
  }
}

// A picture leaves no pen behind; text after it is still measured and drawn.
TEST_F(RaporYazici, ResimdenSonraYazi) {
  const hesap::Sonuc r = rapor_ornek::kiris();
  const fs::path pdf = yol("f.pdf");
  Yazici w(pdf);
  const std::vector<std::pair<std::string, std::string>> satir{{"bir\niki\nüç", "tek"}};
  w.tablo(satir);
  const double tablo_boyu = w.y;
  w.paragraf("a\nb\nc");
  const double paragraf_boyu = w.y - tablo_boyu;
  const std::vector<Katman> resim{{r.ag.dugum, r.ag.sinir, std::nullopt}};
  w.yeni_sayfa();
  w.cizim(0, 0, 500, 500, resim);
  w.tablo(satir);
  EXPECT_NEAR(w.y, tablo_boyu, 1e-9);
  w.cizim(0, 0, 500, 500, resim);
  w.paragraf("resimden sonra\nb\nc");
  EXPECT_NEAR(w.y - tablo_boyu, paragraf_boyu, 1e-9);
  w.bitir();
  const std::string metin = komut("pdftotext -enc UTF-8 -f 2 -l 2 " + tirnak(pdf) + " -");
  EXPECT_NE(metin.find("üç"), std::string::npos) << metin;
  EXPECT_NE(metin.find("resimden sonra"), std::string::npos) << metin;
}

TEST_F(RaporYazici, HaritaVeKipIzgarasiYerleri) {
  const hesap::Sonuc r = rapor_ornek::kiris();
  Yazici w(yol("d.pdf"));
  const double H = HARITA_MM * w.mm;
  // A map that just fits stays on the page; one pixel more and it starts the next page.
  const double sigar = w.boy - 8 * w.mm - H - 12 * w.mm;
  w.y = sigar;
  w.harita(r);
  EXPECT_EQ(w.sayfa, 1);
  EXPECT_GT(w.y, sigar + H + 3 * w.mm);
  w.y = sigar + 1;
  w.harita(r);
  EXPECT_EQ(w.sayfa, 2);
  EXPECT_GT(w.y, H + 3 * w.mm);
  EXPECT_LT(w.y, H + 3 * w.mm + 15 * w.mm);
  w.yeni_sayfa();
  w.sekil_haritasi(r);
  EXPECT_EQ(w.sayfa, 3);
  // Five labels in two columns: three full rows.
  w.yeni_sayfa();
  const double y1 = w.y;
  w.kip_izgarasi(r, rapor_ornek::kipler(r), {});
  EXPECT_EQ(w.y, y1);
  const hesap::Kipler k5 = rapor_ornek::kipler(r).replicate(1, 2);
  w.kip_izgarasi(r, k5, {"1", "2", "3", "4", "5"});
  const int h = w.yazi_tipi(8);
  EXPECT_NEAR(w.y, y1 + 3 * (h + KIP_MM * w.mm + 3 * w.mm), 1e-6);
  EXPECT_EQ(w.sayfa, 4);
  EXPECT_THROW(w.sekil_haritasi(rapor_ornek::kiris(200, 60, 20, 0.0)), std::invalid_argument);
  EXPECT_THROW(w.yorulma_haritasi(r), std::runtime_error);
  w.bitir();
  EXPECT_EQ(w.sayfa, 4);
}

// The map of a result's own fatigue assessment: NaN nodes show 0, the scale tops at the outside
// maximum, the overall one beyond 1.3 times it is named in the caption.
TEST_F(RaporYazici, YorulmaHaritasiSonucunDegerlerinden) {
  hesap::Sonuc r = rapor_ornek::kiris();
  auto y = std::make_shared<yorulma::Sonuc>();
  y->kullanim = r.vm / 100.0;
  y->kullanim[1] = std::numeric_limits<double>::quiet_NaN();
  y->en_buyuk = yorulma::Nokta{.a = 1.2};
  y->en_buyuk_disi = yorulma::Nokta{.a = 0.5};
  r.yorulma = y;
  const fs::path pdf = yol("yorulma.pdf");
  Yazici w(pdf);
  const double y0 = w.y;
  w.yorulma_haritasi(r);
  EXPECT_GT(w.y, y0 + HARITA_MM * w.mm);
  w.bitir();
  const std::string metin = komut("pdftotext -enc UTF-8 " + tirnak(pdf) + " -");
  EXPECT_NE(metin.find("Ölçek mesnet dışındaki en büyüğe göre"), std::string::npos) << metin;
  EXPECT_NE(metin.find("(1,20)"), std::string::npos) << metin;
}

TEST_F(RaporYazici, OlusturulamayanDosyaHataVerir) {
  const fs::path yok = yol("olmayan klasör") / "r.pdf";
  try {
    Yazici w(yok);
    FAIL() << "hata beklenirdi";
  } catch (const std::runtime_error& h) {
    EXPECT_EQ(std::string(h.what()), "PDF dosyası oluşturulamadı: " + yok.string());
  }
  EXPECT_FALSE(fs::exists(yok.parent_path()));
  if (geteuid() != 0) {
    fs::create_directories(yol("salt"));
    fs::permissions(yol("salt"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(Yazici(yol("salt") / "r.pdf"), std::runtime_error);
  }
}

// A file cut short while it is written (a full disk; here a file size limit) is an error, and
// nothing is left under either name.
[[noreturn]] void sinirli_diskte_yaz(const fs::path& pdf) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit sinir{};
  sinir.rlim_cur = sinir.rlim_max = 8000;
  setrlimit(RLIMIT_FSIZE, &sinir);
  const hesap::Sonuc r = rapor_ornek::kiris();
  Yazici w(pdf);
  w.baslik("Başlık");
  w.harita(r);
  try {
    w.bitir();
  } catch (const std::runtime_error& h) {
    if (std::string(h.what()) == "PDF dosyası yazılamadı: " + pdf.string() && !fs::exists(pdf) &&
        dosya::geciciler(pdf).empty())
      std::_Exit(7);
  }
  std::_Exit(1);
}

TEST_F(RaporYazici, YarimKalanDosyaHataVerir) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(sinirli_diskte_yaz(yol("dolu disk.pdf")), ::testing::ExitedWithCode(7), "");
}

TEST_F(RaporYazici, BirakilanYaziciDosyaBirakmaz) {
  const QLocale onceki = QLocale();
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
  try {
    Yazici w(yol("e.pdf"));
    EXPECT_EQ(QLocale().name().toStdString(), "C");
    w.paragraf("yarım kalan rapor");
    throw std::runtime_error("rapor gövdesinde hata");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(QLocale().name().toStdString(), "tr_TR");
  QLocale::setDefault(onceki);
  EXPECT_FALSE(fs::exists(yol("e.pdf")));
  EXPECT_TRUE(dosya::geciciler(yol("e.pdf")).empty());
  EXPECT_TRUE(fs::is_empty(klasor.yol()));
}

// The sample document with every element; kept in the build folder for a look.
TEST_F(RaporYazici, OrnekBelge) {
  const fs::path pdf = fs::path(KMQ_INSA) / "tests" / "rapor_ornek.pdf";
  fs::create_directories(pdf.parent_path());
  const hesap::Sonuc r = rapor_ornek::kiris(200, 60, 20, 0.5, 300.0);
  const QLocale onceki = QLocale();
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
  int sayfa = 0;
  {
    Yazici w(pdf);
    w.baslik("1. Işık, şekil ve ğüz: İzmir örneği");
    w.paragraf(
        "Bu paragraf uzun bir Türkçe metindir: ılık, şişe, dağ, İstanbul, Iğdır, çiçek, öğün, "
        "üzüm. Yazıcı sözcükleri sayfanın genişliğine göre kaydırır; her satır tam genişlikte "
        "akar ve i harfleri kaybolmaz. Satır sonu da yeni satır başlatır.\nİkinci satır burada "
        "başlar ve ardından yine uzun bir cümle gelir ki kaydırma bir kez daha görünsün.");
    w.paragraf("Uyarı rengindeki paragraf.", 9, QColor(160, 60, 0));
    w.paragraf("Ardından siyah paragraf.");
    std::vector<std::pair<std::string, std::string>> satirlar;
    for (int i = 1; i <= 45; ++i)
      satirlar.push_back({"Satır " + std::to_string(i) + " etiketi",
                          i % 7 == 0 ? "çok satırlı\ndeğer ığüşöç" : "değer " + std::to_string(i)});
    w.tablo(satirlar);
    w.baslik("2. Gerilme haritası", 12, HARITA_MM + 12);
    w.harita(r);
    w.baslik("3. Şekil değiştirmiş hâl", 12, HARITA_MM + 12);
    w.sekil_haritasi(r);
    w.baslik("4. Yorulma haritası", 12, HARITA_MM + 12);
    YorulmaGosterimi g{r.vm / 150.0, r.vm_max() / 150.0, r.vm_max_mesnet_disi() / 150.0};
    w.yorulma_haritasi(r, g);
    w.baslik("5. Doğal frekanslar", 12, KIP_MM + 12);
    const hesap::Kipler k = rapor_ornek::kipler(r);
    w.kip_izgarasi(r, k, {"Kip 1 — 120,5 Hz", "Kip 2 — 310,2 Hz", "Kip 3 — 845,0 Hz"});
    w.baslik("6. Model resmi", 12, 72);
    w.yer(60 * w.mm);
    w.cizim(0, w.y, w.en, 60 * w.mm, {{r.ag.dugum, r.ag.sinir, std::nullopt}});
    w.y += 62 * w.mm;
    w.paragraf("Resimden sonra siyah yazı.");
    w.bitir();
    sayfa = w.sayfa;
    EXPECT_EQ(w.pdfa, std::optional<bool>(true));
    EXPECT_EQ(w.pdf.title(), QString::fromUtf8("ORVIK MERIVO — Hesap raporu"));
  }
  EXPECT_EQ(QLocale().name().toStdString(), "tr_TR");
  QLocale::setDefault(onceki);
  ASSERT_GE(sayfa, 3);

  int durum = -1;
  komut("qpdf --check " + tirnak(pdf) + " 2>&1", &durum);
  EXPECT_EQ(durum, 0);

  const std::string baytlar = dosya::oku(pdf);
  EXPECT_NE(baytlar.find("pdfaid:part=\"2\""), std::string::npos);
  EXPECT_EQ(baytlar.find("pdfaid:part=\"1\""), std::string::npos);
  EXPECT_EQ(baytlar.find("pdf:Trapped"), std::string::npos);

  const std::string bilgi = komut("pdfinfo " + tirnak(pdf));
  EXPECT_NE(bilgi.find("ORVIK MERIVO — Hesap raporu"), std::string::npos) << bilgi;
  EXPECT_NE(bilgi.find("Creator:         ORVIK MERIVO 0.1.1"), std::string::npos) << bilgi;
  EXPECT_NE(bilgi.find("Pages:           " + std::to_string(sayfa)), std::string::npos) << bilgi;

  // Every font embedded: the "emb" column of pdffonts reads "yes" on every font line.
  const std::string yazilar = komut("pdffonts " + tirnak(pdf));
  std::istringstream satir_akisi(yazilar);
  std::string satir;
  int yazi_adedi = 0;
  const std::regex evet(R"(\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)");
  while (std::getline(satir_akisi, satir)) {
    std::smatch m;
    if (!std::regex_search(satir, m, evet)) continue;
    ++yazi_adedi;
    EXPECT_EQ(m[1], "yes") << satir;
  }
  EXPECT_GT(yazi_adedi, 0) << yazilar;
  EXPECT_NE(yazilar.find("Liberation"), std::string::npos) << yazilar;

  const std::string metin = komut("pdftotext -enc UTF-8 " + tirnak(pdf) + " -");
  for (const char* parca : {"ı", "ş", "ğ", "İ", "Işık", "İstanbul", "Iğdır", "kaybolmaz", "ğüz", "ığüşöç",
                            "Satır 45 etiketi", "Kip 3 — 845,0 Hz", "ön-sağ-üst", "MPa", "kullanım",
                            "Eşdeğer (von Mises) gerilme", "Resimden sonra siyah yazı."})
    EXPECT_NE(metin.find(parca), std::string::npos) << parca;
  // One footer per page, numbered in order.
  for (int s = 1; s <= sayfa; ++s) {
    const std::string sayfa_metni =
        komut("pdftotext -enc UTF-8 -f " + std::to_string(s) + " -l " + std::to_string(s) + " " + tirnak(pdf) + " -");
    EXPECT_NE(sayfa_metni.find("ORVIK MERIVO 0.1.1"), std::string::npos) << s;
    EXPECT_NE(sayfa_metni.find("Sayfa " + std::to_string(s)), std::string::npos) << s;
  }
}

}  // namespace
