// The normalisation of a command line before it is dispatched: short forms
// of words, letter case and blanks.

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "cli/words/command_text_tokenizer.h"
#include "cli/words/command_words.h"
#include "cli/words/secret_parameters.h"
#include "common/secure_zero.h"
#include "cli/words/text_helpers.h"

namespace {

// Short form -> long form, walked in ascending order of the short forms.
const std::map<std::string, std::string>& ShortForms() {
  static const std::map<std::string, std::string> table = {
      {"aa", "arrayaccelerator"},
      {"au", "allunassigned"},
      {"ca", "caching"},
      {"cm", "configurationmode"},
      {"cr", "cacheratio"},
      {"cs", "consolidatespace"},
      {"ctrl", "controller"},
      {"del", "delete"},
      {"dpo", "degradedperformanceoptimization"},
      {"dt", "drivetype"},
      {"dwc", "drivewritecache"},
      {"enc", "enclosure"},
      {"eoe", "exitonerror"},
      {"ep", "expandpriority"},
      {"es", "elevatorsort"},
      {"hm", "hbamode"},
      {"irp", "inconsistencyrepairpolicy"},
      {"lat", "latency"},
      {"ld", "logicaldrive"},
      {"ldl", "logicaldrivelabel"},
      {"mnpd", "mnpdelay"},
      {"mp", "modifyparitygroups"},
      {"nbwc", "nobatterywritecache"},
      {"npg", "numberparitygroups"},
      {"pd", "physicaldrive"},
      {"pim", "parityinitializationmethod"},
      {"ppto", "postprompttimeout"},
      {"ps", "parallelscsi"},
      {"pssc", "parallelsurfacescancount"},
      {"qd", "queuedepth"},
      {"r1wb", "raid1writebuffering"},
      {"rc", "readcache"},
      {"rdc", "readcache"},
      {"rm", "raidmode"},
      {"rp", "rebuildpriority"},
      {"saen", "surfaceanalysiseventnotify"},
      {"sam", "spareactivationmode"},
      {"sn", "serialnumber"},
      {"ss", "stripsize"},
      {"ssd", "surfacescandelay"},
      {"ssdopo", "ssdoverprovisioningoptimization"},
      {"ssdpd", "ssdphysicaldrive"},
      {"ssm", "surfacescanmode"},
      {"td", "tapedrive"},
      {"wfcr", "waitforcacheroom"},
      {"x", "exit"},
  };
  return table;
}

// Names whose values are the user's own text: their case is kept.
bool IsFreeTextName(const std::string& name) {
  static const char* const kNames[] = {"logicaldrivelabel", "file", "question", "osname"};
  return IsSecretParameterName(name) || std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// Names whose values are never replaced by a long form: a label, a file's
// name and the secrets.
bool KeepsShortFormValue(const std::string& name) {
  // A file's name as typed: expanded, "ctrl all diag file=x" would write
  // its report over a file "exit" that the user never named.
  return name == "logicaldrivelabel" || name == "file" || IsSecretParameterName(name);
}

std::string LongFormOf(const std::string& name) {
  const auto& table = ShortForms();
  const auto it = table.find(name);
  return it == table.end() ? name : it->second;
}

std::string Lower(std::string text, size_t end) {
  end = std::min(end, text.size());
  for (size_t i = 0; i < end; ++i) text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  return text;
}

// One word through the short forms: as the word, as the name before "=",
// and as the whole value after "=" (bare or in double quotes).
void ReplaceShortForms(std::string& word) {
  for (const auto& [shortForm, longForm] : ShortForms()) {
    if (word == shortForm) word = longForm;
    if (word.compare(0, shortForm.size() + 1, shortForm + "=") == 0) word = longForm + word.substr(shortForm.size());
    size_t place = word.find("=" + shortForm);
    bool matches = place != std::string::npos && place + 1 + shortForm.size() == word.size();
    if (place == std::string::npos) {
      place = word.find("=\"" + shortForm);
      // Only a short form that is the whole quoted value: with "," taken as
      // its close, ctrl="a create type="ld, b ldl="My Label" would lose a
      // quote, and "Label" would leave the label as a word of its own.
      matches = place != std::string::npos && place + 2 + shortForm.size() + 1 == word.size() && word.back() == '"';
    }
    if (!matches) continue;
    // A secret is kept as typed too: expanded, "setpasswd spassword=pd"
    // would set "physicaldrive", which the login's password prompt, taking
    // "pd" as typed, then never matches.
    // The name ends at the word's first "=": taken up to the matched "=",
    // ldl==x would store the label "=exit".
    if (KeepsShortFormValue(LongFormOf(ParameterName(word.substr(0, place))))) continue;
    word = word.substr(0, place + 1) + longForm;
  }
}

}  // namespace

std::string ExpandAbbreviations(const std::string& commandText) {
  // A tab between words is a blank, and so is one inside a quoted value
  // but a secret's (below).
  std::string text = commandText;
  TabsToBlanks(text);
  const size_t first = text.find_first_not_of(' ');
  if (first != std::string::npos) text.erase(0, first);

  std::vector<std::string> words = SplitQuoted(text, true, ' ');
  int arrayCounter = 0;
  for (std::string& word : words) {
    if (Lower(word, word.size()) == "array" || arrayCounter == 1) {
      ++arrayCounter;
    } else {
      arrayCounter = 0;
    }
    // The name as the command's words read it, its quotes dropped: read
    // with them, "pass"word"=SeCret would send the password "secret".
    const std::string name = LongFormOf(Lower(ParameterName(word), std::string::npos));
    // A secret keeps a tab of its quoted value: made a blank, "setpasswd
    // suser=crypto spassword=\"Ab1<tab>cd#efgh\"" would set a password that
    // the same keys typed at the password prompt never match.
    if (!IsSecretParameterName(name)) std::replace(word.begin(), word.end(), '\t', ' ');
    word = Lower(word, IsFreeTextName(name) ? word.find('=') : word.size());
    if (arrayCounter == 2 && word != "all" && !word.empty()) word = ToUpperText(word);
    ReplaceShortForms(word);
  }
  std::string expanded = JoinWords(words.begin(), words.end(), " ");
  // The text may carry a secret: the working copies go blank.
  for (std::string& word : words) Common::SecureClear(word);
  Common::SecureClear(text);
  return expanded;
}
