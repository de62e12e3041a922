// Which errors reach the user as their own sentence, and which are unexpected.
#include "kmq/temel/hatalar.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>
#include <thread>

#include "tests/test_yardimci.h"

namespace fs = std::filesystem;

// The table throws each error and catches it as a plain std::exception, so kullanici_iletisi has
// to tell the kinds apart from the object itself, not from a declared type. A new error class
// belongs here with the answer it should give.
TEST(Hatalar, KullaniciIletisi) {
  // These two filesystem errors carry the same text and differ in path and error code. The missing
  // file counts as the user's, the refused permission does not, so the class alone cannot decide
  // the answer.
  const fs::filesystem_error yok("Dosya açılamadı", fs::path("/yok/a.step"),
                                 std::make_error_code(std::errc::no_such_file_or_directory));
  const fs::filesystem_error izin("Dosya açılamadı", fs::path("/kok/a.step"),
                                  std::make_error_code(std::errc::permission_denied));
  // An exception_ptr keeps the full type of what it holds, so unrelated error classes fit in one
  // table.
  struct Durum {
    std::exception_ptr hata;
    bool kullanicinin;
  };
  const std::vector<Durum> tablo = {
      {std::make_exception_ptr(kmq::AgHatasi("Ağ kurulamadı.")), true},
      {std::make_exception_ptr(kmq::SinirHatasi("Sabit yüz yok.")), true},
      {std::make_exception_ptr(kmq::MontajHatasi("Katılar birbirine değmiyor.")), true},
      {std::make_exception_ptr(kmq::CozumHatasi("Çözüm ıraksadı (mesnetleri denetleyin).")), true},
      {std::make_exception_ptr(kmq::HareketHatasi("Mafsal yok.")), true},
      {std::make_exception_ptr(kmq::YorulmaHatasi("Çevrim sayısı sıfırdan büyük olmalı.")), true},
      {std::make_exception_ptr(kmq::KaynakHatasi("FAT sınıfı sıfırdan büyük olmalı.")), true},
      {std::make_exception_ptr(kmq::CivataHatasi("En az bir cıvata konumu gerekli.")), true},
      {std::make_exception_ptr(kmq::HesapDosyasiHatasi("Hesap dosyası okunamadı.")), true},
      {std::make_exception_ptr(kmq::AnahtarHatasi("Malzeme yok ya da değerleri eksik: X")), true},
      {std::make_exception_ptr(kmq::DosyaYokHatasi("Tablo yok.")), true},
      {std::make_exception_ptr(kmq::YazmaHatasi("Rapor yazılamıyor: /kok/a.pdf (Permission denied)")), true},
      {std::make_exception_ptr(yok), true},
      {std::make_exception_ptr(kmq::DegerHatasi("Hareket kaydında \"adim\" tam sayıya çevrilemiyor.")), true},
      {std::make_exception_ptr(kmq::TurHatasi("Hareket kaydında \"mu\" beklenen türde değil.")), true},
      // A file the system cannot open, told in Turkish whatever the reason.
      {std::make_exception_ptr(kmq::DosyaAcmaHatasi("Hesap dosyası okunamıyor (izin yok): /kok/a.velk", "/kok/a.velk",
                                                    std::make_error_code(std::errc::permission_denied))),
       true},
      // Not the user's: the library's inner errors, other operating-system errors, the standard
      // kinds themselves (a failed vector::at is no missing key), and memory.
      {std::make_exception_ptr(izin), false},
      {std::make_exception_ptr(kmq::PardisoHatasi("PARDISO hata -2")), false},
      {std::make_exception_ptr(kmq::TekilMatrisHatasi("Tekil Jakobiyen.")), false},
      {std::make_exception_ptr(kmq::YuklemeHatasi("QUOREL malzeme tablosu okunamadı.")), false},
      {std::make_exception_ptr(std::out_of_range("vector::_M_range_check")), false},
      {std::make_exception_ptr(std::invalid_argument("stod")), false},
      {std::make_exception_ptr(std::runtime_error("x")), false},
      {std::make_exception_ptr(std::logic_error("x")), false},
      {std::make_exception_ptr(std::bad_alloc()), false},
  };
  for (const Durum& d : tablo) {
    try {
      // Rethrowing gives back the original class, and catching by reference keeps it whole. A
      // catch by value would slice it to std::exception and lose the type under test.
      std::rethrow_exception(d.hata);
    } catch (const std::exception& e) {
      const std::optional<std::string> m = kmq::kullanici_iletisi(e);
      EXPECT_EQ(m.has_value(), d.kullanicinin) << e.what();
      if (m) {
        // A user's error is passed on word for word, with nothing added around what().
        EXPECT_EQ(*m, e.what());
      }
    }
  }
}

