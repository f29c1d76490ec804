// Command-line front end: hands the arguments to the core library.
#include <csignal>
#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) {
  // A pipe whose reader has gone is a write error that the commands report, not a signal
  // that ends the program without a word.
  std::signal(SIGPIPE, SIG_IGN);
  std::ios::sync_with_stdio(false);
  return lexgen::RunCommandLine({argv + 1, argv + argc}, std::cout, std::cerr);
}
