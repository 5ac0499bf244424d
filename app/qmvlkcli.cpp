// Entry point of the qmvlkcli command-line tool.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argv;
  if (argc < 2) {
    std::puts("   ERROR: This application cannot be run in interactive mode under this environment.");
    return 0;
  }
  std::fputs("Error: the command line is not available in this build yet.\n", stderr);
  return 1;
}
