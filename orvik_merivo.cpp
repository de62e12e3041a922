// Main program and command line.
#include "orvik_merivo.h"

namespace orvik_merivo {
int main(int argc, char** argv) { return 0; }
}
