// The warning of a logical-drive label that the controller cannot hold as
// given: its field takes at most a given number of characters.
#pragma once

#include <cstdint>
#include <string>

#include "cli/words/cli_printer.h"

// Prints, before the label is sent, the warning of a label longer than
// maximum characters (it is cut).
void PrintLabelWarnings(CLIPrinter& printer, const std::string& label, std::uint64_t maximum);
