// The grammar of the program's command line: seven sub-commands, each option bound to its field
// of the sub-command's record (komut/secenekler.h).
// Single-threaded, as the engine (komut/ayristirici.h).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "komut/ayristirici.h"
#include "komut/secenekler.h"

namespace orvik_merivo {

// The grammar with its seven sub-commands; a new object on every call.
std::shared_ptr<const Ayristirici> ayristirici();
// Parses the list (the arguments after the program path). Help or an argument error: writes
// the text and throws Cikis.
Ayrisim ayir(const Ayristirici& a, const std::vector<std::string>& arg);
// Usage line and help text of the top level or of one sub-command (for tests).
std::string kullanim(const Ayristirici& a, const std::string& komut = "");
std::string yardim(const Ayristirici& a, const std::string& komut = "");

}  // namespace orvik_merivo
