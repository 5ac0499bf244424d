// The one reader of command text: how quotes group its characters, where
// its words end and where ";" ends a command. Every place that splits,
// normalises or merges a command text reads it here.
//
// Words read a '"' as the start of a quoted run that the next '"' closes
// (an unclosed run takes the rest of the text). Blanks, tabs, separators
// and backslashes inside a run belong to the run: a backslash is an
// ordinary character everywhere, as a person types it.
//
// A value the tool writes itself into a command text (ValueAsQuotedRun: an
// argument's value, a configuration line's value) must read back whole,
// its own '"' included. Its '"' and NUL bytes are written behind a NUL,
// the one byte no typed text holds (an argument cannot, and the readers of
// lines refuse it): such a pair is one character of its run, so no text a
// person types means anything but what the words above say.
// Read with the plain rule, the argument 'ldl=a" forced' would close its
// run at its own '"' and give the word forced: a value the user gave would
// change what the command does.
//
// Commands read fewer quotes: only a value that opens with '"' right
// after a key's "=" and closes where a word ends is protected from ";"
// (see SplitCommandText). A stray '"' of a piece of text protects nothing,
// so that one unmatched quote cannot swallow the commands after it.
//
// Every reader here takes one pass over the text: its time and memory
// grow with the text's length alone.

#ifndef QMVLK_CLI_WORDS_COMMAND_TEXT_TOKENIZER_H_
#define QMVLK_CLI_WORDS_COMMAND_TEXT_TOKENIZER_H_

#include <cstddef>
#include <string>
#include <vector>

// The byte that marks a character the tool escaped in a value it wrote.
constexpr char kValueEscape = '\0';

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

  // True when the steps read so far end inside a quoted run.
  bool InRun() const { return m_inRun; }

  // Reads the next step; not Done() before.
  Step Read();

 private:
  const std::string& m_text;
  std::size_t m_next;
  bool m_inRun = false;
};

// True when text[i] begins an escaped character of a quoted run: the
// escape byte followed by '"' or by the escape byte.
bool IsEscapeInQuotes(const std::string& text, size_t i);

// value as a quoted run that SplitQuoted reads back byte for byte, whatever
// quotes, blanks, backslashes or ";" it holds: each '"' and NUL of the
// value is written behind the escape byte, every other byte as it is (so a
// value without '"' is the same text between its quotes as before).
std::string ValueAsQuotedRun(const std::string& value);

// The same for the value text[from, to), appended to out, which must have
// room for QuotedRunSize more characters: the value may be a secret, and
// no growing of out leaves a piece of it behind in memory given back.
std::size_t QuotedRunSize(const std::string& text, std::size_t from, std::size_t to);
void AppendAsQuotedRun(const std::string& text, std::size_t from, std::size_t to, std::string& out);

// text as a person reads it (an echo of the command, the body sent to a
// command server): each escaped character of a value the tool wrote shows
// as a backslash and the character.
std::string ShownCommandText(const std::string& text);

// True when a quoted run of text is left open at its end.
bool HasOpenQuote(const std::string& text);

// The name of a word as the command's words read it, whether the word was
// split with its quotes kept or not: its part before the first "=" (the
// whole word without one), quote characters dropped and escapes read.
std::string ParameterName(const std::string& word);

// Splits text at separator. A separator followed by another is skipped;
// any other separator ends the current word, which is kept even when empty
// (a leading separator gives an empty first word). A double-quoted run
// belongs to the current word, separators included, with its quotes only
// when keepQuotes is set; an unclosed run takes the rest of the text. A
// trailing separator adds no word. An escape pair of a run (see
// ValueAsQuotedRun) is kept as written when keepQuotes is set, so that the
// word splits the same way again, and read as its one character otherwise.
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
// value with a '"' of its own (ldl="12"disk") stays whole. Any other '"',
// and an opening one with no such close after it, protects nothing: the
// next ";" still ends its command, and the rest of the line runs. Every
// piece is kept, empty ones too.
std::vector<std::string> SplitCommandText(const std::string& text);

#endif  // QMVLK_CLI_WORDS_COMMAND_TEXT_TOKENIZER_H_
