#include "cli/words/label_warnings.h"

#include <algorithm>

void PrintLabelWarnings(CLIPrinter& printer, const std::string& label, std::uint64_t maximum) {
  if (label.size() > maximum)
    printer.PrintLine(
        "Warning: The logicaldrivelabel specified has been truncated. Use the \"modify logicaldrivelabel\" command to "
        "modify it.");
  // Said, not refused: the label field's own rule, which a user who typed
  // the byte would otherwise not learn until the label reads back.
  if (std::any_of(label.begin(), label.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte > 0x7E;
      }))
    printer.PrintLine(
        "Warning: The logicaldrivelabel specified holds characters other than printable ASCII; each is stored as a "
        "blank.");
}
