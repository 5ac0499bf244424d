// CommandNode: one keyword of the interactive shell's command tree. The
// children of a node are the words that may follow it, kept in a singly
// linked list sorted bytewise. Nodes are made by CmdLineProcessor::AddCommand
// and live until the process ends.

#ifndef QMVLK_CLI_SHELL_COMMAND_NODE_H_
#define QMVLK_CLI_SHELL_COMMAND_NODE_H_

#include <cstdint>
#include <string>

// What runs when a complete command ends at a node.
using CommandHandler = int (*)();

struct CommandNode {
  std::string m_word;      // lower case, without any "="
  std::string m_helpText;  // empty for every node of the built tree
  CommandNode* m_link = nullptr;  // a node whose children this one shares
  CommandHandler m_handler = nullptr;
  CommandNode* m_firstChild = nullptr;
  CommandNode* m_nextSibling = nullptr;
  uint8_t m_standalone = 1;  // 1: complete by itself; 0: written word=value
};

namespace VLKSCL_PRIVATE {

// Fills the process-wide line editor's tree with the shell's vocabulary.
int BuildCommandTree();

}  // namespace VLKSCL_PRIVATE

#endif  // QMVLK_CLI_SHELL_COMMAND_NODE_H_
