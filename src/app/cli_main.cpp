// Command-line front end: hands the arguments to the core library.
#include <iostream>

#include "app/cli.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return lexgen::RunCommandLine({argv + 1, argv + argc}, std::cout, std::cerr);
}
