// Atomic writing, digests and the platform layer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "kmq/temel/dosya.h"
#include "kmq/temel/hatalar.h"
#include "kmq/temel/platform.h"
#include "kmq/temel/saglama.h"

using namespace kmq;
namespace fs = std::filesystem;

namespace {
fs::path gecici_klasor(const std::string& ad) {
  fs::path p = fs::temp_directory_path() / ("kmq_dosya_" + ad + "_" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}
std::set<std::string> adlar(const fs::path& k) {
  std::set<std::string> a;
  for (const auto& e : fs::directory_iterator(k)) a.insert(e.path().filename().string());
  return a;
}

// Runs f in a child process and returns its exit status; with kisitli the child first takes the
// unprivileged user "nobody" when it runs as root, so permission bits hold for it too.
int cocukta(bool kisitli, const std::function<int()>& f) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (kisitli && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(200);
    ::_exit(f());
  }
  int w = 0;
  ::waitpid(pid, &w, 0);
  return WIFEXITED(w) ? WEXITSTATUS(w) : -1;
}
}  // namespace

TEST(Dosya, AtomikYazmaGeciciDosyaBirakmaz) {
  const fs::path k = gecici_klasor("atomik");
  const fs::path p = k / "hesap.velk";
  // Each writing its own name: two writers of one path never share a temporary file.
  const std::string on = "hesap.velk.yaziliyor." + std::to_string(::getpid()) + ".";
  const fs::path g1 = dosya::gecici_yol(p), g2 = dosya::gecici_yol(p);
  EXPECT_NE(g1, g2);
  for (const fs::path& g : {g1, g2}) {
    EXPECT_EQ(g.parent_path(), k);
    EXPECT_TRUE(g.filename().string().starts_with(on)) << g;
  }
  dosya::atomik_yaz(p, std::string("ilk\0içerik", 11));
  EXPECT_EQ(dosya::oku(p), std::string("ilk\0içerik", 11));
  dosya::atomik_yaz(p, "ikinci");
  EXPECT_EQ(dosya::oku(p), "ikinci");
  EXPECT_TRUE(dosya::geciciler(p).empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(k), fs::directory_iterator()), 1);
  fs::remove_all(k);
}

TEST(Dosya, YaziciHataVerinceEskiDosyaKalir) {
  const fs::path k = gecici_klasor("hata");
  const fs::path p = k / "ozet.json";
  dosya::atomik_yaz(p, "eski");
  EXPECT_THROW(dosya::atomik_yaz(p,
                                 [](const fs::path& g) {
                                   std::ofstream(g) << "yarım";
                                   throw std::runtime_error("yazıcı düştü");
                                 }),
               std::runtime_error);
  EXPECT_EQ(dosya::oku(p), "eski");
  EXPECT_TRUE(dosya::geciciler(p).empty());
  // A writer that returns without writing anything is an error, not an empty file,
  // even when an earlier crash left a temporary file behind.
  std::ofstream(k / "ozet.json.yaziliyor") << "bayat";
  EXPECT_THROW(dosya::atomik_yaz(p, [](const fs::path&) {}), std::runtime_error);
  EXPECT_EQ(dosya::oku(p), "eski");
  EXPECT_TRUE(dosya::geciciler(p).empty());
  // A folder that does not exist.
  EXPECT_THROW(dosya::atomik_yaz(k / "yok" / "a.txt", "x"), std::runtime_error);
  EXPECT_THROW(dosya::oku(k / "yok.txt"), std::runtime_error);
  fs::remove_all(k);
}

// Two writers of one path side by side: the one that finishes first does not take the other's
// temporary file, and the last to finish leaves its content.
TEST(Dosya, IkiYaziciBirHedef) {
  const fs::path k = gecici_klasor("iki_yazici");
  const fs::path p = k / "rapor_sonuc.json";
  std::promise<void> basladi, bitti;
  std::string hata_a;
  std::thread a([&] {
    try {
      dosya::atomik_yaz(p, [&](const fs::path& g) {
        std::ofstream(g) << "a";
        basladi.set_value();
        bitti.get_future().wait();
      });
    } catch (const std::exception& e) {
      hata_a = e.what();
    }
  });
  basladi.get_future().wait();
  EXPECT_NO_THROW(dosya::atomik_yaz(p, "b"));
  EXPECT_EQ(dosya::oku(p), "b");
  EXPECT_EQ(dosya::geciciler(p).size(), 1u);  // a's, still being written
  bitti.set_value();
  a.join();
  EXPECT_EQ(hata_a, "");
  EXPECT_EQ(dosya::oku(p), "a");
  EXPECT_EQ(adlar(k), std::set<std::string>{"rapor_sonuc.json"});
  fs::remove_all(k);
}

