#include "cli/help/help_command.h"

#include <vector>

#include "cli/help/help_search.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "common/map.h"

namespace Cli::Help {

namespace {

// The words that a subject's topics share, and the introduction printed in
// place of the usual heading (one blank: no heading at all).
struct CommonalitySet {
  std::string query;
  std::string intro;
};

Common::map<std::string, CommonalitySet> CommonalitySets() {
  Common::map<std::string, CommonalitySet> sets;
  const std::string noIntro = " ";
  sets["create"] = {
      " logical drive logicaldrive logicaldrives ld volume disk ldcache max boot create array size type drives raid "
      "stripsize stripesize sectors arrayaccelerator caching drivetype parity paritygroup parallelscsi "
      "numberparitygroup parityinitializationmethod rapid ssdflintpath ssdoverprovisioningoptimization opo "
      "plaintextvolume writepolicy ",
      noIntro};
  sets["show"] = {" show display print ",
                  "The show command outputs information about a device or a list of devices.\n"};
  sets["modify"] = {"modify ",
                    "The modify command changes the existing configuration. Where allowed, the '?' keyword queries "
                    "the current capabilities. Only one query can be issued at a time.\n"};
  sets["delete"] = {
      " controller controllers \"array controller\" ctrl  logical drive logicaldrive logicaldrives ld volume disk "
      "ldcache kill delete remove array take off disconnect clear configuration ",
      noIntro};
  sets["rescan"] = {" controller controllers \"array controller\" ctrl rescan system refresh ", noIntro};
  sets["add"] = {"add", noIntro};
  sets["target"] = {"set implicit target ", noIntro};
  sets["shorthand"] = {"shorthand short hand abbreviations shortcut abbreviation ", noIntro};
  sets["remove"] = {"remove", noIntro};
  sets["diag"] = {" controller controllers \"array controller\" ctrl  diag ", noIntro};
  return sets;
}

}  // namespace

void PrintSyntaxHelp(CLIPrinter& printer) {
  printer.PrintLine("");
  printer.Print("CLI Syntax\n");
  printer.Print("   A typical QMVLKCLI command line consists of three parts: a target device, \n");
  printer.Print("   a command, and a parameter with values if necessary. Using angle brackets to\n");
  printer.Print("   denote a required variable and plain brackets to denote an optional \n");
  printer.Print("   variable, the structure of a typical QMVLKCLI command line is as follows:\n");
  printer.PrintLine("");
  printer.Print("      <target> <command> [parameter=value]\n");
  static const char* const kLines[] = {
      "",
      "   <target> is of format:",
      "      [controller all|slot=#|serialnumber=#]",
      "      [array all|<id>]",
      "      [physicaldrive all|allunassigned|[#:]#:#|[#:]#:#-[#:]#:#]",
      "      [ssdphysicaldrive all|allunassigned|[#:]#:#|[#:]#:#-[#:]#:#]",
      "      [logicaldrive all|#]",
      "      [enclosure all|#:#|serialnumber=#]",
      "      [ssdinfo]",
      "      Note 1: The #:#:# syntax is only needed for systems that",
      "              specify port:box:bay. Other physical drive targeting",
      "              schemes are box:bay and port:id.",
      "",
      "   Example targets:",
      "      controller slot=5",
      "      controller serialnumber=P21DA2322S",
      "      controller slot=7 array A",
      "      controller slot=5 logicaldrive 5",
      "      controller slot=5 physicaldrive 1:5",
      "      controller slot=5 physicaldrive 1E:2:3",
      "      controller slot=5 ssdphysicaldrive all",
      "      controller slot=5 enclosure 4E:1 show",
      "",
      "For detailed command information type any of the following: ",
      "   help add",
      "   help create",
      "   help delete",
      "   help diag",
      "   help flash",
      "   help heal",
      "   help modify",
      "   help remove",
      "   help shorthand",
      "   help show",
      "   help target",
      "   help rescan",
      "   help version",
      "",
      "Encryption related commands:",
      "   help ctrlpasswdstate",
      "   help clearencryptionconfig",
      "   help encode",
      "   help encrypt",
      "   help enableencryption",
      "   help encryption",
      "   help fwlock",
      "   help import",
      "   help instantsecureerase",
      "   help localkeymanagermode",
      "   help login",
      "   help logout",
      "   help recoverpassword",
      "   help rekey",
      "   help remotekey",
      "   help removectrlpasswd",
      "   help rescankeys",
      "   help setmasterkeycache",
      "   help setctrlpasswd",
      "   help setpasswd",
      "   help setrecoveryparams",
      "   help unlockvolumes",
      "",
      "Help also accepts commonly used CLI parameters and QMVLK keywords. Adding",
      "additional keywords will further filter the help output. Examples: ",
      "   help migrate",
      "   help expand   ",
      "   help extend   ",
      "   help <keyword> <keyword> ... <keyword>",
      "",
  };
  for (const char* line : kLines) printer.PrintLine(line);
}

void RunHelpCommand(CLIPrinter& printer, const std::string& commandText,
                    const std::function<bool()>& mixedModeController) {
  const std::vector<std::string> words = SplitQuoted(commandText, false, ' ');
  if (words.size() < 2) {
    PrintSyntaxHelp(printer);
    return;
  }
  if (words.size() == 2) {
    const Common::map<std::string, CommonalitySet> sets = CommonalitySets();
    const auto subject = sets.find(words[1]);
    if (subject != sets.end()) {
      // A widened search prints whatever it found, without an error.
      const CHelpSearch search(subject->second.query, subject->second.intro);
      printer.Print(std::string(1, '\n').append(search.GetDocumentation()));
      printer.PrintLine(std::string(1, '\n').append(search.GetExamples(false)));
      return;
    }
  }
  const size_t blank = commandText.find(' ');
  const std::string keywords = blank == std::string::npos ? "" : commandText.substr(blank + 1);
  if (keywords.empty()) {
    PrintSyntaxHelp(printer);
    return;
  }
  const bool mixedMode = mixedModeController();
  const CHelpSearch search(keywords, "");
  printer.PrintLine("");
  if (search.m_found) {
    printer.PrintLine(search.GetDocumentation());
    printer.PrintLine(search.GetExamples(mixedMode));
  } else {
    CError::PrintError(printer,
                       words.size() == 2
                           ? "No help content matches the search criteria. Please check spelling or try a different "
                             "keyword.\n"
                           : "   No help content matches the search criteria. Results are based on\n"
                             "   commonality sets and it appears there is no commonality between\n"
                             "   the specified keywords. Please check spelling, try different\n"
                             "   KEYwords, or use fewer keywords in order to broaden your search.\n",
                       "", 1);
  }
}

}  // namespace Cli::Help
