// Command-line front end of lexgen.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("lexgen 0.1.0");
    return 0;
  }
  std::fputs("usage: lexgen <command> [options]\n", stderr);
  return 2;
}
