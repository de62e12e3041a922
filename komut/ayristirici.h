// The argument-parsing engine: declarations of positional arguments and options, usage and
// help texts, and the parse of a list into the sub-command's typed record.
// Single-threaded: a grammar is built and used on one thread and keeps no state between parses.
// Help goes to standard output and usage errors to standard error; then the parse ends by
// throwing Cikis.
#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "komut/secenekler.h"

namespace orvik_merivo {

// The end of a run decided by the grammar: status 0 after a help text, 2 after an argument
// error (already written). main returns the status.
struct Cikis : std::exception {
  explicit Cikis(int d) : durum(d) {}
  const char* what() const noexcept override { return "komut satırı sonu"; }
  int durum;
};

enum class Adet { BIR, BAYRAK, SECIMLI };

// One positional argument or option, bound to its field of the sub-command's record.
struct Bildirim {
  std::string ad;  // "--kati" or "step"
  Adet adet = Adet::BIR;
  // Reads the text into the record; ArgumanHatasi or DegerHatasi refuse the text.
  std::function<void(Secenekler&, const std::string&)> koy{};
  // Sets a flag, or the value of an optional-value option given bare.
  std::function<void(Secenekler&)> degersiz{};
  std::string okuyucu_adi{};  // shown by the standard invalid-value message
  bool zorunlu = false;
  std::vector<std::string> secenekler{};
  std::string yer_tutucu{};  // placeholder; empty: the default one
  std::string yardim{};

  bool konumlu() const { return ad.empty() || ad[0] != '-'; }
  std::string hedef() const;     // "kati_malzeme" for "--kati-malzeme"
  std::string gosterim() const;  // placeholder in usage and help
};

class Ayristirici {
 public:
  explicit Ayristirici(std::string prog, std::string aciklama = "")
      : prog_(std::move(prog)), aciklama_(std::move(aciklama)) {}

  void ekle(Bildirim b) { bildirimler_.push_back(std::move(b)); }
  // A sub-command whose options fill a record K.
  template <class K>
  Ayristirici& alt_komut(const std::string& ad, const std::string& yardim) {
    auto p = std::make_unique<Ayristirici>(prog_ + " " + ad);
    p->baslangic_ = Secenekler(std::in_place_type<K>);
    alt_.push_back({ad, yardim, std::move(p)});
    return *alt_.back().ayristirici;
  }
  const Ayristirici* alt(const std::string& ad) const;

  std::string kullanim() const;
  std::string yardim() const;

  [[noreturn]] void hata(const std::string& mesaj) const;
  [[noreturn]] void yardim_ver() const;

  // The top level: options before the sub-command, the sub-command, then its own grammar.
  Ayrisim ayir(const std::vector<std::string>& arg) const;

 private:
  struct Alt {
    std::string ad, yardim;
    std::unique_ptr<Ayristirici> ayristirici;
  };

  std::string komut_kumesi() const;
  std::vector<std::string> secenek_adlari() const;
  std::vector<std::string> eslesenler(const std::string& a) const;
  static bool negatif_sayi(const std::string& s);
  bool secenek_mi(const std::string& a) const;
  bool yardim_mi(const std::string& a) const;
  void oku(const Bildirim& b, const std::string& metin, Secenekler& s) const;
  void alt_ayir(const std::vector<std::string>& arg, Ayrisim& sonuc, std::vector<std::string>& fazla) const;

  std::string prog_, aciklama_;
  std::vector<Bildirim> bildirimler_;
  std::vector<Alt> alt_;
  Secenekler baslangic_{};  // the record with its defaults
};

}  // namespace orvik_merivo
