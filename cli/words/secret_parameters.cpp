#include "cli/words/secret_parameters.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "cli/words/command_text_tokenizer.h"

namespace {

constexpr const char* kSecretParameters[] = {"password", "spassword", "ctrlpassword",
                                             "curpassword", "masterkey", "answer"};

// The longest name ReadName reads: longer than every secret name.
constexpr std::size_t kNameLimit = 16;

// The name of the word text[start, end) as the command's words read it,
// into name: its quotes dropped, an escape read as its character, up to
// its first "=". False when no "=" comes within kNameLimit characters, so
// that no piece of a value is copied.
bool ReadName(const std::string& text, std::size_t start, std::size_t end, std::string& name) {
  for (QuotedRunReader reader(text, start); !reader.Done() && name.size() <= kNameLimit;) {
    const QuotedRunReader::Step step = reader.Read();
    if (step.at >= end) break;
    if (step.kind == QuotedRunReader::Kind::kQuote) continue;
    const char c = step.kind == QuotedRunReader::Kind::kEscape ? text[step.at + 1] : text[step.at];
    if (c == '=') return true;
    name += c;
  }
  return false;
}

}  // namespace

bool IsSecretParameterName(const std::string& name) {
  // Names are read in any letter case (PASSWORD= is password=), so they
  // are compared so.
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::find(std::begin(kSecretParameters), std::end(kSecretParameters), lower) != std::end(kSecretParameters);
}

bool IsSecretWord(const std::string& text, std::size_t start, std::size_t end) {
  std::string name;
  return ReadName(text, start, end, name) && IsSecretParameterName(name);
}

bool HoldsSecretParameter(const std::string& text) {
  // An argument is judged alone, though its quotes may pair with those of
  // another: its words end at any white space or ";" whatever quotes
  // stand around them, and a word's name is read as the command's words
  // read it, so that no reading of it holds a secret unseen here.
  const auto boundary = [](char c) { return c == ';' || std::isspace(static_cast<unsigned char>(c)) != 0; };
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;
    bool equals = false;
    for (; end < text.size() && !boundary(text[end]); ++end) equals = equals || text[end] == '=';
    if (equals && IsSecretWord(text, start, end)) return true;
    start = end + 1;
  }
  return false;
}
