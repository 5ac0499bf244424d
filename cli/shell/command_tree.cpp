// Adding nodes to the command tree, and building the shell's tree from its
// word table.

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "cli/shell/cmd_line_processor.h"
#include "cli/shell/command_tree_rows.h"

CommandNode* CmdLineProcessor::AddCommand(CommandNode* parent, const char* word, uint8_t standalone,
                                          CommandNode* link, const char* helpText, CommandHandler handler) {
  auto* node = new CommandNode;
  node->m_word = word != nullptr ? word : "";
  node->m_helpText = helpText != nullptr ? helpText : "";
  node->m_link = link;
  node->m_handler = handler != nullptr ? handler : &CmdLineProcessor::Display_Subcommand_Usage;
  node->m_standalone = standalone;
  if (parent == nullptr) parent = m_root;

  CommandNode** slot = &parent->m_firstChild;
  while (*slot != nullptr && (*slot)->m_word < node->m_word) slot = &(*slot)->m_nextSibling;
  if (*slot != nullptr && (*slot)->m_word == node->m_word) {
    // A duplicate word means the built-in table is wrong: the shell cannot
    // work with it.
    std::printf("\nDebug - Error %s is not unique subcommand of %s.\nCommand tree could not be built.\n",
                node->m_word.c_str(), parent->m_word.c_str());
    std::fflush(stdout);
    ::_exit(1);
  }
  node->m_nextSibling = *slot;
  *slot = node;
  return node;
}

namespace VLKSCL_PRIVATE {

int BuildCommandTree() {
  CmdLineProcessor& editor = CurrentCommandLine;
  for (size_t r = 0; r < Cli::Shell::kCommandTreeRowCount; ++r) {
    const Cli::Shell::CommandTreeRow& row = Cli::Shell::kCommandTreeRows[r];
    // The table names its parents before their children.
    CommandNode* parent = row.parent[0] == '\0' ? editor.Root() : editor.FindTopLevelCommand(row.parent);
    const char* text = row.children;
    while (*text != '\0') {
      while (*text == ' ') ++text;
      const char* end = text;
      while (*end != '\0' && *end != ' ') ++end;
      if (end == text) break;
      std::string word(text, end);
      uint8_t standalone = 1;
      if (word.back() == '=') {
        word.pop_back();
        standalone = 0;
      }
      editor.AddCommand(parent, word.c_str(), standalone, nullptr, nullptr, nullptr);
      text = end;
    }
  }
  return 0;
}

}  // namespace VLKSCL_PRIVATE
