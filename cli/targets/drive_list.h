// Physical drives written on the command line: port:box:bay (1I:1:5) or
// box:bay (1:5) addresses, joined by "," into lists, with ranges of two
// addresses joined by "-" (1I:1:1-1I:1:4).
//
// ParsePhysicalDriveList checks the ranges of a list and expands each into
// the single addresses it covers; ParseDriveList (cli/targets/drive_lists.h)
// then finds the drives of a controller that a list names.

#ifndef QMVLK_CLI_TARGETS_DRIVE_LIST_H_
#define QMVLK_CLI_TARGETS_DRIVE_LIST_H_

#include <string>
#include <vector>

#include "cli/words/cli_printer.h"
#include "cli/targets/target.h"

// The list upper-cased (but "all" and "allunassigned") with every range
// expanded into its addresses, each followed by "*" when marker is set.
// Empty, after an error report, when a range is refused: a range with
// more than one "-", ends of different forms, a non-numeric or
// out-of-limit box or bay, an unknown port name, numeric ports that
// differ, or ends in descending order.
std::string ParsePhysicalDriveList(const std::string& list, CLIPrinter& printer, bool marker);

// The counting order of ports: "1I".."8I" are 1..8, "1E".."4E" 9..12, any
// other text its leading decimal number (0 without one).
long PortNumberOf(const std::string& text);
bool IsPortNumberNotBelow(const std::string& a, const std::string& b);

// Checks one range end against limits (port, box, bay or box, bay): false
// when a box or bay is not a number or the port name is malformed. A box or
// bay above its limit is lowered to it (a lowered box takes the last bay),
// one below 1 reads as 0.
bool ClampDriveAddress(std::vector<std::string>& fields, const std::vector<std::string>& limits);
// Advances current to the next address of the range up to end, counting
// field (9999 for the last); false when the range is finished.
bool ExpandDriveRange(std::vector<std::string>& current, const std::vector<std::string>& end,
                      const std::vector<std::string>& limits, size_t field);

#endif  // QMVLK_CLI_TARGETS_DRIVE_LIST_H_
