// The fixed word table of the interactive shell's command tree, kept apart
// from the code that builds the tree from it.

#ifndef QMVLK_CLI_SHELL_COMMAND_TREE_ROWS_H_
#define QMVLK_CLI_SHELL_COMMAND_TREE_ROWS_H_

#include <cstddef>

namespace Cli::Shell {

struct CommandTreeRow {
  const char* parent;     // a top-level word; empty for the top level itself
  const char* children;   // blank-separated; "word=" takes a value
};

extern const CommandTreeRow kCommandTreeRows[];
extern const size_t kCommandTreeRowCount;

}  // namespace Cli::Shell

#endif  // QMVLK_CLI_SHELL_COMMAND_TREE_ROWS_H_
