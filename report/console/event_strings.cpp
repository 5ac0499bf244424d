/*
 * Sorts one flat array of text rows into three maps, for classes, subclasses and details, and
 * answers lookups from them. Filling and lookup build their combined keys with the same two
 * functions, so both stay in step when a key layout changes.
 */
#include "report/console/event_strings.h"

#include "report/console/event_text_rows.h"

namespace VLKSDL_PRIVATE {

Common::map<std::uint16_t, std::string> eventClassStrings;
Common::map<std::uint32_t, std::string> eventSubClassStrings;
Common::map<std::uint64_t, std::string> eventDetailStrings;

std::uint32_t EventSubClassKey(std::uint16_t eventClass, std::uint16_t subclass) {
  // Widened before the shift, since a 16-bit class would promote to signed int; class 4, subclass
  // 2 gives 0x00040002.
  return (std::uint32_t{eventClass} << 16) | subclass;
}

std::uint64_t EventDetailKey(std::uint16_t eventClass, std::uint16_t subclass, std::uint16_t detail) {
  const std::uint32_t key = (std::uint32_t{eventClass} << 24) | (std::uint32_t{subclass} << 16) | detail;
  // Class 0x80, subclass 1, detail 2 forms 0x80010002 and becomes 0xFFFFFFFF80010002; classes
  // below 0x80 with one-byte subclasses keep zero upper bits.
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(key)));
}

void InitializeEventStrings() {
  for (std::size_t i = 0; i < kEventTextRowCount; ++i) {
    const EventTextRow& row = kEventTextRows[i];
    // Tested before detail, so a class row is recognised whatever its detail holds, and kNoCode is
    // never narrowed to 0xFFFF in a key.
    if (row.subclass == kNoCode) {
      eventClassStrings.insert(Common::pair<std::uint16_t, std::string>(row.eventClass, row.text));
    } else if (row.detail == kNoCode) {
      eventSubClassStrings.insert(Common::pair<std::uint32_t, std::string>(
          EventSubClassKey(row.eventClass, static_cast<std::uint16_t>(row.subclass)), row.text));
    } else {
      eventDetailStrings.insert(Common::pair<std::uint64_t, std::string>(
          EventDetailKey(row.eventClass, static_cast<std::uint16_t>(row.subclass),
                         static_cast<std::uint16_t>(row.detail)),
          row.text));
    }
  }
}

// Indexing can insert, so even a lookup may modify the table.
const std::string& EventClassText(std::uint16_t eventClass) { return eventClassStrings[eventClass]; }

const std::string& EventSubClassText(std::uint16_t eventClass, std::uint16_t subclass) {
  return eventSubClassStrings[EventSubClassKey(eventClass, subclass)];
}

const std::string& EventDetailText(std::uint16_t eventClass, std::uint16_t subclass, std::uint16_t detail) {
  return eventDetailStrings[EventDetailKey(eventClass, subclass, detail)];
}

}  // namespace VLKSDL_PRIVATE