// The lock of a set of files holds the target's folder against every other holder, in another
// process too, until it is dropped.
TEST(Dosya, KlasorKilidiBaskasiniBekletir) {
  const fs::path k = gecici_klasor("kilit");
  const auto baskasi_alabilir = [&] {
    return cocukta(false, [&] {
             const int fd = ::open(k.c_str(), O_RDONLY | O_DIRECTORY);
             return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1;
           }) == 0;
  };
  {
    const dosya::KlasorKilidi kilit(k / "rapor.pdf");
    EXPECT_FALSE(baskasi_alabilir());
  }
  EXPECT_TRUE(baskasi_alabilir());
  fs::remove_all(k);
}

// What writers that ended left beside a target goes before the next writing; the files of a
// running writer and names that only look alike stay.
TEST(Dosya, OlmusYazicilarinArtiklariSilinir) {
  const fs::path k = gecici_klasor("artik");
  const fs::path p = k / "a.npz";
  const pid_t olu = ::fork();
  ASSERT_GE(olu, 0);
  if (olu == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(olu, nullptr, 0), olu);
  const std::string o = std::to_string(olu), canli = std::to_string(::getppid());
  const std::vector<std::pair<std::string, bool>> tablo = {
      {"a.npz.yaziliyor", true},                     // an earlier version's name
      {"a.npz.yaziliyor.Ab12Cd", true},              // and its libzip file
      {"a.npz.yaziliyor." + o + ".3", true},         // a killed writer's
      {"a.npz.yaziliyor." + o + ".3.x9Yz01", true},  // and its libzip file
      {"a.npz.yaziliyor." + canli + ".3", false},    // a running writer's
      {"a.npz.yaziliyor." + canli + ".3.x9Yz01", false},
      {"a.npz.yaziliyor.txt", false},
      {"a.npz.yaziliyor." + o + ".3.txt", false},
      {"a.npz.yaziliyor." + o, false},
      {"a.npz.yaziliyorum", false},
      {"b.npz.yaziliyor", false},
  };
  std::set<std::string> kalan{"a.npz"};
  for (const auto& [ad, silinir] : tablo) {
    std::ofstream(k / ad) << "x";
    if (!silinir) kalan.insert(ad);
  }
  EXPECT_EQ(dosya::geciciler(p).size(), 6u);
  dosya::atomik_yaz(p, "yeni");
  EXPECT_EQ(adlar(k), kalan);
  EXPECT_EQ(dosya::geciciler(p).size(), 2u);
  fs::remove_all(k);
}

// A failed step of the writers names the step, the path and the errno; the target keeps its bytes.
TEST(Dosya, YazmaHatasiAdimiVeHataNumarasiniTasir) {
  const fs::path k = gecici_klasor("yazma_hatasi");
  const fs::path p = k / "a.velk";
  const auto bekle = [](const std::function<void()>& yaz, dosya::YazmaHatasi::Adim adim, const fs::path& yol, int no,
                        const std::string& cumle) {
    try {
      yaz();
      ADD_FAILURE() << cumle;
    } catch (const dosya::YazmaHatasi& e) {
      EXPECT_EQ(e.adim(), adim);
      EXPECT_EQ(e.yol(), yol);
      EXPECT_EQ(e.hata_no(), no);
      EXPECT_EQ(std::string(e.what()), cumle + " " + yol.string() + ": " + kmq::sistem_hatasi(no));
    }
  };
  dosya::atomik_yaz(p, "eski");
  // A folder that takes the target's place while the file is written: the rename fails, the
  // temporary file goes.
  bekle(
      [&] {
        dosya::atomik_yaz(p, [&](const fs::path& gecici) {
          std::ofstream(gecici) << "yeni";
          fs::remove(p);
          fs::create_directories(p / "icerik");
        });
      },
      dosya::YazmaHatasi::Adim::YerineKonamadi, p, EISDIR, "Dosya yerine konamadı");
  EXPECT_TRUE(fs::is_directory(p / "icerik"));
  EXPECT_TRUE(dosya::geciciler(p).empty());
  fs::remove_all(k);
}

