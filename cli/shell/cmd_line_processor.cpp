#include "cli/shell/cmd_line_processor.h"

#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "cli/words/command_text_tokenizer.h"
#include "core/controller_lock.h"

namespace VLKSCL_PRIVATE {

CmdLineProcessor CurrentCommandLine;
const char* Prompt = "=> ";
int savedcharacter = -1;
std::FILE* RunFile = nullptr;
bool Done = false;
CommandNode* current_command = nullptr;

namespace {

termios gSavedSettings{};
termios gRawSettings{};
termios* tty = &gSavedSettings;
termios* ttytemp = &gRawSettings;
// Raw mode is on: the saved settings are to be put back. Read by the
// signal clean-up, hence atomic.
std::atomic<bool> gRawModeOn{false};

constexpr unsigned kFallbackColumns = 80;

}  // namespace

void RestoreTerminalIfRaw() {
  if (gRawModeOn.exchange(false)) ::tcsetattr(STDIN_FILENO, TCSANOW, tty);
}

}  // namespace VLKSCL_PRIVATE

using namespace VLKSCL_PRIVATE;

namespace {

void Put(char c) { std::fputc(c, stdout); }
void Put(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }
void Put(const char* text) { std::fputs(text, stdout); }
void Flush() { std::fflush(stdout); }

// Ends the process at once from inside the editor (the executor thread may
// still be waiting for work, so no clean-up of static objects runs), with
// the terminal put back and no controller lock left behind: left raw, the
// terminal would keep echo and line editing off in the shell the user
// returns to.
[[noreturn]] void EndProcess(int status) {
  Flush();
  RestoreTerminalIfRaw();
  VLKCOMMON::ReleaseAllControllerLocksAndExit(status);
}

}  // namespace

CmdLineProcessor::CmdLineProcessor() {
  CreateRoot();
  ResolveLinks(m_root);
}

void CmdLineProcessor::CreateRoot() {
  m_root = new CommandNode;
  m_root->m_word = "Top Level of Command Tree";
  m_root->m_helpText =
      "\nInvalid or Incomplete Command - No help available. Try using Tab Completion or the HELP command.";
}

void CmdLineProcessor::Bell() {
  if (!m_bBeep) return;
  Put('\a');
  Flush();
}

int CmdLineProcessor::GetChar(bool wait) {
  if (savedcharacter != -1) {
    const int c = savedcharacter;
    savedcharacter = -1;
    return c;
  }
  if (RunFile != nullptr) {
    const int c = std::fgetc(RunFile);
    if (c != EOF) return c;
    if (std::ferror(RunFile)) {
      Put("Error: Could not read from script file.\n");
      EndProcess(1);
    }
    return 13;
  }
  if (!wait) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(STDIN_FILENO, &readable);
    timeval timeout{0, 10};
    if (::select(STDIN_FILENO + 1, &readable, nullptr, nullptr, &timeout) <= 0) return -1;
  }
  // Whatever waits in the output's buffer is on the screen before the
  // editor waits for a key.
  if (wait) Flush();
  // A read that gets no byte is the end of the input, -1: the byte 255
  // keeps a code of its own (see GetKey).
  for (;;) {
    unsigned char byte = 0;
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return -1;
  }
}

