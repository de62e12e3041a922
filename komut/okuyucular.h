// What the command line's option-value readers give: face tokens, number lists, loads, fatigue
// and motion texts as plain records, and the grammar's two number readers (the readers
// themselves are inner steps, komut/konsol.h). Pure functions, callable from any thread.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kmq/ag/kayit.h"

namespace orvik_merivo {

// A value reader's refusal with a message of its own; the grammar reports
// "argument --x: " + message.
struct ArgumanHatasi : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// A plain value error (a number or face token that does not read); the grammar reports
// "argument --x: invalid <reader> value: '...'".
struct DegerHatasi : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// One face token: a face number of the analysed solid, or a solid.face pair ("3.2").
struct YuzSimgesi {
  int64_t yuz = 0;
  std::optional<int64_t> kati{};  // set for a pair
  bool cift() const { return kati.has_value(); }
  bool operator==(const YuzSimgesi&) const = default;
};
using YuzSimgeleri = std::vector<YuzSimgesi>;

// A load option: faces and exactly the required count of values.
struct YukMetni {
  YuzSimgeleri yuzler;
  std::vector<double> degerler;
};

// --yorulma: stress ratio and cycles (absent: unlimited life).
struct YorulmaCifti {
  double R = -1.0;
  std::optional<double> N{};
};

// --kollektif: blocks (amplitude ratio, cycles) in order.
using Kollektif = std::vector<std::pair<double, double>>;

// --dikis as read: the seam's face tokens stay tokens until the hesap command converts them.
struct DikisMetni {
  YuzSimgesi dikis_yuz{};
  YuzSimgesi levha_yuz{};
  std::optional<double> t{};
  double FAT = 100.0;
  std::string ad{};
};

// Motion options as read; numbers stay in the units written, nothing is checked against a model.
struct MafsalMetni {
  std::string tur;
  int64_t ki = 0, kj = 0;
  std::optional<std::vector<std::pair<int64_t, int64_t>>> yuzler{};  // face form
  std::optional<std::vector<double>> nokta{};                        // point form
  std::optional<std::vector<double>> eksen{};
};
struct MotorMetni {
  int64_t mafsal = 0;
  std::string yasa;
  double deger = 0.0;
  std::optional<double> sure{};
  double ivme_payi = 0.25;
  std::optional<bool> dogrusal{};  // true, or absent
};
struct BagMetni {
  std::string tur;
  int64_t mafsal_a = 0, mafsal_b = 0;
  std::optional<std::vector<double>> kam{};  // stroke, rise, dwell, return
  std::optional<double> oran{};
  std::optional<double> basinc{};
  std::optional<int64_t> tasiyici{};
};
struct YayMetni {
  int64_t kati_i = 0;
  std::vector<double> nokta_i;
  int64_t kati_j = 0;
  std::vector<double> nokta_j;
  double k = 0.0;
  double c = 0.0;
  std::optional<double> L0{};
};
struct DisMetni {
  int64_t kati = 0;
  std::vector<double> vektor;
  std::optional<std::vector<double>> nokta{};
};
struct SurtunmeMetni {
  int64_t mafsal = 0;
  double deger = 0.0;
  std::optional<double> yaricap{};
  std::optional<double> durgun{};
};

// Largest magnitude of a load option's values (N, N·mm or MPa); beyond it the stresses overflow.
inline constexpr double EN_BUYUK_YUK = 1e9;

// The whole-number reader of the grammar: optional sign, digits, blanks around.
int64_t tam_sayi(std::string_view s);
// The decimal reader of the grammar (metin::sayiya): optional sign, '.' as the point, optional
// exponent, blanks around.
double ondalik(std::string_view s);

}  // namespace orvik_merivo
