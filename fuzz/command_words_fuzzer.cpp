// The words of a command line: any text is split, normalised, checked as
// a command part and read as a drive list without a crash, and the
// normalisation is stable (a normalised text normalises to itself).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/words/cli_error.h"
#include "cli/words/cli_printer.h"
#include "cli/words/command_words.h"
#include "cli/targets/drive_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)SplitQuoted(text, true, ' ');
  (void)CheckCommandSyntax(SplitQuoted(text, false, ' '));
  const std::string expanded = ExpandAbbreviations(text);
  if (ExpandAbbreviations(expanded) != expanded) std::abort();
  if (size <= 256) {
    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    (void)ParsePhysicalDriveList(text, printer, true);
    CError::m_nErrorCode = 0;
  }
  return 0;
}