// The reason of a failed system call reads in Turkish, never in the C library's English.
TEST(Hatalar, SistemHatasiTurkce) {
  // The last row shows the fallback: a number without a sentence of its own gives "sistem hatası"
  // and the number.
  const std::pair<int, const char*> tablo[] = {
      {EISDIR, "bir klasör"},         {ENAMETOOLONG, "dosya adı çok uzun"},
      {EACCES, "izin yok"},           {ENOTDIR, "yolun bir parçası klasör değil"},
      {ENOSPC, "diskte yer kalmadı"}, {9999, "sistem hatası 9999"},
  };
  for (const auto& [no, metin] : tablo) EXPECT_EQ(kmq::sistem_hatasi(no), metin) << no;
  // Linux error numbers end at 133 on the common platforms, so the loop covers them all.
  // Unassigned numbers inside the range are held to the same rule.
  for (int no = 1; no < 134; ++no) EXPECT_NE(kmq::sistem_hatasi(no), std::strerror(no)) << no;
}

// Memory running out: std::bad_alloc, and a thread that could not start for want of address space
// or memory (std::thread's std::system_error); no other system error.
TEST(Hatalar, BellekYetmediMi) {
  struct Durum {
    std::exception_ptr hata;
    bool bellek;
  };
  // The system_error rows show that both halves of the code count. EACCES has the right category
  // but the wrong number; EAGAIN under iostream_category has the right number but the wrong
  // category. Neither means memory.
  const std::vector<Durum> tablo = {
      {std::make_exception_ptr(std::bad_alloc()), true},
      {std::make_exception_ptr(kmq::BellekHatasi("ek")), true},
      {std::make_exception_ptr(std::system_error(EAGAIN, std::generic_category())), true},
      {std::make_exception_ptr(std::system_error(ENOMEM, std::generic_category())), true},
      {std::make_exception_ptr(std::system_error(EACCES, std::generic_category())), false},
      {std::make_exception_ptr(std::system_error(EAGAIN, std::iostream_category())), false},
      {std::make_exception_ptr(std::runtime_error("x")), false},
  };
  for (const Durum& d : tablo) {
    try {
      std::rethrow_exception(d.hata);
    } catch (const std::exception& e) {
      EXPECT_EQ(kmq::bellek_yetmedi_mi(e), d.bellek) << e.what();
    }
  }
  // A real thread under an address-space limit that leaves no room for its stack.
  if (test_yardimci::ADRES_DENETIMI) GTEST_SKIP() << "AddressSanitizer cannot start under an address-space limit";
  // This never returns: each path ends in _Exit. Code 0 means the failure was recognised as
  // memory, 1 that another kind of exception came, and 3 that the thread started after all.
  const auto dar_alanda_is_parcacigi = [] {
    // The current limits are read first because setrlimit sets the soft and the hard value
    // together. Only the soft one is changed below.
    rlimit s{};
    ::getrlimit(RLIMIT_AS, &s);
    // The first number in statm is the total size of the process's address space, counted in
    // pages.
    std::ifstream statm("/proc/self/statm");
    unsigned long sayfa = 0;
    statm >> sayfa;
    // The new limit is the present size plus 1 MiB. With 50000 pages of 4096 bytes that is
    // 204800000 + 1048576 = 205848576 bytes. A thread stack is usually 8 MiB by default, so it
    // cannot be mapped.
    s.rlim_cur = static_cast<rlim_t>(sayfa) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 20);
    ::setrlimit(RLIMIT_AS, &s);
    try {
      std::thread t([] {});
      t.join();
    } catch (const std::exception& e) {
      // _Exit ends the process at once, without destructors or exit handlers, which could need
      // memory themselves under the tight limit.
      std::_Exit(kmq::bellek_yetmedi_mi(e) ? 0 : 1);
    }
    std::_Exit(3);
  };
  // EXPECT_EXIT runs the call in a child process, so the lowered limit dies with it and later
  // tests keep their address space.
  EXPECT_EXIT(dar_alanda_is_parcacigi(), ::testing::ExitedWithCode(0), "");
}
