// Command-line front end: hands the arguments to the core library.
#include <iostream>

#include "cli/cli.h"

// SIGPIPE keeps the disposition the program was started with. By default a pipe whose reader
// has gone (`lexgen scan ... | head -2`) ends the run there without a word, as it ends other
// tools; where it is ignored, the failed write is reported as "Cannot write to standard
// output: Broken pipe" and the run fails (see CheckWritten).
int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return lexgen::RunCommandLine({argv + 1, argv + argc}, std::cout, std::cerr);
}
