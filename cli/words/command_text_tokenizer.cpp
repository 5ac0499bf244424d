#include "cli/words/command_text_tokenizer.h"

#include <algorithm>

QuotedRunReader::Step QuotedRunReader::Read() {
  const std::size_t at = m_next;
  if (m_text[at] == '"') {
    m_inRun = !m_inRun;
    m_next = at + 1;
    return Step{at, Kind::kQuote};
  }
  if (!m_inRun) {
    m_next = at + 1;
    return Step{at, Kind::kOutside};
  }
  if (IsEscapeInQuotes(m_text, at)) {
    m_next = at + 2;
    return Step{at, Kind::kEscape};
  }
  m_next = at + 1;
  return Step{at, Kind::kInside};
}

bool IsEscapeInQuotes(const std::string& text, size_t i) {
  return text[i] == kValueEscape && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == kValueEscape);
}

std::size_t QuotedRunSize(const std::string& text, std::size_t from, std::size_t to) {
  const auto escaped = [](char c) { return c == '"' || c == kValueEscape; };
  return to - from + 2 + static_cast<std::size_t>(std::count_if(text.begin() + from, text.begin() + to, escaped));
}

void AppendAsQuotedRun(const std::string& text, std::size_t from, std::size_t to, std::string& out) {
  out += '"';
  for (std::size_t i = from; i < to; ++i) {
    if (text[i] == '"' || text[i] == kValueEscape) out += kValueEscape;
    out += text[i];
  }
  out += '"';
}

std::string ValueAsQuotedRun(const std::string& value) {
  std::string quoted;
  quoted.reserve(QuotedRunSize(value, 0, value.size()));
  AppendAsQuotedRun(value, 0, value.size(), quoted);
  return quoted;
}

std::string ShownCommandText(const std::string& text) {
  std::string shown = text;
  for (QuotedRunReader reader(shown); !reader.Done();) {
    const QuotedRunReader::Step step = reader.Read();
    if (step.kind == QuotedRunReader::Kind::kEscape) shown[step.at] = '\\';
  }
  return shown;
}

bool HasOpenQuote(const std::string& text) {
  QuotedRunReader reader(text);
  while (!reader.Done()) reader.Read();
  return reader.InRun();
}

std::string ParameterName(const std::string& word) {
  std::string name;
  for (QuotedRunReader reader(word); !reader.Done();) {
    const QuotedRunReader::Step step = reader.Read();
    if (step.kind == QuotedRunReader::Kind::kQuote) continue;
    const char c = step.kind == QuotedRunReader::Kind::kEscape ? word[step.at + 1] : word[step.at];
    if (c == '=') break;
    name += c;
  }
  return name;
}

std::vector<std::string> SplitQuoted(const std::string& text, bool keepQuotes, char separator) {
  std::vector<std::string> words;
  std::string current;
  for (QuotedRunReader reader(text); !reader.Done();) {
    const QuotedRunReader::Step step = reader.Read();
    const char c = text[step.at];
    switch (step.kind) {
      case QuotedRunReader::Kind::kQuote:
        if (keepQuotes) current += c;
        break;
      case QuotedRunReader::Kind::kEscape:
        if (keepQuotes) current += c;
        current += text[step.at + 1];
        break;
      case QuotedRunReader::Kind::kInside:
        current += c;
        break;
      case QuotedRunReader::Kind::kOutside:
        if (c != separator) {
          current += c;
        } else if (step.at + 1 == text.size() || text[step.at + 1] != separator) {
          words.push_back(current);
          current.clear();
        }
        break;
    }
  }
  if (!current.empty()) words.push_back(current);
  return words;
}

std::size_t WordEnd(const std::string& text, std::size_t start, char separator) {
  for (QuotedRunReader reader(text, start); !reader.Done();) {
    const QuotedRunReader::Step step = reader.Read();
    if (step.kind == QuotedRunReader::Kind::kOutside && text[step.at] == separator) return step.at;
  }
  return text.size();
}

void TabsToBlanks(std::string& text) {
  for (QuotedRunReader reader(text); !reader.Done();) {
    const QuotedRunReader::Step step = reader.Read();
    if (step.kind == QuotedRunReader::Kind::kOutside && text[step.at] == '\t') text[step.at] = ' ';
  }
}

namespace {

// Where a quoted value that opens at text[open] closes: the first '"' after
// it that ends a word (followed by a blank, a tab, a ";" or the end of the
// text) and is not escaped, or npos when there is none. A tab ends a word
// as a blank does: the words read it as one.
size_t ValueClose(const std::string& text, size_t open) {
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (IsEscapeInQuotes(text, i)) {
      ++i;
    } else if (text[i] == '"' &&
               (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\t' || text[i + 1] == ';')) {
      return i;
    }
  }
  return std::string::npos;
}

}  // namespace

// A ";" inside a quoted value does not split the text: split there, the
// value's tail would run as a command of its own (ldl="a;ctrl slot=0 ld 1
// delete forced" would delete a logical drive from a label).
std::vector<std::string> SplitCommandText(const std::string& text) {
  // The pieces may carry a secret: each is copied once, at its own size,
  // from the text, so that no growing leaves a piece of it behind in
  // memory given back.
  std::vector<std::string> pieces;
  pieces.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), ';')) + 1);
  // Once a value finds no close, none after it can: the scan from any
  // later "=\"" reads the same pairs (an "=" is never half of one) and the
  // same closes. So every character is scanned a bounded number of times.
  size_t noCloseFrom = std::string::npos;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' && i > 0 && text[i - 1] == '=' && i < noCloseFrom) {
      const size_t close = ValueClose(text, i);
      if (close != std::string::npos) {
        i = close;
        continue;
      }
      noCloseFrom = i;
    }
    if (c == ';') {
      pieces.emplace_back(text, start, i - start);
      start = i + 1;
    }
  }
  pieces.emplace_back(text, start, text.size() - start);
  return pieces;
}
