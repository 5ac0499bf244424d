// CmdLineProcessor: the interactive shell's line editor. It reads one
// command line key by key from a raw terminal, with cursor editing, a
// command history, and completion and help over the command tree, and
// cuts the accepted line into words. There is one instance,
// VLKSCL_PRIVATE::CurrentCommandLine.
//
// Key codes from GetKey: plain bytes 0 to 127 as themselves, bytes from 128
// up as kHighByteBase + byte (so they never read as a special key), and the
// special keys as the negative codes below.

#ifndef QMVLK_CLI_SHELL_CMD_LINE_PROCESSOR_H_
#define QMVLK_CLI_SHELL_CMD_LINE_PROCESSOR_H_

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/shell/command_node.h"

namespace ShellKey {
constexpr int kEndOfInput = -1;
constexpr int kRepeatedEscape = -5;
constexpr int kRepeatedTab = -6;
constexpr int kInsert = -10;
constexpr int kDelete = -11;
constexpr int kHome = -12;
constexpr int kEnd = -13;
constexpr int kPageDown = -14;
constexpr int kPageUp = -15;
constexpr int kDown = -20;
constexpr int kUp = -21;
constexpr int kLeft = -22;
constexpr int kRight = -23;
constexpr int kF1 = -101;  // F1 to F12 are -101 to -112
constexpr int kF3 = -103;
constexpr int kRefused = 255;       // an escape sequence the editor does not know
constexpr int kHighByteBase = 256;  // input byte b >= 128 arrives as 256 + b
}  // namespace ShellKey

class CmdLineProcessor {
 public:
  static constexpr unsigned kMaxWords = 25;

  CmdLineProcessor();
  ~CmdLineProcessor() = default;
  CmdLineProcessor(const CmdLineProcessor&) = delete;
  CmdLineProcessor& operator=(const CmdLineProcessor&) = delete;

  // Key input and terminal.
  int GetChar(bool wait);
  int GetKey(bool reset);
  void EnterRawMode();
  void RestoreTerminal();
  unsigned TerminalWidth();
  void SetBeep(bool beep) { m_bBeep = beep; }

  // Editing: each writes to the standard output and returns the new cursor.
  size_t MoveCursor(const std::string& line, size_t from, size_t to, bool erase);
  size_t InsertChar(size_t pos, char ch, std::string& line);
  size_t DeleteChar(size_t pos, std::string& line);
  size_t WordRight(size_t pos, const std::string& line);
  size_t WordLeft(size_t pos, const std::string& line);

  // Lines.
  std::string ReadLine();
  void ParseLine();

  // The command tree.
  CommandNode* AddCommand(CommandNode* parent, const char* word, uint8_t standalone, CommandNode* link,
                          const char* helpText, CommandHandler handler);
  CommandNode* Root() const { return m_root; }

  // Matching and help over the tree.
  void ResolveLinks(CommandNode* node);
  CommandNode* FindTopLevelCommand(const std::string& word) const;
  CommandNode* FindAnchorNode(int index, const std::vector<std::string>& words) const;
  unsigned Complete(std::string& line, size_t* pos);
  bool ListCompletions(std::string& line, size_t* pos);
  bool ShowHelp(std::string& line);
  int ShowWordHelp();
  void PrintTree(const CommandNode* node, int depth);
  bool ProcessLine();
  static int Display_Subcommand_Usage();

  // Read access for the shell's driver and for tests.
  const std::vector<std::string>& Words() const { return m_Words; }
  unsigned WordCount() const { return m_nWords; }
  bool IsQuoted(unsigned index) const { return index < kMaxWords && m_bQuoted[index]; }
  const std::vector<std::string>& History() const { return m_History; }
  int HistoryIndex() const { return m_nHistoryIndex; }

  static void ToLower(char* text);
  static void ToLower(std::string& text);
  static void ToUpper(char* text);
  static void ToUpper(std::string& text);
  static int CompareNoCase(const std::string& a, const std::string& b);

 private:
  void CreateRoot();
  void Bell();
  // PrintTree below node, path holding the nodes printed around it.
  void PrintTreeBelow(const CommandNode* node, int depth, std::vector<const CommandNode*>& path);
  // Writes the stretch of line that insert and delete echo, from pos; returns
  // the number of characters written.
  size_t EchoFrom(size_t pos, const std::string& line);
  void ClearForHistory(size_t& p);
  void ShowHistoryEntry(int h, size_t& p);
  void Redraw(size_t& p);

  std::string m_sLine;
  std::string m_sWorkLine;
  std::vector<std::string> m_Words;
  std::array<bool, kMaxWords> m_bQuoted{};
  uint32_t m_nWords = 0;
  CommandNode* m_root = nullptr;
  std::vector<std::string> m_History;
  int32_t m_nHistoryIndex = 0;
  bool m_bBeep = true;
};

namespace VLKSCL_PRIVATE {

extern CmdLineProcessor CurrentCommandLine;
extern const char* Prompt;             // "=> "
extern int savedcharacter;             // one pushed-back key code, -1 when none
extern std::FILE* RunFile;             // script to read keys from instead of the terminal
extern bool Done;                      // the shell is to stop
extern CommandNode* current_command;   // node chosen by the last ProcessLine

// Puts the terminal back as it was before raw mode, when raw mode is on.
// Safe to call from a signal handler.
void RestoreTerminalIfRaw();

}  // namespace VLKSCL_PRIVATE

#endif  // QMVLK_CLI_SHELL_CMD_LINE_PROCESSOR_H_
