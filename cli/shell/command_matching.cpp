// Completion, listing, help and running a line over the command tree.
// Completion anchors on the nearest top-level word before the cursor and
// offers that word's children.

#include <algorithm>
#include <cstdio>

#include "cli/shell/cmd_line_processor.h"
#include "cli/words/command_words.h"

using namespace VLKSCL_PRIVATE;

namespace {

void Put(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }
void Put(const char* text) { std::fputs(text, stdout); }
void Flush() { std::fflush(stdout); }

bool IsHidden(const CommandNode* node) { return node->m_word == "GUI"; }

bool StartsWith(const std::string& word, const std::string& prefix) {
  return word.size() >= prefix.size() && word.compare(0, prefix.size(), prefix) == 0;
}

// Words of text cut at blanks, quote characters dropped, lower-cased.
std::vector<std::string> LowerWords(const std::string& text) {
  std::vector<std::string> words = SplitQuoted(text, false, ' ');
  for (std::string& word : words) CmdLineProcessor::ToLower(word);
  return words;
}

// Walks from the root down the words, each matched byte for byte among the
// children of the last match; the last matched node (the root at first).
const CommandNode* WalkWords(const CommandNode* root, const std::vector<std::string>& words, size_t first) {
  const CommandNode* matched = root;
  for (size_t i = first; i < words.size() && matched->m_firstChild != nullptr; ++i) {
    const CommandNode* next = nullptr;
    for (const CommandNode* c = matched->m_firstChild; c != nullptr; c = c->m_nextSibling) {
      if (c->m_word == words[i]) {
        next = c;
        break;
      }
    }
    if (next == nullptr) break;
    matched = next;
  }
  return matched;
}

void PutHelpText(const CommandNode* node) {
  Put("\n");
  Put(node->m_helpText.empty() ? std::string("(No help available)") : node->m_helpText);
}

}  // namespace

namespace {

// Whether node is one of the nodes being walked through (path). A node
// linked to one of its own ancestors shares a list that holds itself: a
// walk into it again would recurse until the stack runs out.
bool IsOnPath(const CommandNode* node, const std::vector<const CommandNode*>& path) {
  return std::find(path.begin(), path.end(), node) != path.end();
}

void ResolveLinksBelow(CommandNode* node, std::vector<const CommandNode*>& path) {
  path.push_back(node);
  for (CommandNode* child = node->m_firstChild; child != nullptr; child = child->m_nextSibling) {
    if (child->m_link != nullptr) child->m_firstChild = child->m_link->m_firstChild;
    if (child->m_firstChild != nullptr && !IsOnPath(child, path)) ResolveLinksBelow(child, path);
  }
  path.pop_back();
}

}  // namespace

void CmdLineProcessor::ResolveLinks(CommandNode* node) {
  std::vector<const CommandNode*> path;
  ResolveLinksBelow(node, path);
}

CommandNode* CmdLineProcessor::FindTopLevelCommand(const std::string& word) const {
  const std::string name = word.substr(0, word.find('='));
  for (CommandNode* c = m_root->m_firstChild; c != nullptr; c = c->m_nextSibling) {
    if (c->m_word == name) return c;
  }
  return nullptr;
}

CommandNode* CmdLineProcessor::FindAnchorNode(int index, const std::vector<std::string>& words) const {
  if (index < 0 || m_root->m_firstChild == nullptr) return m_root;
  if (static_cast<size_t>(index) >= words.size()) index = static_cast<int>(words.size()) - 1;
  for (int i = index; i >= 0; --i) {
    if (CommandNode* node = FindTopLevelCommand(words[static_cast<size_t>(i)])) return node;
  }
  return m_root;
}

unsigned CmdLineProcessor::Complete(std::string& line, size_t* pos) {
  std::string head = line;
  std::string tail;
  if (pos != nullptr && *pos < line.size()) {
    head = line.substr(0, *pos);
    const size_t blank = line.find(' ', *pos);
    if (blank != std::string::npos) {
      *pos = blank;
      tail = line.substr(blank);
    } else {
      tail = line.substr(*pos);
    }
  }
  std::vector<std::string> words = SplitQuoted(head, true, ' ');
  if (words.empty()) return 0;
  std::string& w = words.back();
  const CommandNode* anchor = FindAnchorNode(static_cast<int>(words.size()) - 1, words);
  if (anchor->m_firstChild == nullptr) return 0;

  // The candidate list grows as needed: an empty word under the top level
  // has more than fifty.
  std::vector<const CommandNode*> candidates;
  for (const CommandNode* c = anchor->m_firstChild; c != nullptr; c = c->m_nextSibling) {
    if (!IsHidden(c) && StartsWith(c->m_word, w)) candidates.push_back(c);
  }
  if (candidates.empty()) {
    Bell();
    return 0;
  }
  size_t unlinked = 0;
  for (const CommandNode* c : candidates) {
    if (c->m_link == nullptr) ++unlinked;
  }
  bool completed = false;
  char suffix = 0;  // a blank after a word that stands alone, "=" before a value
  unsigned result = static_cast<unsigned>(candidates.size());
  if (candidates.size() == 1 || unlinked == 1) {
    const CommandNode* chosen = candidates.front();
    if (CompareNoCase(w, chosen->m_word) != 0) GetKey(true);
    w = chosen->m_word;
    completed = true;
    suffix = chosen->m_standalone == 1 ? ' ' : '=';
    result = 1;
  } else {
    std::string prefix = candidates.front()->m_word;
    for (const CommandNode* c : candidates) {
      size_t n = 0;
      while (n < prefix.size() && n < c->m_word.size() && prefix[n] == c->m_word[n]) ++n;
      prefix.resize(n);
    }
    if (prefix.size() > w.size()) {
      GetKey(true);
      w = prefix;
      completed = true;
    }
    Bell();
  }
  std::string rebuilt;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) rebuilt += ' ';
    rebuilt += words[i];
  }
  if (suffix != 0) rebuilt += suffix;
  if (completed && pos != nullptr) *pos = rebuilt.size();
  line = rebuilt + tail;
  return result;
}

