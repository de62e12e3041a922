// Program entry.
#include "orvik_merivo.h"

int main(int argc, char** argv) { return orvik_merivo::main(argc, argv); }
