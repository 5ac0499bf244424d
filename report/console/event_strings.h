// The controller event text tables: the texts of an event's class, of its
// subclass within the class and of its detail within the subclass. The
// tables are process-wide and unlocked: they are filled and read by the
// one thread that builds a report.
//
// Keys: the class; (class << 16) | subclass; and (class << 24) |
// (subclass << 16) | detail formed in 32 bits and widened with the sign of
// bit 31. A lookup of a code without a row gives the empty text and leaves
// an empty row under that key; InitializeEventStrings puts every row back.
#ifndef QMVLK_REPORT_CONSOLE_EVENT_STRINGS_H_
#define QMVLK_REPORT_CONSOLE_EVENT_STRINGS_H_

#include <cstdint>
#include <string>

#include "common/map.h"

namespace VLKSDL_PRIVATE {

extern Common::map<std::uint16_t, std::string> eventClassStrings;
extern Common::map<std::uint32_t, std::string> eventSubClassStrings;
extern Common::map<std::uint64_t, std::string> eventDetailStrings;

// Puts every row into its table, replacing the text of a key present.
void InitializeEventStrings();
inline void InitEventStrings() { InitializeEventStrings(); }

std::uint32_t EventSubClassKey(std::uint16_t eventClass, std::uint16_t subclass);
std::uint64_t EventDetailKey(std::uint16_t eventClass, std::uint16_t subclass, std::uint16_t detail);

// The texts of a code; the empty text (and an empty row) for a code
// without a row.
const std::string& EventClassText(std::uint16_t eventClass);
const std::string& EventSubClassText(std::uint16_t eventClass, std::uint16_t subclass);
const std::string& EventDetailText(std::uint16_t eventClass, std::uint16_t subclass, std::uint16_t detail);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_CONSOLE_EVENT_STRINGS_H_