bool CmdLineProcessor::ListCompletions(std::string& line, size_t* pos) {
  if (Complete(line, pos) <= 1) return false;
  const std::vector<std::string> words = LowerWords(line);
  if (words.empty()) return false;
  const CommandNode* anchor = FindAnchorNode(static_cast<int>(words.size()) - 1, words);
  if (anchor->m_firstChild == nullptr) return false;
  std::vector<std::string> names;
  for (const CommandNode* c = anchor->m_firstChild; c != nullptr; c = c->m_nextSibling) {
    if (!IsHidden(c) && c->m_link == nullptr && StartsWith(c->m_word, words.back())) names.push_back(c->m_word);
  }
  if (names.size() < 2) return false;
  std::string text = "[ ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += " | ";
    text += names[i];
  }
  text += " ]";
  ToLower(text);
  Put("\n");
  Put(text);
  Put("\n");
  return true;
}

bool CmdLineProcessor::ShowHelp(std::string& line) {
  const unsigned result = Complete(line, nullptr);
  if (result == 0) {
    Put("\n");
    Put(m_root->m_helpText);
    Put("\n");
    return false;
  }
  if (result >= 2) return ListCompletions(line, nullptr);
  const std::vector<std::string> words = LowerWords(line);
  if (words.empty()) {
    Put("\n");
    Put("\n\nType 'HELP' to display a list of valid commands.\nType 'HELP <command>' to display detailed "
        "information about a specific command.\nType 'HELP HELP' to display more detailed information about "
        "the help system.");
    Put("\n");
    return false;
  }
  PutHelpText(WalkWords(m_root, words, 0));
  Put("\n");
  return false;
}

int CmdLineProcessor::ShowWordHelp() {
  if (m_nWords == 2 && m_Words.size() >= 2 && m_Words[1] == "TREE") {
    Put("\n");
    PrintTree(m_root, 0);
    return 1;
  }
  if (m_nWords == 1) {
    size_t width = 100;
    for (const CommandNode* c = m_root->m_firstChild; c != nullptr; c = c->m_nextSibling) {
      width += c->m_word.size() + 2;
      if (width > 79) {
        Put("\n");
        Put(c->m_word);
        width = c->m_word.size() + 1;
      } else {
        Put(" ");
        Put(c->m_word);
        Put(" ");
      }
    }
    return 0;
  }
  const std::vector<std::string> counted(m_Words.begin(), m_Words.begin() + std::min<size_t>(m_nWords, m_Words.size()));
  PutHelpText(WalkWords(m_root, counted, 1));
  return 0;
}

void CmdLineProcessor::PrintTree(const CommandNode* node, int depth) {
  std::vector<const CommandNode*> path;
  PrintTreeBelow(node, depth, path);
}

void CmdLineProcessor::PrintTreeBelow(const CommandNode* node, int depth, std::vector<const CommandNode*>& path) {
  path.push_back(node);
  std::string group;
  for (const CommandNode* c = node->m_firstChild; c != nullptr; c = c->m_nextSibling) {
    if (IsHidden(c)) continue;
    if (!group.empty()) group += " | ";
    group += c->m_word;
    const CommandNode* next = c->m_nextSibling;
    while (next != nullptr && IsHidden(next)) next = next->m_nextSibling;
    if (next != nullptr && next->m_helpText == c->m_helpText) continue;
    Put(std::string(static_cast<size_t>(depth), '\t'));
    Put(group);
    Put("\n");
    group.clear();
    // A linked node's shared subtree is printed too, unless the link leads
    // back to a node being printed: a node linked to its own parent holds
    // itself among the children, and printing it again would recurse until
    // the stack runs out.
    if (c->m_firstChild != nullptr && !IsOnPath(c, path)) PrintTreeBelow(c, depth + 1, path);
  }
  path.pop_back();
}

bool CmdLineProcessor::ProcessLine() {
  ReadLine();
  if (Done) return false;
  if (m_nWords == 0 || m_Words.empty() || m_Words[0].empty()) {
    Put("\n");
    return true;
  }
  CommandNode* matched = nullptr;
  const CommandNode* level = m_root;
  for (uint32_t i = 0; i < m_nWords && i < m_Words.size(); ++i) {
    CommandNode* next = nullptr;
    for (CommandNode* c = level->m_firstChild; c != nullptr; c = c->m_nextSibling) {
      if (c->m_word == m_Words[i]) {
        next = c;
        break;
      }
    }
    if (next == nullptr) break;
    matched = next;
    if (next->m_firstChild == nullptr) break;
    level = next;
  }
  current_command = matched;
  if (matched == nullptr) {
    Put("\nInvalid Command");
  } else if (matched->m_handler != nullptr) {
    matched->m_handler();
  }
  Put("\n");
  Flush();
  return !Done;
}

int CmdLineProcessor::Display_Subcommand_Usage() {
  Put("\n");
  Flush();
  Put("Invalid Arguments");
  if (current_command != nullptr) {
    for (const CommandNode* c = current_command->m_firstChild; c != nullptr; c = c->m_nextSibling) {
      if (c->m_link != nullptr) continue;
      // The usage text follows a six-character lead; a shorter help text
      // has none.
      std::string usage = c->m_helpText.size() > 6 ? c->m_helpText.substr(6, 199) : std::string();
      usage = usage.substr(0, usage.find(':'));
      Put("\n");
      Flush();
      Put("\t%");
      Put(usage);
    }
  }
  Flush();
  return 1;
}