int CmdLineProcessor::GetKey(bool reset) {
  static int lastKey = 0;
  static int repeatState = 0;
  if (reset) {
    lastKey = 0;
    repeatState = 0;
    return 0;
  }
  if (repeatState == 2) {
    repeatState = 0;
    lastKey = 0;
  } else if (repeatState == 1) {
    repeatState = 2;
  }
  const int c = GetChar(true);
  if (c == 9) {
    if (repeatState == 2 && lastKey == 9) return ShellKey::kRepeatedTab;
    repeatState = 1;
    lastKey = 9;
    return 9;
  }
  if (c == 27) {
    const int second = GetChar(false);
    if (second == 27) {
      if (repeatState == 2 && lastKey == 27) return ShellKey::kRepeatedEscape;
      repeatState = 1;
      lastKey = 27;
      return 27;
    }
    int code = 0;
    if (second == '[') {
      const int third = GetChar(false);
      // A sequence that ends in '~' must have it as its last byte.
      auto tilde = [this](int result) { return GetChar(false) == '~' ? result : 0; };
      switch (third) {
        case 'A': code = ShellKey::kUp; break;
        case 'B': code = ShellKey::kDown; break;
        case 'C': code = ShellKey::kRight; break;
        case 'D': code = ShellKey::kLeft; break;
        case '1': {
          const int fourth = GetChar(false);
          if (fourth == '~') code = ShellKey::kHome;
          else if (fourth >= '1' && fourth <= '5') code = tilde(-100 - (fourth - '0'));
          else if (fourth >= '7' && fourth <= '9') code = tilde(-106 - (fourth - '7'));
          break;
        }
        case '2': {
          const int fourth = GetChar(false);
          if (fourth == '~') code = ShellKey::kInsert;
          else if (fourth == '0' || fourth == '1') code = tilde(-109 - (fourth - '0'));
          else if (fourth == '3' || fourth == '4') code = tilde(-111 - (fourth - '3'));
          break;
        }
        case '3': code = tilde(ShellKey::kDelete); break;
        case '4': code = tilde(ShellKey::kEnd); break;
        case '5': code = tilde(ShellKey::kPageUp); break;
        case '6': code = tilde(ShellKey::kPageDown); break;
        default: break;
      }
    }
    if (code != 0) return code;
    Bell();
    return ShellKey::kRefused;
  }
  if (c < 0) return ShellKey::kEndOfInput;
  // Bytes from 128 up get codes of their own above every key code. Read as
  // signed bytes they would be keys: the lead byte 0xEB of a Korean
  // syllable typed into a line is Up and replaces the typed line with a
  // history entry (the text typed is lost), 0xE9 is Right, and 0xFF ends
  // the shell at once.
  if (c >= 128) return ShellKey::kHighByteBase + c;
  return c;
}

void CmdLineProcessor::EnterRawMode() {
  if (::tcgetattr(STDIN_FILENO, tty) != 0) return;  // not a terminal: nothing to switch
  *ttytemp = *tty;
  ::cfmakeraw(ttytemp);
  ttytemp->c_oflag |= OPOST;  // a line feed still starts a new line
  gRawModeOn = true;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, ttytemp) != 0) gRawModeOn = false;
}

// Applies the saved settings, as long as raw mode is on: before the first
// EnterRawMode nothing is saved, and the empty record applied would switch
// echo and line editing off; applied a second time it changes nothing.
void CmdLineProcessor::RestoreTerminal() { RestoreTerminalIfRaw(); }

unsigned CmdLineProcessor::TerminalWidth() {
  winsize size{};
  unsigned columns = kFallbackColumns;
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 4) columns = size.ws_col;
  return columns - 4;
}

size_t CmdLineProcessor::MoveCursor(const std::string& line, size_t from, size_t to, bool erase) {
  auto stepBack = [erase]() { Put(erase ? "\b \b" : "\b"); };
  if (to == from) return to;
  if (to == TerminalWidth()) {
    for (size_t i = 0; i < to; ++i) stepBack();
    Put(Prompt);
    Put(line.substr(0, to));
    return to;
  }
  if (from <= to) return to;
  for (size_t i = to; i < from; ++i) stepBack();
  return to;
}

size_t CmdLineProcessor::EchoFrom(size_t pos, const std::string& line) {
  const size_t width = TerminalWidth();
  size_t written = 0;
  for (size_t i = pos; i < line.size() && line[i] != '\0' && i <= 253; ++i) {
    if (pos < width && i >= width) break;
    Put(line[i]);
    ++written;
  }
  return written;
}

size_t CmdLineProcessor::InsertChar(size_t pos, char ch, std::string& line) {
  line.insert(pos, 1, ch);
  const size_t written = EchoFrom(pos, line);
  for (size_t q = pos + written; q > pos + 1; --q) MoveCursor(line, q, q - 1, false);
  Flush();
  return pos + 1;
}

size_t CmdLineProcessor::DeleteChar(size_t pos, std::string& line) {
  if (pos < line.size()) line.erase(pos, 1);
  const size_t written = EchoFrom(pos, line);
  Put(' ');
  const size_t width = TerminalWidth();
  const size_t back = (pos < width && line.size() > width) ? written : written + 1;
  for (size_t q = pos + back; q > pos; --q) MoveCursor(line, q, q - 1, false);
  Flush();
  return pos;
}

