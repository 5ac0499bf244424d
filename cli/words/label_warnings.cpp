#include "cli/words/label_warnings.h"

void PrintLabelWarnings(CLIPrinter& printer, const std::string& label, std::uint64_t maximum) {
  if (label.size() > maximum)
    printer.PrintLine(
        "Warning: The logicaldrivelabel specified has been truncated. Use the \"modify logicaldrivelabel\" command to "
        "modify it.");
}
