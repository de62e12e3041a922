// The options of each sub-command, read once by the grammar into a typed record; defaults are
// the records' initial values. An absent optional value is std::nullopt; a repeatable option
// is a list in the order given.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "komut/okuyucular.h"

namespace orvik_merivo {

struct PencereSecenekleri {
  std::optional<std::string> step;
  std::optional<std::string> proje;
  bool ekran_disi = false;
};

struct YuzlerSecenekleri {
  std::string step;
  int64_t kati = 0;
};

struct MalzemelerSecenekleri {
  std::string arama;
};

struct HesapSecenekleri {
  // Model, supports, loads, mesh and the stages to run.
  std::string step;
  std::string malzeme;
  int64_t kati = 1;
  bool montaj = false;
  std::vector<std::pair<int64_t, std::string>> kati_malzeme;
  std::vector<YuzSimgeleri> sabit;
  std::vector<YukMetni> kuvvet, dik_kuvvet, basinc, yatak_yuku;
  bool yercekimi = false;
  std::optional<double> kenar;
  int64_t frekans = 6;
  int64_t burkulma = 0;
  bool incelt_yok = false;
  // Fatigue: ratio and life, load spectrum, weld seams, safety.
  std::optional<YorulmaCifti> yorulma;
  std::optional<Kollektif> kollektif;
  std::vector<DikisMetni> dikis;
  std::string miner = "haibach";
  double hasar_izin = 1.0;
  double yuzey = 25.0;
  std::string hasar = "yuksek";
  bool muayene = false;
  bool yakinsama_yok = false;
  // Report, idea folder and mesh file.
  std::optional<std::string> pdf, proje, ag;

  // All solids bonded: --montaj, or solid 0.
  bool montajli() const { return montaj || kati == 0; }
};

struct MafsallarSecenekleri {
  std::string step;
};

struct HareketSecenekleri {
  std::string step;
  std::string malzeme;
  std::vector<std::pair<int64_t, std::string>> kati_malzeme;
  std::vector<MafsalMetni> mafsal;
  std::vector<MotorMetni> motor;
  std::vector<SurtunmeMetni> surtunme, sonum;
  std::vector<BagMetni> bag;
  std::vector<YayMetni> yay;
  std::vector<int64_t> zemin;
  std::optional<std::vector<double>> yercekimi;  // m/s²
  std::vector<DisMetni> dis_kuvvet, dis_moment;
  std::optional<double> sure;
  int64_t adim = 360;
  bool carpisma_yok = false;
  std::optional<std::string> pdf;
};

struct CivataSecenekleri {
  std::string boyut;
  std::string sinif;
  std::vector<std::vector<double>> konum;  // u, v per bolt
  double eksenel = 0.0;
  std::vector<double> kesme{0.0, 0.0};
  double burulma = 0.0;
  std::vector<double> egilme{0.0, 0.0};
  std::optional<double> on_yuk;
  std::optional<double> mu;
  std::optional<std::string> tork;
  std::optional<std::string> velk;
  std::optional<YuzSimgeleri> delik;
  std::optional<std::vector<int64_t>> kume;
  std::optional<std::string> pdf;
  bool kesme_govde = false;
  int64_t kesme_duzlemi = 1;
  int64_t surtunme_yuzeyi = 1;
  double gamma_m2 = 1.25;
  double gamma_m3 = 1.25;
};

using Secenekler = std::variant<PencereSecenekleri, YuzlerSecenekleri, MalzemelerSecenekleri, HesapSecenekleri,
                                MafsallarSecenekleri, HareketSecenekleri, CivataSecenekleri>;

// The parsed command line: the sub-command's name and its record.
struct Ayrisim {
  std::string komut;
  Secenekler secenekler;

  // The record of the sub-command (std::bad_variant_access for another sub-command's record).
  template <class K>
  const K& al() const {
    return std::get<K>(secenekler);
  }
};

}  // namespace orvik_merivo