size_t CmdLineProcessor::WordRight(size_t pos, const std::string& line) {
  if (line.empty() || pos >= line.size()) return pos;
  size_t i = pos;
  size_t target = pos;  // no next word: the cursor stays
  if (line[i] == ' ') {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i < line.size()) target = i;
  } else {
    while (i < line.size() && line[i] != ' ') ++i;
    const size_t firstBlank = i;
    while (i < line.size() && line[i] == ' ') ++i;
    if (i < line.size()) target = i;
    else if (firstBlank < line.size()) target = firstBlank;  // a word followed only by blanks
  }
  for (size_t k = pos; k < target; ++k) Put(line[k]);
  return target;
}

size_t CmdLineProcessor::WordLeft(size_t pos, const std::string& line) {
  size_t i = pos > line.size() ? line.size() : pos;
  while (i > 0 && line[i - 1] == ' ') --i;
  while (i > 0 && line[i - 1] != ' ') --i;
  return MoveCursor(line, pos, i, false);
}

void CmdLineProcessor::Redraw(size_t& p) {
  MoveCursor(m_sLine, p, 0, true);
  Put(m_sLine);
  p = m_sLine.size();
}

void CmdLineProcessor::ClearForHistory(size_t& p) {
  if (p < m_sLine.size()) Put(m_sLine.substr(p));
  p = m_sLine.size();
  if (m_sLine.size() > TerminalWidth()) {
    Put('\n');
    Put(Prompt);
  } else {
    MoveCursor(m_sLine, p, 0, true);
  }
}

void CmdLineProcessor::ShowHistoryEntry(int h, size_t& p) {
  m_sLine = m_History[static_cast<size_t>(h)];
  Put(m_sLine);
  p = m_sLine.size();
}

std::string CmdLineProcessor::ReadLine() {
  int h = m_nHistoryIndex;
  m_sLine.clear();
  m_sWorkLine.clear();
  m_Words.clear();
  Put(Prompt);
  size_t p = 0;
  for (;;) {
    Flush();
    const int key = GetKey(false);
    if (Done) {
      savedcharacter = key;
      return m_sLine;
    }
    if (key >= 0 && key < 128 && std::isprint(key)) {
      p = InsertChar(p, static_cast<char>(key), m_sLine);
    } else {
      switch (key) {
        case 10:
        case 13: {
          Put('\n');
          Flush();
          if (m_sLine.empty()) return m_sLine;
          if (m_History.empty()) m_History.emplace_back();
          m_History.insert(m_History.end() - 1, m_sLine);
          ++m_nHistoryIndex;
          if (m_nHistoryIndex > static_cast<int>(m_History.size())) m_nHistoryIndex = 0;
          ParseLine();
          if (m_nWords == 0) {
            // A comment line leaves an empty entry behind.
            --m_nHistoryIndex;
            if (m_nHistoryIndex < 0) m_nHistoryIndex = static_cast<int>(m_History.size()) - 1;
            m_History[static_cast<size_t>(m_nHistoryIndex)].clear();
          }
          return m_sLine;
        }
        case 8:
        case 127:
          if (p > 0) {
            Put('\b');
            p = DeleteChar(p - 1, m_sLine);
          }
          break;
        case ShellKey::kDelete:
          if (p >= m_sLine.size()) Bell();
          else p = DeleteChar(p, m_sLine);
          break;
        case ShellKey::kInsert:
          InsertChar(p, ' ', m_sLine);
          Put('\b');
          break;
        case ShellKey::kLeft:
          if (p == 0) Bell();
          else p = MoveCursor(m_sLine, p, p - 1, false);
          break;
        case ShellKey::kRight:
          if (p >= m_sLine.size()) {
            Bell();
          } else {
            Put(m_sLine[p]);
            ++p;
          }
          break;
        case ShellKey::kHome:
          if (p == 0) Bell();
          else p = MoveCursor(m_sLine, p, 0, false);
          break;
        case ShellKey::kEnd:
          if (p >= m_sLine.size()) {
            Bell();
          } else {
            Put(m_sLine.substr(p));
            p = m_sLine.size();
          }
          break;
        case ShellKey::kUp:
        case ShellKey::kF3:
          if (h <= 0 || h == m_nHistoryIndex + 1) {
            Bell();
          } else {
            ClearForHistory(p);
            --h;
            ShowHistoryEntry(h, p);
          }
          break;
        case ShellKey::kDown: {
          const int last = static_cast<int>(m_History.size()) - 1;
          if (h == m_nHistoryIndex && !(m_nHistoryIndex == last && m_nHistoryIndex <= 0)) break;
          ClearForHistory(p);
          ++h;
          if (h > last) h = 0;
          ShowHistoryEntry(h, p);
          break;
        }
        case 21:
        case 3:
        case ShellKey::kRepeatedEscape:
          if (p < m_sLine.size()) Put(m_sLine.substr(p));
          p = m_sLine.size();
          while (p > 0) {
            Put('\b');
            p = DeleteChar(p - 1, m_sLine);
          }
          h = m_nHistoryIndex;
          break;
        case 9:
          if (Complete(m_sLine, nullptr) != 0) Redraw(p);
          break;
        case ShellKey::kRepeatedTab: {
          size_t s = p;
          if (ListCompletions(m_sLine, &s)) {
            Put(Prompt);
            Put(m_sLine);
            p = m_sLine.size();
          } else if (s != m_sLine.size()) {
            Redraw(p);
            // Completion joins the words with single blanks: with blanks
            // collapsed before it ("ctrl" and ten blanks, then "s show",
            // the cursor after the "s"), s still counts the old blanks and
            // lies past the end of the shorter line, where the next key
            // typed would be inserted outside the line (a crash).
            if (s > m_sLine.size()) s = m_sLine.size();
            p = MoveCursor(m_sLine, p, s, false);
          }
          break;
        }
        case ShellKey::kF1: {
          const size_t oldP = p;
          if (p < m_sLine.size()) Put(m_sLine.substr(p));
          MoveCursor(m_sLine, m_sLine.size(), 0, true);
          for (const char* c = Prompt; *c != '\0'; ++c) Put("\b \b");
          const bool listed = ShowHelp(m_sLine);
          Put(Prompt);
          Put(m_sLine);
          p = m_sLine.size();
          if (!listed && oldP < p) p = MoveCursor(m_sLine, p, oldP, false);
          break;
        }
        case 0:
          break;
        case ShellKey::kEndOfInput:
          EndProcess(0);
        default:
          Bell();
          break;
      }
    }
    Flush();
    if (p > 252) {
      Bell();
      Put("\nInvalid Command - command line too long.");
      return m_sLine;
    }
  }
}

