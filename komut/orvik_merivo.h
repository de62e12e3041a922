// Main program and command line: the window rule, the argument grammar with its option-value
// readers and per-command records, and the console sub-commands.
// Single-threaded: main, the grammar and the readers run on the calling thread and keep no
// state between calls. The grammar writes its help to standard output and its usage errors to
// standard error, then ends the run by throwing Cikis, which main turns into its return value.
#pragma once
#include <string>
#include <vector>

#include "komut/ayristirici.h"
#include "komut/gramer.h"
#include "komut/komutlar.h"
#include "komut/okuyucular.h"
#include "komut/secenekler.h"

namespace orvik_merivo {

// The window rule: true when "pencere" goes in front of the list.
bool pencere_kurali(const std::vector<std::string>& arg);

// The program with an argument list of the caller's (the process's arguments after the program
// name; left unchanged); returns the exit status: 0 done, 2 an argument or user error (one line
// written). An unexpected error propagates.
int main(const std::vector<std::string>& arg);

}  // namespace orvik_merivo
