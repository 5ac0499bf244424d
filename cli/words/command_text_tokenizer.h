// The one reader of command text: how quotes and escapes group its
// characters, where its words end and where ";" ends a command. Every
// place that splits, normalises or merges a command text reads it here.
//
// Words read a '"' as the start of a quoted run that the next '"' not
// escaped closes (an unclosed run takes the rest of the text); inside a
// run \" and \\ stand for one '"' and one '\'. Blanks, tabs and separators
// inside a run belong to the run.
//
// Commands read fewer quotes: only a value that opens with '"' right
// after a key's "=" and closes where a word ends is protected from ";"
// (see SplitCommandText). A stray '"' of a piece of text protects nothing,
// so that one unmatched quote cannot swallow the commands after it.

#ifndef QMVLK_CLI_WORDS_COMMAND_TEXT_TOKENIZER_H_
#define QMVLK_CLI_WORDS_COMMAND_TEXT_TOKENIZER_H_

#include <cstddef>
#include <string>
#include <vector>

// Walks a text one character (or one escape pair) at a time and tells
// what each is to the words: plain text outside quoted runs, a quote that
// opens or closes a run, a character inside a run, or an escape pair
// inside a run.
class QuotedRunReader {
 public:
  enum class Kind { kOutside, kQuote, kInside, kEscape };

  // What was read: text[at], or the pair text[at], text[at + 1] of an
  // escape.
  struct Step {
    std::size_t at;
    Kind kind;
  };

  // Reads text from start, start being outside any quoted run.
  explicit QuotedRunReader(const std::string& text, std::size_t start = 0) : m_text(text), m_next(start) {}

  bool Done() const { return m_next >= m_text.size(); }

  // Reads the next step; not Done() before.
  Step Read();

 private:
  const std::string& m_text;
  std::size_t m_next;
  bool m_inRun = false;
};

// True when text[i] begins an escaped character of a quoted run: a '\'
// followed by '"' or '\'.
bool IsEscapeInQuotes(const std::string& text, size_t i);

// value as a quoted run that SplitQuoted reads back byte for byte, whatever
// quotes, blanks, backslashes or ";" it holds: a '"' of the value is
// written \", a '\' that comes before a '"', a '\' or the end of the value
// is written \\, and every other byte as it is (so a value without '"' is
// the same text between its quotes as before).
std::string QuotedValue(const std::string& value);

// Splits text at separator. A separator followed by another is skipped;
// any other separator ends the current word, which is kept even when empty
// (a leading separator gives an empty first word). A double-quoted run
// belongs to the current word, separators included, with its quotes only
// when keepQuotes is set; an unclosed run takes the rest of the text. A
// trailing separator adds no word. Inside a run, \" and \\ stand for one
// '"' and one '\' (see QuotedValue): kept as written when keepQuotes is
// set, so that the word splits the same way again, and read as the one
// character otherwise.
std::vector<std::string> SplitQuoted(const std::string& text, bool keepQuotes, char separator);

// Where the word that begins at text[start] (outside any quoted run) ends:
// at the first separator outside quoted runs, or at the end of the text.
std::size_t WordEnd(const std::string& text, std::size_t start, char separator);

// text with every tab outside quoted runs made a blank: a tab between
// words is a blank, one inside a quoted value is the value's own.
void TabsToBlanks(std::string& text);

// The commands of a ";" line. A quoted value opens at the '"' after a
// key's "=" and closes at the first unescaped '"' after it that ends a
// word (followed by a blank, a tab, a ";" or the end of the text), so a
// value with a '"' of its own (ldl="12"disk", or ldl="12\"disk" as an
// argument's value is written) stays whole. Any other '"', and an opening one with no
// such close after it, protects nothing: the next ";" still ends its
// command, and the rest of the line runs. Every piece is kept, empty ones
// too.
std::vector<std::string> SplitCommandText(const std::string& text);

#endif  // QMVLK_CLI_WORDS_COMMAND_TEXT_TOKENIZER_H_
