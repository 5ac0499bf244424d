// The argument vector to command words: whatever bytes a parameter's value
// holds (quotes, backslashes, blanks, ";", "="), given as one argument or as
// a configuration line, it reaches the command as that one value, byte for
// byte but a label's tabs, which read as blanks, in the one command piece it
// was given in (a value quoted whole, as in ldl="My Label", is read without
// the quotes); a configuration line the tool cannot take whole leaves the
// command as it was.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/runner/start_up.h"
#include "cli/words/command_words.h"

namespace {

// The words a command piece is read as.
std::vector<std::string> Words(const std::string& piece) {
  return SplitQuoted(ExpandAbbreviations(piece), false, ' ');
}

// The value a command reads for value: the value itself, but for one the
// caller quoted whole, with no quote or backslash inside, whose quotes are
// the caller's quoting.
std::string ValueRead(const std::string& value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"' &&
      value.find_first_of("\"\\", 1) == value.size() - 1)
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input is the values, separated by NUL bytes (an argument never
  // holds one).
  std::vector<std::string> values(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      values.emplace_back();
    } else {
      values.back().push_back(static_cast<char>(data[i]));
    }
  }
  if (values.size() > 16) return 0;

  std::vector<std::string> expected = {"controller", "slot=2", "setctrlpasswd"};
  std::vector<std::string> storage = {"qmvlkcli", "ctrl", "slot=2", "setctrlpasswd"};
  for (const std::string& value : values) {
    // Free-text names, whose values keep their case.
    const std::string name = storage.size() % 2 == 0 ? "spassword=" : "logicaldrivelabel=";
    storage.push_back(name + value);
    // A label's tab reads as a blank, as every tab of a command does; a
    // secret keeps its tabs, byte for byte.
    std::string read = ValueRead(value);
    if (name != "spassword=") std::replace(read.begin(), read.end(), '\t', ' ');
    expected.push_back(name + read);
  }
  std::vector<char*> argv;
  for (std::string& word : storage) argv.push_back(word.data());
  QMVLKCLI::StartOptions options;
  QMVLKCLI::ParseArguments(static_cast<int>(argv.size()), argv.data(), options);
  const std::vector<std::string> pieces = SplitCommandText(options.commandText);
  if (pieces.size() != 1 || Words(pieces[0]) != expected) std::abort();

  // The first value as a configuration line. A line holding a second "="
  // or longer than 511 characters with its line end is refused whole: the
  // command is left as it was, no piece of the line in it.
  const std::string& value = values.front();
  if (value.find_first_of("\r\n") == std::string::npos) {
    const std::string line = "password=" + value + "\n";
    const bool taken = value.find('=') == std::string::npos && line.size() <= 511;
    const std::string command = "ctrl slot=\"2\" login";
    std::string text = command;
    std::string messages;
    if (QMVLKCLI::MergeConfigText(line, text, messages) != taken) std::abort();
    const std::vector<std::string> merged = SplitCommandText(text);
    const std::vector<std::string> words =
        taken ? std::vector<std::string>{"controller", "slot=2", "login", "password=" + ValueRead(value)}
              : std::vector<std::string>{"controller", "slot=2", "login"};
    if (merged.size() != 1 || Words(merged[0]) != words) std::abort();
  }
  return 0;
}
