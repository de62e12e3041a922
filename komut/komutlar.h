// The console sub-commands, each run from its own typed record of options. Each writes its
// lines to standard output and reports the user's errors by throwing them (kmq/temel/hatalar.h);
// main turns them into one "HATA: ..." line. Single-threaded, on the calling thread.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "kmq/ag/kayit.h"
#include "kmq/hareket/girdi.h"
#include "komut/secenekler.h"

namespace orvik_merivo {

// Solids and faces of a STEP file with their numbers.
void yuzler_komutu(const YuzlerSecenekleri& s);
// The material records found, one line each, in table order.
void malzemeler_komutu(const MalzemelerSecenekleri& s);
// Static analysis with frequencies, buckling and fatigue, and its report.
void hesap_komutu(const HesapSecenekleri& s);
// Revolute-joint proposals from coaxial holes.
void mafsallar_komutu(const MafsallarSecenekleri& s);
// Motion of a driven mechanism and its report.
void hareket_komutu(const HareketSecenekleri& s);
// Static check of a bolted joint, its report on request.
void civata_komutu(const CivataSecenekleri& s);

namespace ic {
// The solids of a STEP file (kmq::ag::step_oku); kept in its own source file, so that the
// command line compiles without the CAD kernel's headers.
std::vector<kmq::ag::Kati> step_oku(const std::filesystem::path& yol);
// The motion input of a hareket command line on the solids of its STEP file (joints with
// friction and damping merged in, gravity in mm/s²). HareketHatasi for a friction or damping
// option on a joint that does not exist, and the joint-from-faces errors.
kmq::hareket::Girdi hareket_girdisi(const HareketSecenekleri& s, const std::vector<kmq::ag::Kati>& katilar);
// Report path of a hareket command line: --pdf when not empty, else beside the STEP file.
std::string hareket_rapor_yolu(const HareketSecenekleri& s);
}  // namespace ic

}  // namespace orvik_merivo
