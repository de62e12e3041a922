// The source tree's own rules: no file of kmq/ past 1 500 lines, no function past 150, and
// `namespace ic` (test seams) only in a module's inner header <module>_ic.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int EN_COK_SATIR = 1500;
constexpr int EN_COK_ISLEV = 150;

std::vector<std::string> satirlar(std::istream& g) {
  std::vector<std::string> s;
  for (std::string l; std::getline(g, l);) s.push_back(l);
  return s;
}

bool basla(const std::string& s, const char* on) { return s.rfind(on, 0) == 0; }

bool bitir(const std::string& s, std::string_view son) {
  const size_t e = s.find_last_not_of(" \t\r");
  return e != std::string::npos && std::string_view(s).substr(0, e + 1).ends_with(son);
}

struct Islev {
  int satir;  // first line, from 1
  int uzunluk;
  std::string bas;
};

// Functions at namespace scope as the formatter writes them: a signature starting in the first
// column and ending in "{" within a few lines, the body up to the next "}" in the first column.
// Tables ("= {"), type and namespace bodies are not functions.
std::vector<Islev> islevler(const std::vector<std::string>& L) {
  static const char* const ATLA[] = {"namespace", "class ",        "struct ", "enum ", "union ", "extern ", "using ",
                                     "typedef",   "static_assert", "#",       "//",    "/*",     "*",       "}"};
  std::vector<Islev> r;
  for (size_t i = 0; i < L.size(); ++i) {
    const std::string& l = L[i];
    if (l.empty() || l[0] == ' ' || l[0] == '\t') continue;
    bool atla = false;
    for (const char* a : ATLA) atla = atla || basla(l, a);
    if (atla) continue;
    // The signature: up to the line ending in "{", with a parameter list on the way.
    size_t k = i;
    bool govde = false, parantez = false;
    for (; k < L.size() && k < i + 8; ++k) {
      parantez = parantez || L[k].find('(') != std::string::npos;
      if (bitir(L[k], ";") || bitir(L[k], "= {")) break;
      if (bitir(L[k], "{")) {
        govde = true;
        break;
      }
    }
    if (!govde || !parantez) continue;
    size_t e = k + 1;
    while (e < L.size() && !basla(L[e], "}")) ++e;
    r.push_back({static_cast<int>(i + 1), static_cast<int>(e - i + 1), l.substr(0, 80)});
    i = e;
  }
  return r;
}

std::vector<fs::path> kaynaklar(const fs::path& kok) {
  std::vector<fs::path> r;
  for (const auto& g : fs::recursive_directory_iterator(kok))
    if (g.is_regular_file() && (g.path().extension() == ".cpp" || g.path().extension() == ".h")) r.push_back(g.path());
  return r;
}

std::vector<std::string> oku(const fs::path& p) {
  std::ifstream g(p);
  return satirlar(g);
}

std::vector<std::string> metinden(const std::string& m) {
  std::istringstream g(m);
  return satirlar(g);
}

std::string uzun_islev(int govde) {
  std::string m = "namespace kmq {\n\nint f(int a,\n      int b) {\n";
  for (int i = 0; i < govde; ++i) m += "  a += b;\n";
  return m + "}\n\n}  // namespace kmq\n";
}

}  // namespace

TEST(KaynakDuzeni, IslevUzunluguOlculur) {
  // The checker itself: a signature over two lines and the body's lines counted, tables left out.
  auto f = islevler(metinden(uzun_islev(147)));
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].satir, 3);
  EXPECT_EQ(f[0].uzunluk, 150);
  EXPECT_EQ(islevler(metinden(uzun_islev(148)))[0].uzunluk, 151);
  EXPECT_TRUE(islevler(metinden("const int T[] = {\n  1,\n};\nstruct A {\n  int f() { return 1; }\n};\n")).empty());
  EXPECT_EQ(islevler(metinden("template <class F>\nvoid g(F&& f) {\n  f();\n}\n")).size(), 1u);
}

TEST(KaynakDuzeni, DosyaVeIslevSinirlari) {
  const fs::path kok = fs::path(KMQ_KAYNAK) / "kmq";
  int dosya = 0;
  for (const fs::path& p : kaynaklar(kok)) {
    const auto L = oku(p);
    ++dosya;
    EXPECT_LE(static_cast<int>(L.size()), EN_COK_SATIR) << p;
    for (const Islev& f : islevler(L))
      EXPECT_LE(f.uzunluk, EN_COK_ISLEV) << p.string() << ":" << f.satir << " " << f.bas;
  }
  EXPECT_GT(dosya, 100);
}

TEST(KaynakDuzeni, IcAdAlaniYalnizIcBaslikta) {
  const fs::path kok = fs::path(KMQ_KAYNAK) / "kmq";
  for (const fs::path& p : kaynaklar(kok)) {
    if (p.extension() != ".h" || p.stem().string().ends_with("_ic")) continue;
    const auto L = oku(p);
    for (size_t i = 0; i < L.size(); ++i)
      EXPECT_EQ(L[i].find("namespace ic"), std::string::npos) << p.string() << ":" << i + 1 << " " << L[i];
  }
}
