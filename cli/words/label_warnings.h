// The warnings of a logical-drive label that the controller cannot hold as
// given: its field takes at most a given number of characters, each of
// them printable ASCII (0x20 to 0x7E), and any other byte is stored as a
// blank.
#pragma once

#include <cstdint>
#include <string>

#include "cli/words/cli_printer.h"

// Prints, before the label is sent, the warning of a label longer than
// maximum characters (it is cut) and that of a label holding a byte
// outside printable ASCII (a tab, a line end, an escape, a byte from 0x80
// up: each is stored as a blank).
void PrintLabelWarnings(CLIPrinter& printer, const std::string& label, std::uint64_t maximum);
