// Entry point of the qmvlkcli command-line tool.
#include <malloc.h>

#include "cli/runner/start_up.h"

int main(int argc, char** argv) {
  // The tool's work runs on one command thread at a time, which would
  // otherwise get an allocation arena of its own: with the one arena every
  // thread shares, a block freed by another thread (the device tree is
  // built on the command thread and released at exit) goes straight back
  // to it, and no arena's heap has to be found for each free.
  mallopt(M_ARENA_MAX, 1);
  // A show of a large configuration builds a device tree of some megabytes
  // in small blocks: the heap grows by 4 MB at a time instead of the
  // default 128 KB, so it takes a few brk calls instead of a hundred.
  // Memory the heap reserves but nothing has touched is not resident.
  mallopt(M_TOP_PAD, 4 << 20);
  return QMVLKCLI::Main(argc, argv);
}
