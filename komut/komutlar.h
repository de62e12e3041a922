// The console sub-commands, each run from its own typed record of options. Each writes its
// lines to standard output and reports the user's errors by throwing them (kmq/temel/hatalar.h);
// main turns them into one "HATA: ..." line. Single-threaded, on the calling thread.
#pragma once
#include "kmq/cozum/cozucu_ayar.h"
#include "komut/secenekler.h"

namespace orvik_merivo {

// Solids and faces of a STEP file with their numbers.
void yuzler_komutu(const YuzlerSecenekleri& s);
// The material records found, one line each, in table order.
void malzemeler_komutu(const MalzemelerSecenekleri& s);
// Static analysis with frequencies, buckling and fatigue on the solvers' settings cozucu_ayarlari,
// and its report.
void hesap_komutu(const HesapSecenekleri& s, const kmq::cozucu::Ayarlar& cozucu_ayarlari);
// Revolute-joint proposals from coaxial holes.
void mafsallar_komutu(const MafsallarSecenekleri& s);
// Motion of a driven mechanism and its report.
void hareket_komutu(const HareketSecenekleri& s);
// Static check of a bolted joint, its report on request.
void civata_komutu(const CivataSecenekleri& s);

}  // namespace orvik_merivo