// A child writing a large file through the atomic writer is interrupted halfway: the handlers
// remove the temporary file and the writer's own "<temporary>.XXXXXX" file, the earlier file
// stays, and the child ends by the signal it got. A signal the process ignores stays ignored.
TEST(Dosya, KesintideYazilanSilinir) {
  struct Durum {
    int sinyal;
    bool kesme_yok_sayilir;  // SIGINT ignored before the handlers are installed
    int biten;               // the signal that ends the child
  };
  for (const Durum& d : {Durum{SIGINT, false, SIGINT}, Durum{SIGTERM, false, SIGTERM}, Durum{SIGHUP, false, SIGHUP},
                         Durum{SIGINT, true, SIGTERM}}) {
    const fs::path k = gecici_klasor("kesinti");
    const fs::path p = k / "kiris_agi.npz";
    dosya::atomik_yaz(p, "eski");
    int boru[2];
    ASSERT_EQ(::pipe(boru), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(boru[0]);
      if (d.kesme_yok_sayilir) ::signal(SIGINT, SIG_IGN);
      dosya::kesintide_sil();
      dosya::atomik_yaz(p, [&](const fs::path& gecici) {
        // What libzip does: the archive goes to "<gecici>.XXXXXX" and is renamed to gecici.
        std::ofstream(gecici.string() + ".Ab3xYz", std::ios::binary) << std::string(1 << 20, 'z');
        std::ofstream f(gecici, std::ios::binary);
        const std::string mb(1 << 20, 'a');
        for (int i = 0; i < 32; ++i) f << mb;
        f.flush();
        const char c = 1;
        (void)!::write(boru[1], &c, 1);  // halfway: the parent may interrupt now
        for (;;) ::pause();
      });
      ::_exit(0);
    }
    ::close(boru[1]);
    char c = 0;
    ASSERT_EQ(::read(boru[0], &c, 1), 1);
    ::close(boru[0]);
    const std::string on = "kiris_agi.npz.yaziliyor." + std::to_string(pid) + ".";
    const std::set<std::string> ad = adlar(k);
    ASSERT_EQ(ad.size(), 3u);
    const std::string g = *std::next(ad.begin());
    EXPECT_TRUE(g.starts_with(on)) << g;
    EXPECT_EQ(ad, (std::set<std::string>{"kiris_agi.npz", g, g + ".Ab3xYz"}));
    ::kill(pid, d.sinyal);
    if (d.kesme_yok_sayilir) ::kill(pid, SIGTERM);
    int w = 0;
    ASSERT_EQ(::waitpid(pid, &w, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(w)) << w;
    EXPECT_EQ(WTERMSIG(w), d.biten);
    EXPECT_EQ(adlar(k), std::set<std::string>{"kiris_agi.npz"});
    EXPECT_EQ(dosya::oku(p), "eski");
    fs::remove_all(k);
  }
}

// A folder listed for removal goes with its files when the process is interrupted, and stays
// when the listing has ended before.
TEST(Dosya, KesintideKlasorSilinir) {
  for (const bool listeli : {true, false}) {
    const fs::path k = gecici_klasor("klasor_kesinti");
    const fs::path ic = k / "kmq_qt_Ab3xYz";
    int boru[2];
    ASSERT_EQ(::pipe(boru), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(boru[0]);
      dosya::kesintide_sil();
      fs::create_directory(ic);
      std::ofstream(ic / "soket") << "x";
      fs::create_directory(ic / "bos");
      {
        const dosya::KesintideSilinecekKlasor silinecek(ic);
        if (listeli) {
          const char c = 1;
          (void)!::write(boru[1], &c, 1);
          for (;;) ::pause();
        }
      }
      const char c = 1;
      (void)!::write(boru[1], &c, 1);
      for (;;) ::pause();
    }
    ::close(boru[1]);
    char c = 0;
    ASSERT_EQ(::read(boru[0], &c, 1), 1);
    ::close(boru[0]);
    ::kill(pid, SIGINT);
    int w = 0;
    ASSERT_EQ(::waitpid(pid, &w, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(w) && WTERMSIG(w) == SIGINT) << w;
    EXPECT_EQ(fs::exists(ic), !listeli);
    fs::remove_all(k);
  }
}

// What stops a file at a path, found without leaving anything behind.
TEST(Dosya, YazmaEngeli) {
  const fs::path k = gecici_klasor("engel");
  fs::create_directory(k / "klasor");
  std::ofstream(k / "dosya") << "x";
  fs::create_directory(k / "salt");
  fs::permissions(k / "salt", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  dosya::atomik_yaz(k / "rapor.pdf", "eski");
  const std::set<std::string> once = adlar(k);
  struct Durum {
    fs::path yol;
    int engel;
    bool kisitli = false;
  };
  for (const Durum& d : {Durum{k / "rapor.pdf", 0}, Durum{k / "yeni.pdf", 0}, Durum{"goreli_yeni.pdf", 0},
                         Durum{k / "yok" / "r.pdf", ENOENT}, Durum{k / "dosya" / "r.pdf", ENOTDIR},
                         Durum{k / "klasor", EISDIR}, Durum{k / "salt" / "r.pdf", EACCES, true}}) {
    const int engel =
        d.kisitli ? cocukta(true, [&] { return dosya::yazma_engeli(d.yol); }) : dosya::yazma_engeli(d.yol);
    EXPECT_EQ(engel, d.engel) << d.yol << ": " << std::strerror(engel);
  }
  EXPECT_EQ(adlar(k), once);
  EXPECT_TRUE(fs::is_empty(k / "salt"));
  EXPECT_FALSE(fs::exists("goreli_yeni.pdf"));
  EXPECT_EQ(dosya::oku(k / "rapor.pdf"), "eski");
  fs::remove_all(k);
}

// A device, a pipe, a socket or a folder at the target is named and refused by every writer before
// it writes; the node stays what it was. The null device is only looked at (tests run as root: a
// writer that renamed over it would replace the system's node).
TEST(Dosya, DuzenliOlmayanHedefeYazilmaz) {
  const fs::path k = gecici_klasor("duzenli");
  fs::create_directory(k / "klasor");
  ASSERT_EQ(::mkfifo((k / "boru").c_str(), 0600), 0);
  const int soket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(soket, 0);
  sockaddr_un adres{};
  adres.sun_family = AF_UNIX;
  const std::string soket_yolu = (k / "soket").string();
  ASSERT_LT(soket_yolu.size(), sizeof adres.sun_path);
  std::strcpy(adres.sun_path, soket_yolu.c_str());
  ASSERT_EQ(::bind(soket, reinterpret_cast<const sockaddr*>(&adres), sizeof adres), 0);
  fs::create_symlink(k / "boru", k / "boruya_bag");
  std::ofstream(k / "dosya") << "eski";

  EXPECT_EQ(dosya::duzenli_olmayan("/dev/null"), "bir aygıt");
  struct Durum {
    const char* ad;
    std::string tur;
    fs::file_type sonra;
  };
  const std::vector<Durum> tablo = {
      {"klasor", "bir klasör", fs::file_type::directory},
      {"boru", "bir FIFO", fs::file_type::fifo},
      {"soket", "bir soket", fs::file_type::socket},
      {"boruya_bag", "bir FIFO", fs::file_type::symlink},
      {"dosya", "", fs::file_type::regular},
      {"yok", "", fs::file_type::regular},
  };
  for (const Durum& d : tablo) {
    SCOPED_TRACE(d.ad);
    const fs::path p = k / d.ad;
    EXPECT_EQ(dosya::duzenli_olmayan(p), d.tur);
    std::string hata = "hata yok";
    try {
      dosya::atomik_yaz(p, "yeni");
    } catch (const std::runtime_error& e) {
      hata = e.what();
    }
    if (d.tur.empty()) {
      EXPECT_EQ(hata, "hata yok");
      EXPECT_EQ(dosya::oku(p), "yeni");
    } else {
      EXPECT_EQ(hata, p.string() + " yerinde " + d.tur + " var, düzenli bir dosya değil: üzerine yazılmaz.");
    }
    EXPECT_EQ(fs::symlink_status(p).type(), d.sonra);
    EXPECT_TRUE(dosya::geciciler(p).empty());
  }
  EXPECT_EQ(fs::status(k / "boruya_bag").type(), fs::file_type::fifo);
  ::close(soket);
  fs::remove_all(k);
}

TEST(Saglama, BilinenVektorler) {
  // RFC 1321, FIPS 180 test vectors.
  EXPECT_EQ(saglama::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(saglama::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(saglama::sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(saglama::sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(saglama::sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(saglama::sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // One million 'a' fed in chunks, and through a file.
  saglama::Saglama o(saglama::Tur::SHA256);
  const std::string bin(1000, 'a');
  for (int i = 0; i < 1000; ++i) o.ekle(bin);
  EXPECT_EQ(o.hex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_THROW(o.hex(), std::logic_error);
  const fs::path k = gecici_klasor("saglama");
  dosya::atomik_yaz(k / "a", std::string(1000000, 'a'));
  EXPECT_EQ(saglama::sha256_dosya(k / "a"), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_THROW(saglama::sha256_dosya(k / "yok"), std::runtime_error);
  // A file that does not open and one that opens but does not read keep their errno apart.
  for (const auto& [yol, no, acilamadi] :
       {std::tuple{k / "yok", ENOENT, true}, std::tuple{k / "a" / "b", ENOTDIR, true}, std::tuple{k, EISDIR, false}}) {
    try {
      saglama::dosya_saglamasi(saglama::Tur::SHA1, yol);
      ADD_FAILURE() << yol;
    } catch (const saglama::DosyaOkunamadi& e) {
      EXPECT_EQ(std::string(e.what()), "Dosya okunamadı: " + yol.string());
      EXPECT_EQ(e.hata_no(), no) << yol;
      EXPECT_EQ(e.acilamadi(), acilamadi) << yol;
    }
  }
  fs::remove_all(k);
}

TEST(Platform, OrtamVeKlasorler) {
  ::setenv("KMQ_DENEME_ORTAM", "", 1);
  ASSERT_TRUE(platform::ortam("KMQ_DENEME_ORTAM").has_value());
  EXPECT_EQ(*platform::ortam("KMQ_DENEME_ORTAM"), "");
  ::unsetenv("KMQ_DENEME_ORTAM");
  EXPECT_FALSE(platform::ortam("KMQ_DENEME_ORTAM").has_value());

  const auto eski = platform::ortam("LOCALAPPDATA");
  ::setenv("LOCALAPPDATA", "/tmp/yerel", 1);
  EXPECT_EQ(platform::yerel_veri_klasoru(), fs::path("/tmp/yerel"));
  ::setenv("LOCALAPPDATA", "", 1);
  EXPECT_EQ(platform::yerel_veri_klasoru(), platform::ev_klasoru());
  if (eski)
    ::setenv("LOCALAPPDATA", eski->c_str(), 1);
  else
    ::unsetenv("LOCALAPPDATA");

  EXPECT_EQ(platform::windows_surumu(), "");
  EXPECT_EQ(platform::calistirilabilir_klasoru(), fs::canonical("/proc/self/exe").parent_path());
  const auto bellek = platform::bos_bellek();
  ASSERT_TRUE(bellek.has_value());
  EXPECT_GT(*bellek, 1u << 20);
  // the machine's memory, as the system counts it in pages
  const auto toplam = platform::toplam_bellek();
  ASSERT_TRUE(toplam.has_value());
  EXPECT_GE(*toplam, *bellek);
  const double sayfalar = static_cast<double>(::sysconf(_SC_PHYS_PAGES)) * static_cast<double>(::sysconf(_SC_PAGESIZE));
  EXPECT_NEAR(static_cast<double>(*toplam), sayfalar, 0.02 * sayfalar);
}

TEST(Platform, KutuphaneYalnizcaMutlakYolla) {
  std::string hata;
  EXPECT_EQ(platform::kutuphane_ac("libz.so.1", &hata), nullptr);
  EXPECT_FALSE(hata.empty());
  hata.clear();
  EXPECT_EQ(platform::kutuphane_ac("/yok/libyok.so", &hata), nullptr);
  EXPECT_FALSE(hata.empty());
  void* z = nullptr;
  for (const char* p : {"/lib/x86_64-linux-gnu/libz.so.1", "/usr/lib/x86_64-linux-gnu/libz.so.1"})
    if (fs::exists(p) && (z = platform::kutuphane_ac(p))) break;
  ASSERT_NE(z, nullptr);
  EXPECT_NE(platform::sembol(z, "zlibVersion"), nullptr);
  EXPECT_EQ(platform::sembol(z, "kmq_olmayan_sembol"), nullptr);
  platform::kutuphane_kapat(z);
}
