// Two analyses at once on two threads give the numbers they give one after the other.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>

#include "kmq/ag/kayit.h"
#include "kmq/hesap/hesap.h"
#include "tests/hesap/yardimci.h"

using namespace kmq;
using namespace kmq::hesap;
using namespace hesap_yardimci;
namespace fs = std::filesystem;

namespace {

// Frobenius norm of a - b over that of b, so b is the reference. Differing shapes give INFINITY,
// which fails the tolerance check below instead of reaching Eigen's subtraction with mismatched
// sizes; an all-zero b falls back to the absolute difference, avoiding a division by zero.
double goreli_fark(const Eigen::MatrixXd& a, const Eigen::MatrixXd& b) {
  if (a.rows() != b.rows() || a.cols() != b.cols()) return INFINITY;
  const double n = b.norm();
  return n > 0 ? (a - b).norm() / n : (a - b).norm();
}

TEST(HesapKosut, IkiIsParcacigindaAyniSonuc) {
  // The process id keeps test processes running at the same time out of each other's mesh files.
  const fs::path klasor = fs::temp_directory_path() / ("kmq_kosut_" + std::to_string(::getpid()));
  fs::remove_all(klasor);
  fs::create_directories(klasor);
  const std::string d = std::string(KMQ_FIKSTUR) + "/kutu_200x20x20.step";
  const int64_t sol = yuz_bul(d, 0, 0.0), sag = yuz_bul(d, 0, 200.0);
  // A bent bar with frequencies, and a compressed one with buckling factors and frequencies;
  // each reads its mesh from a file so that both runs see the same mesh.
  Girdi g[2];
  g[0] = Girdi{.dosya = d,
               .malzeme = "1.0038+AR",
               .sabitler = {sinir::Sabit({sol})},
               .yukler = {sinir::Kuvvet({sag}, {0.0, 0.0, -1000.0})}};
  g[0].kenar = 6.0;
  g[0].frekans_adedi = 4;
  g[1] = Girdi{.dosya = d,
               .malzeme = "1.0038+AR",
               .sabitler = {sinir::Sabit({sol})},
               .yukler = {sinir::Kuvvet({sag}, {-1000.0, 0.0, 0.0})}};
  g[1].kenar = 7.0;
  g[1].frekans_adedi = 3;
  g[1].burkulma_adedi = 2;
  for (int i = 0; i < 2; ++i) g[i].ag_dosyasi = (klasor / ("ag" + std::to_string(i) + ".npz")).string();

  const auto sessiz = [](const std::string&) {};
  Sonuc sirali[2];
  for (int i = 0; i < 2; ++i) sirali[i] = hesapla(g[i], sessiz);  // also writes the mesh files
  // Overwrites the first pass, so the reference results come from runs made with the mesh files
  // already there, as in the threads.
  for (int i = 0; i < 2; ++i) sirali[i] = hesapla(g[i], sessiz);

  Sonuc kosut[2];
  // An exception escaping a thread's function would end the whole process, so each thread parks
  // its own here, in a slot no other thread writes.
  std::exception_ptr hata[2];
  std::thread t[2];
  // i is captured by value because the loop changes it while the threads run.
  for (int i = 0; i < 2; ++i)
    t[i] = std::thread([&, i] {
      try {
        kosut[i] = hesapla(g[i], sessiz);
      } catch (...) {
        hata[i] = std::current_exception();
      }
    });
  // Both joins must come before the folder is removed and before kosut and hata are read.
  for (auto& x : t) x.join();
  fs::remove_all(klasor);

  for (int i = 0; i < 2; ++i) {
    // The message lambda runs only if the assertion fails, so hata[i] is not null when it is
    // rethrown.
    ASSERT_FALSE(hata[i]) << i << ": " << [&] {
      try {
        std::rethrow_exception(hata[i]);
      } catch (const std::exception& e) {
        return std::string(e.what());
      } catch (...) {
        return std::string("?");
      }
    }();
    const Sonuc &a = kosut[i], &b = sirali[i];
    ASSERT_EQ(a.ag.dugum.rows(), b.ag.dugum.rows()) << i;
    EXPECT_LE(goreli_fark(a.u, b.u), 1e-9) << i;
    ASSERT_EQ(a.frekanslar.size(), b.frekanslar.size()) << i;
    // Without this, two empty results would pass the loop below unchecked.
    ASSERT_GT(b.frekanslar.size(), 0) << i;
    for (Eigen::Index j = 0; j < b.frekanslar.size(); ++j)
      EXPECT_NEAR(a.frekanslar[j], b.frekanslar[j], 1e-7 * b.frekanslar[j]) << i << " frekans " << j;
    ASSERT_EQ(a.burkulma.has_value(), b.burkulma.has_value()) << i;
    if (b.burkulma) {
      ASSERT_EQ(a.burkulma->size(), b.burkulma->size());
      ASSERT_GT(b.burkulma->size(), 0);
      for (Eigen::Index j = 0; j < b.burkulma->size(); ++j)
        EXPECT_NEAR((*a.burkulma)[j], (*b.burkulma)[j], 1e-7 * (*b.burkulma)[j]) << "burkulma " << j;
    }
  }
}

}  // namespace