void CmdLineProcessor::ParseLine() {
  m_nWords = 0;
  m_Words.clear();
  m_bQuoted.fill(false);
  m_sWorkLine = m_sLine;
  Flush();
  if (m_sWorkLine.empty() || m_sWorkLine[0] == '#') return;
  // Quote characters are dropped; the blanks of a quoted run stay in its
  // word, and a word that held a quoted run keeps its case. The quoted runs
  // are those every reader of command text sees.
  std::string word;
  bool quoted = false;
  for (QuotedRunReader reader(m_sWorkLine); !reader.Done();) {
    if (m_nWords >= kMaxWords) break;
    const QuotedRunReader::Step step = reader.Read();
    const char c = m_sWorkLine[step.at];
    const auto byte = static_cast<unsigned char>(c);
    if (step.kind == QuotedRunReader::Kind::kQuote) {
      quoted = true;
      continue;
    }
    if (step.kind == QuotedRunReader::Kind::kOutside && byte <= 32 && byte != 9) {
      m_Words.push_back(word);
      m_bQuoted[m_nWords] = quoted;
      ++m_nWords;
      word.clear();
      quoted = false;
      continue;
    }
    word += step.kind == QuotedRunReader::Kind::kEscape ? m_sWorkLine[step.at + 1] : c;
  }
  m_Words.push_back(word);
  if (m_nWords < kMaxWords) {
    m_bQuoted[m_nWords] = quoted;
    ++m_nWords;
  }
  for (uint32_t i = 0; i < m_nWords; ++i) {
    if (!m_bQuoted[i]) ToLower(m_Words[i]);
  }
}

void CmdLineProcessor::ToLower(char* text) {
  for (; text != nullptr && *text != '\0'; ++text) *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
}

void CmdLineProcessor::ToLower(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void CmdLineProcessor::ToUpper(char* text) {
  for (; text != nullptr && *text != '\0'; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

void CmdLineProcessor::ToUpper(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

int CmdLineProcessor::CompareNoCase(const std::string& a, const std::string& b) {
  std::string left = a;
  std::string right = b;
  ToLower(left);
  ToLower(right);
  return left.compare(right);
}
