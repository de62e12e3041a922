// Address of the web support form.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kmq/temel/destek.h"

using namespace kmq;

namespace {
// Sets the root variable to a fixed address for one test and restores it on destruction, so
// expected addresses do not depend on the caller's environment. An empty eski means the variable
// was unset, which is distinct from set to an empty string.
struct KokOrtami {
  std::optional<std::string> eski;
  KokOrtami() {
    if (const char* e = std::getenv(destek::KOK_ORTAM)) eski = e;
    ::setenv(destek::KOK_ORTAM, "https://destek.ornek/form/", 1);
  }
  // Also undoes values the test body set after construction, as DilVeKok does.
  ~KokOrtami() {
    if (eski)
      ::setenv(destek::KOK_ORTAM, eski->c_str(), 1);
    else
      ::unsetenv(destek::KOK_ORTAM);
  }
};
}  // namespace

TEST(Destek, VarsayilanAdres) {
  KokOrtami k;
  EXPECT_EQ(destek::adres("0.1.1", "10.0.19045"),
            "https://destek.ornek/form/?urun=merivo&surum=0.1.1&windows=10.0.19045&kaynak=program");
  // On this platform the system is never Windows: the windows pair stays empty.
  EXPECT_EQ(destek::windows_yapisi(), "");
  EXPECT_EQ(destek::adres(), "https://destek.ornek/form/?urun=merivo&surum=0.1.1&windows=&kaynak=program");
}

TEST(Destek, DilVeKok) {
  KokOrtami k;
  EXPECT_EQ(destek::adres("1", "", "en"), "https://destek.ornek/form/en/?urun=merivo&surum=1&windows=&kaynak=program");
  // The language match is case-sensitive: "EN" adds no path segment.
  EXPECT_EQ(destek::adres("1", "", "EN"), "https://destek.ornek/form/?urun=merivo&surum=1&windows=&kaynak=program");
  EXPECT_EQ(destek::adres("1", "", "tr"), "https://destek.ornek/form/?urun=merivo&surum=1&windows=&kaynak=program");
  ::setenv(destek::KOK_ORTAM, "https://baska.ornek/destek", 1);
  // A missing trailing slash is added, so the query can follow the root directly.
  EXPECT_EQ(destek::kok(), "https://baska.ornek/destek/");
  ::setenv(destek::KOK_ORTAM, "", 1);
  EXPECT_EQ(destek::kok(), destek::KOK_VARSAYILAN);
}

TEST(Destek, Temizleme) {
  EXPECT_EQ(destek::temiz(std::nullopt, 30), "");
  EXPECT_EQ(destek::temiz("", 30), "");
  EXPECT_EQ(destek::temiz("1.0_rc/2", 30), "1.0rc2");
  EXPECT_EQ(destek::temiz(std::string(35, '7'), 30), std::string(30, '7'));
  // Removed characters do not count against the limit.
  EXPECT_EQ(destek::temiz(std::string(29, '1') + "___", 30), std::string(29, '1'));
  // The tab and colon vanish without a replacement, while spaces, parentheses, hyphens and
  // non-ASCII letters stay.
  EXPECT_EQ(destek::temiz("Windows 10 (şğü)\t-x:y", 40), "Windows 10 (şğü)-xy");
  // Cut by code points, not bytes.
  EXPECT_EQ(destek::temiz("ççççç", 3), "ççç");
  EXPECT_EQ(destek::temiz("٣²", 5), "٣²");
}

TEST(Destek, FormKodlamasi) {
  KokOrtami k;
  // Cleaning comes before encoding: the underscore and tab are dropped, then spaces become + and ş
  // becomes its two UTF-8 bytes, %C5%9F.
  EXPECT_EQ(destek::adres(std::nullopt, "Pro (ş) 1_0\t"),
            "https://destek.ornek/form/?urun=merivo&surum=&windows=Pro+%28%C5%9F%29+10&kaynak=program");
  // The windows value is capped at 40 characters, so 45 become 40.
  EXPECT_EQ(destek::adres("", std::string(45, 'w')),
            "https://destek.ornek/form/?urun=merivo&surum=&windows=" + std::string(40, 'w') + "&kaynak=program");
  EXPECT_EQ(destek::adres("a~b", "x"), "https://destek.ornek/form/?urun=merivo&surum=ab&windows=x&kaynak=program");
}
