// Main program and command line.
#pragma once

namespace orvik_merivo {
int main(int argc, char** argv);
}
