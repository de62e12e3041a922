// Main program and command line: the window rule, the argument grammar with its option-value
// readers, and the console sub-commands.
// Single-threaded: main, the grammar and the readers run on the calling thread and keep no
// state between calls. The grammar writes its help to standard output and its usage errors to
// standard error, then ends the run by throwing Cikis, which main turns into its return value.
#pragma once
#include <any>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/hareket/girdi.h"

namespace orvik_merivo {

// ---------------------------------------------------------------- errors of the grammar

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

// The end of a run decided by the grammar: status 0 after a help text, 2 after an argument
// error (already written). main returns the status.
struct Cikis : std::exception {
  explicit Cikis(int d) : durum(d) {}
  const char* what() const noexcept override { return "komut satırı sonu"; }
  int durum;
};

// ---------------------------------------------------------------- option values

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

// Readers. The ones with a message of their own throw ArgumanHatasi, the others DegerHatasi.
YuzSimgesi _yuz(std::string_view x);
std::vector<double> _sayilar(std::string_view metin, std::optional<int> adet = std::nullopt);
YuzSimgeleri _yuzler(std::string_view metin);
std::vector<int64_t> _kume(std::string_view metin);
std::pair<int64_t, std::string> _kati_malzeme(std::string_view metin);
YukMetni _yuk(std::string_view metin, int adet);
YorulmaCifti _yorulma_ayari(std::string_view s);
Kollektif _kollektif(std::string_view s);
DikisMetni _dikis(std::string_view s);
MafsalMetni _mafsal_metni(std::string_view s);
MotorMetni _motor_metni(std::string_view s);
BagMetni _bag_metni(std::string_view s);
YayMetni _yay_metni(std::string_view s);
DisMetni _dis_metni(std::string_view s, int adet = 3);
SurtunmeMetni _surtunme_metni(std::string_view s);
// The whole-number reader of the grammar: optional sign, digits, blanks around.
int64_t tam_sayi(std::string_view s);

// Face list of a single-solid run: unchanged, or SinirHatasi when it holds a pair.
const YuzSimgeleri& _tek_yuzler(const YuzSimgeleri& yz);
// Global face numbers of an assembly's face list; MontajHatasi for a plain face number or a
// pair out of range.
std::vector<int64_t> _genel_yuzler(const std::vector<kmq::ag::Kati>& katilar,
                                   const YuzSimgeleri& yz);

// ---------------------------------------------------------------- grammar

// The parsed command line: the sub-command and one field per declaration of it.
// An absent value is an empty std::any; a repeatable option holds std::vector<std::any>.
class Ayrisim {
 public:
  std::string komut;

  bool var(const std::string& alan) const;  // the field exists and holds a value
  const std::any& deger(const std::string& alan) const;  // std::out_of_range for another field
  template <class T>
  const T& al(const std::string& alan) const {
    return std::any_cast<const T&>(deger(alan));
  }
  template <class T>
  std::optional<T> secimli(const std::string& alan) const {
    const std::any& d = deger(alan);
    if (!d.has_value()) return std::nullopt;
    return std::any_cast<const T&>(d);
  }
  template <class T>
  std::vector<T> liste(const std::string& alan) const {
    std::vector<T> v;
    for (const std::any& d : al<std::vector<std::any>>(alan)) v.push_back(std::any_cast<const T&>(d));
    return v;
  }
  std::vector<std::string> alanlar() const;  // field names in declaration order

  void koy(const std::string& alan, std::any deger);

 private:
  std::vector<std::pair<std::string, std::any>> alanlar_;
};

class Ayristirici;
// The grammar with its seven sub-commands; a new object on every call.
std::shared_ptr<const Ayristirici> ayristirici();
// Parses the list (the arguments after the program path). Help or an argument error: writes
// the text and throws Cikis.
Ayrisim ayir(const Ayristirici& a, const std::vector<std::string>& arg);
// Usage line and help text of the top level or of one sub-command (for tests).
std::string kullanim(const Ayristirici& a, const std::string& komut = "");
std::string yardim(const Ayristirici& a, const std::string& komut = "");

// ---------------------------------------------------------------- main

namespace ic {
// The solids of a STEP file (kmq::ag::step_oku); kept in its own source file, so that this
// module compiles without the CAD kernel's headers.
std::vector<kmq::ag::Kati> step_oku(const std::filesystem::path& yol);
// The motion input of a parsed hareket command line on the solids of its STEP file (joints with
// friction and damping merged in, gravity in mm/s²). HareketHatasi for a friction or damping
// option on a joint that does not exist, and the joint-from-faces errors.
kmq::hareket::Girdi hareket_girdisi(const Ayrisim& a, const std::vector<kmq::ag::Kati>& katilar);
// Report path of a hareket command line: --pdf when not empty, else beside the STEP file.
std::string hareket_rapor_yolu(const Ayrisim& a);
}  // namespace ic

// The window rule: true when "pencere" goes in front of the list.
bool pencere_kurali(const std::vector<std::string>& arg);

// The process's arguments after the program name.
int main(int argc, char** argv);
// The same with an argument list of the caller's (left unchanged); returns the exit status.
int main(const std::vector<std::string>& arg);

}  // namespace orvik_merivo
