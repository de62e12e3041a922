// Main program and command line.
#pragma once
#include <string>
#include <vector>

namespace orvik_merivo {
// The process's arguments after the program name.
int main(int argc, char** argv);
// The same with an argument list of the caller's (left unchanged); returns the exit status.
int main(const std::vector<std::string>& arg);
}  // namespace orvik_merivo
