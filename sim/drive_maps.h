// Drive bitmaps as the controller structures carry them, and the lookups
// of a controller's drives that the structure builders share.
//
// Bit n (byte n / 8, bit n mod 8) of a map stands for drive number n. A
// structure carries up to three forms of one map: a 32-bit word for drives
// 0..31, a 16-byte map for drives 0..127 and, on controllers that support
// more than 128 drives, an extended map of (drive limit + 7) / 8 bytes
// placed behind the structure's fixed part, its offset held in a 16-bit
// field of the structure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/le_bytes.h"
#include "sim/topology.h"

namespace Sim::DriveMaps {

inline constexpr std::size_t kBigMapBytes = 16;
inline constexpr std::size_t kBigMapDrives = 128;
inline constexpr std::size_t kWordMapDrives = 32;

inline bool UsesExtendedMaps(const Controller& controller) {
  return controller.limits.maxPhysicalDrives > kBigMapDrives;
}

inline std::size_t ExtendedMapBytes(const Controller& controller) {
  return (static_cast<std::size_t>(controller.limits.maxPhysicalDrives) + 7) / 8;
}

// Where one map lies in a structure. kNone for a form the structure lacks;
// extendedOffsetField names the 16-bit field that holds the extended map's
// offset, extended the offset itself (0 until placed).
inline constexpr std::size_t kNone = static_cast<std::size_t>(-1);
struct Placement {
  std::size_t word = kNone;
  std::size_t big = kNone;
  std::size_t extendedOffsetField = kNone;
  std::size_t extended = 0;
};

inline void SetBit(std::vector<std::uint8_t>& data, std::size_t mapOffset, std::size_t bit) {
  data[mapOffset + bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
}

// Puts the extended map at offset, records the offset in the structure,
// and returns the offset just past the map.
// Kept out of line: g++ 12 at -O2 reports a false -Warray-bounds for the
// resize once it is inlined after the structure's fixed-size fill.
std::size_t PlaceExtended(std::vector<std::uint8_t>& data, Placement& placement, std::size_t offset,
                          std::size_t mapBytes);

// Marks drive number in every form of the map that reaches it.
inline void Mark(std::vector<std::uint8_t>& data, const Placement& placement, std::uint16_t number) {
  if (placement.word != kNone && number < kWordMapDrives) SetBit(data, placement.word, number);
  if (placement.big != kNone && number < kBigMapDrives) SetBit(data, placement.big, number);
  if (placement.extended != 0) SetBit(data, placement.extended, number);
}

// The drive of that number, or null. Drive numbers are unique in a
// controller (the loader refuses two alike), and a drive mostly stands at
// the place in the list its number gives, so that place is looked at first:
// a request to a drive then costs the same however many drives there are.
inline const PhysicalDrive* FindDrive(const Controller& controller, std::uint16_t number) {
  const std::vector<PhysicalDrive>& drives = controller.physicalDrives;
  if (number < drives.size() && drives[number].number == number) return &drives[number];
  for (const PhysicalDrive& drive : drives)
    if (drive.number == number) return &drive;
  return nullptr;
}

inline PhysicalDrive* FindDrive(Controller& controller, std::uint16_t number) {
  return const_cast<PhysicalDrive*>(FindDrive(static_cast<const Controller&>(controller), number));
}

// Whether text is place as DriveLocation::Text writes it ("1I:1:3"), read
// in place; then DriveLocation::Parse reads text as place. Another form of
// the same place ("1I:01:3") is not.
inline bool IsTextOf(const DriveLocation& place, std::string_view text) {
  const std::string& port = place.port;
  if (port.empty() || port.find(':') != std::string::npos || place.box > 0xFFFF || place.bay > 0xFFFF) return false;
  if (text.size() <= port.size() || text.compare(0, port.size(), port) != 0) return false;
  std::size_t at = port.size();
  for (const std::uint32_t field : {place.box, place.bay}) {
    if (at == text.size() || text[at] != ':') return false;
    ++at;
    char digits[10];
    std::size_t count = 0;
    std::uint32_t rest = field;
    do {
      digits[count++] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    if (text.size() - at < count) return false;
    while (count != 0)
      if (text[at++] != digits[--count]) return false;
  }
  return at == text.size();
}

// The location is read once and compared by its fields: this runs for every
// member of every array on each logical-drive request. Locations are unique
// in a controller (the loader refuses two drives at one), so the search may
// start anywhere: it starts at hint and goes round, and hint is left just
// past the drive found. An array lists its members mostly in the order of
// the controller's drives, so walking its list with one hint finds each
// member in a step or two instead of a walk through all drives.
inline const PhysicalDrive* FindDriveAt(const Controller& controller, const std::string& location,
                                        std::size_t& hint) {
  const std::vector<PhysicalDrive>& drives = controller.physicalDrives;
  const std::size_t count = drives.size();
  std::size_t index = hint < count ? hint : 0;
  // Mostly the drive at the hint, its location written as Text writes it:
  // that is the drive the search below would find there first.
  if (index < count && IsTextOf(drives[index].location, location)) {
    hint = index + 1;
    return &drives[index];
  }
  DriveLocation wanted;
  if (!DriveLocation::Parse(location, wanted)) return nullptr;
  for (std::size_t step = 0; step < count; ++step) {
    const PhysicalDrive& drive = drives[index];
    if (drive.location.box == wanted.box && drive.location.bay == wanted.bay && drive.location.port == wanted.port) {
      hint = index + 1;
      return &drive;
    }
    if (++index == count) index = 0;
  }
  return nullptr;
}

inline const PhysicalDrive* FindDriveAt(const Controller& controller, const std::string& location) {
  std::size_t hint = 0;
  return FindDriveAt(controller, location, hint);
}

// A data drive or a spare of any of the controller's arrays.
inline bool InAnyArray(const Controller& controller, const PhysicalDrive& drive) {
  for (const Array& array : controller.arrays) {
    std::size_t hint = 0;
    for (const auto* list : {&array.dataDrives, &array.spares})
      for (const std::string& location : *list)
        if (FindDriveAt(controller, location, hint) == &drive) return true;
  }
  return false;
}

}  // namespace Sim::DriveMaps
