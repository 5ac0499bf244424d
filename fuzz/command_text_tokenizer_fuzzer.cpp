// The reader of command text, on any text: the commands of a ";" line
// lose no byte, the word ends the configuration merge finds are the words
// the commands read, a word kept with its quotes reads as itself again,
// and any value written quoted reads back as that one value.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/words/command_text_tokenizer.h"

namespace {

// The commands of text, joined again at the ";" that ended them, are text.
void CheckCommandsLoseNothing(const std::string& text) {
  const std::vector<std::string> pieces = SplitCommandText(text);
  std::string joined;
  for (size_t i = 0; i < pieces.size(); ++i) joined += (i == 0 ? "" : ";") + pieces[i];
  if (joined != text) std::abort();
}

// The words between the ends WordEnd finds are the words SplitQuoted
// keeps (but for the empty first word a leading blank gives), and each
// reads as itself again.
void CheckWordEndsAreTheWords(const std::string& text) {
  std::vector<std::string> kept = SplitQuoted(text, true, ' ');
  if (!kept.empty() && kept.front().empty()) kept.erase(kept.begin());
  std::vector<std::string> spans;
  for (size_t start = text.find_first_not_of(' '); start != std::string::npos;) {
    const size_t end = WordEnd(text, start, ' ');
    if (end <= start) std::abort();
    spans.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(' ', end);
  }
  if (spans != kept) std::abort();
  for (const std::string& word : kept)
    if (SplitQuoted(word, true, ' ') != std::vector<std::string>{word}) std::abort();
}

// text as the value of a parameter in a command of several: one command,
// one word, byte for byte, tabs and all.
void CheckValueAsQuotedRunReadsBack(const std::string& value) {
  std::string text = "m k=" + ValueAsQuotedRun(value) + "\tn;show";
  const std::vector<std::string> pieces = SplitCommandText(text);
  if (pieces.size() != 2 || pieces[1] != "show") std::abort();
  std::string piece = pieces[0];
  TabsToBlanks(piece);
  if (SplitQuoted(piece, false, ' ') != std::vector<std::string>{"m", "k=" + value, "n"}) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckCommandsLoseNothing(text);
  std::string blanked = text;
  TabsToBlanks(blanked);
  if (blanked.size() != text.size()) std::abort();
  CheckWordEndsAreTheWords(blanked);
  CheckValueAsQuotedRunReadsBack(text);
  return 0;
}
