/*
 * Decides which of two devices, or of two positions in an id list, stands first. The position
 * predicates turn each index into a device through DeviceAt, which asks the device manager again
 * at each comparison, and then apply device tests such as DriveLocationLess. Attributes are read
 * as text and compared either as text or as numbers, depending on the key. Because a missing
 * attribute can give true both ways, these tests suit the exchange sorts of the header but must
 * not be handed to std::sort, which requires a strict weak order.
 */
#include "sal/views/device_sort_orders.h"

#include <cctype>
#include <cstdint>

#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kPort[] = "ATTR_NAME_PORT";
const char kBox[] = "ATTR_NAME_BOX";
const char kBay[] = "ATTR_NAME_BAY";

// Has and Text accept an empty handle, giving false and an empty text, so the tests below can be
// run on ids that no longer resolve.
bool Has(const SortDevice& device, const char* name) { return device && device->HasAttribute(name); }
std::string Text(const SortDevice& device, const char* name) { return device ? device->GetValueFor(name) : std::string(); }
int NumberOf(const SortDevice& device, const char* name) { return Common::StringToNumber(Text(device, name)); }
std::uint64_t BigNumberOf(const SortDevice& device, const char* name) {
  return Common::StringToNumber<std::uint64_t>(Text(device, name));
}

// The cast is needed because std::isdigit is undefined for negative char values.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Two different port texts.
bool PortBefore(const std::string& a, const std::string& b) {
  // Outside the two-character form the shorter text goes first and equal lengths compare as text:
  // "2I" stands before "10I", although plain text order would reverse them.
  if (a.size() != 2) return a.size() != b.size() ? a.size() < b.size() : a < b;
  if (b.size() != 2) return b.size() > 2;
  // Both texts have two characters from here on, and the second one decides first. Two digits
  // compare as text, while a digit against a letter puts the letter first: "1I" before "11".
  const bool aDigit = IsDigit(a[1]);
  const bool bDigit = IsDigit(b[1]);
  if (aDigit && bDigit) return a < b;
  if (aDigit) return false;
  if (bDigit) return true;
  // The letter outranks the leading number: "2I" stands before "1E".
  if (a[1] != b[1]) return a[1] != 'E';
  // Compared as signed bytes, so the order does not depend on whether the platform's char is
  // signed.
  return static_cast<signed char>(a[0]) < static_cast<signed char>(b[0]);
}

// Missing on either side: true.
bool TextLess(const SortDevice& a, const SortDevice& b, const char* name) {
  if (!Has(a, name) || !Has(b, name)) return true;
  return a->GetValueFor(name) < b->GetValueFor(name);
}

bool IsLogicalDrive(const SortDevice& device) {
  return Text(device, Interface::NIMBMod::Device::ATTR_NAME_TYPE) == "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
}

}  // namespace

bool SerialNumberSortPredicate(const SortDevice& a, const SortDevice& b) { return TextLess(a, b, "ATTR_NAME_SERIAL_NUMBER"); }

bool ArrayNumberLess(const SortDevice& a, const SortDevice& b) { return TextLess(a, b, "ATTR_NAME_ARRAY_NUMBER"); }

bool DriveLocationLess(const SortDevice& a, const SortDevice& b) {
  if (!Has(a, kPort) || !Has(b, kPort)) return true;
  const std::string portA = a->GetValueFor(kPort);
  const std::string portB = b->GetValueFor(kPort);
  // PortBefore expects two different texts, so equal ports must be sorted out here before box and
  // bay are consulted.
  if (portA != portB) return PortBefore(portA, portB);
  if (!a->HasAttribute(kBox) || !b->HasAttribute(kBox)) return true;
  // Compared as numbers, so box 2 stands before box 10.
  if (a->GetValueFor(kBox) != b->GetValueFor(kBox)) return NumberOf(a, kBox) < NumberOf(b, kBox);
  if (!a->HasAttribute(kBay) || !b->HasAttribute(kBay)) return true;
  return NumberOf(a, kBay) < NumberOf(b, kBay);
}

bool LogicalDriveLess(const SortDevice& a, const SortDevice& b) {
  if (!Has(a, "ATTR_NAME_DATA_OFFSET") || !Has(b, "ATTR_NAME_DATA_OFFSET")) return true;
  // Read as 64-bit numbers: offset 900 stands before 1000, which a text comparison would reverse.
  return BigNumberOf(a, "ATTR_NAME_DATA_OFFSET") < BigNumberOf(b, "ATTR_NAME_DATA_OFFSET");
}

SortDevice PositionOrder::DeviceAt(unsigned int index) const {
  // A position past the end gives an empty handle instead of reading outside the list.
  return index < m_ids.size() ? SALGlobals.m_deviceManager.GetDevice(m_ids[index]) : SortDevice();
}

bool PositionOrder::IdBefore(unsigned int first, unsigned int second) const {
  const std::string a = first < m_ids.size() ? m_ids[first] : std::string();
  const std::string b = second < m_ids.size() ? m_ids[second] : std::string();
  return a < b;
}

bool DriveOrderSortPredicate::operator()(unsigned int first, unsigned int second) const {
  const SortDevice a = DeviceAt(first);
  const SortDevice b = DeviceAt(second);
  const bool logicalA = IsLogicalDrive(a);
  const bool logicalB = IsLogicalDrive(b);
  // When just one of the two is a logical drive, it goes first whichever side it is on.
  if (logicalA != logicalB) return logicalA;
  if (logicalA) {
    // Both handles are set here, because IsLogicalDrive is false for an empty one.
    const SortDevice arrayA = a->HasParent() ? a->GetParent() : SortDevice();
    const SortDevice arrayB = b->HasParent() ? b->GetParent() : SortDevice();
    // Arrays are matched by unique id. Two logical drives without a parent both yield an empty
    // text, so they count as one array and are ordered by data offset.
    if (Text(arrayA, Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID) ==
        Text(arrayB, Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID)) {
      return LogicalDriveLess(a, b);
    }
    return ArrayNumberLess(arrayA, arrayB);
  }
  const bool dataA = Text(a, "ATTR_NAME_DRIVE_TYPE") == "ATTR_VALUE_DRIVE_TYPE_DATA";
  const bool dataB = Text(b, "ATTR_NAME_DRIVE_TYPE") == "ATTR_VALUE_DRIVE_TYPE_DATA";
  if (dataA != dataB) return dataA;
  return DriveLocationLess(a, b);
}

bool LocationSortPredicate::operator()(unsigned int first, unsigned int second) const {
  return DriveLocationLess(DeviceAt(first), DeviceAt(second));
}

bool ArrayNumberSortPredicate::operator()(unsigned int first, unsigned int second) const {
  return ArrayNumberLess(DeviceAt(first), DeviceAt(second));
}

bool SizeSortPredicate::operator()(unsigned int first, unsigned int second) const {
  const SortDevice a = DeviceAt(first);
  const SortDevice b = DeviceAt(second);
  // All four values must be present, as a size from partial data would mean nothing. The fallback
  // to ids gives a definite order, unlike the tests that answer true both ways.
  if (!Has(a, "ATTR_NAME_TOTAL_BLOCKS") || !Has(a, "ATTR_NAME_BLOCK_SIZE") || !Has(b, "ATTR_NAME_TOTAL_BLOCKS") ||
      !Has(b, "ATTR_NAME_BLOCK_SIZE")) {
    return IdBefore(first, second);
  }
  // Blocks alone would mislead when block sizes differ: 1000 blocks of 4096 bytes (4,096,000) are
  // larger than 7000 blocks of 512 (3,584,000).
  const std::uint64_t sizeA = BigNumberOf(a, "ATTR_NAME_TOTAL_BLOCKS") * BigNumberOf(a, "ATTR_NAME_BLOCK_SIZE");
  const std::uint64_t sizeB = BigNumberOf(b, "ATTR_NAME_TOTAL_BLOCKS") * BigNumberOf(b, "ATTR_NAME_BLOCK_SIZE");
  if (sizeA != sizeB) return sizeA < sizeB;
  return DriveLocationLess(a, b);
}

bool BaySortPredicate::operator()(unsigned int first, unsigned int second) const {
  const SortDevice a = DeviceAt(first);
  const SortDevice b = DeviceAt(second);
  if (!Has(a, kBay) || !Has(b, kBay)) return IdBefore(first, second);
  // Unsigned: a bay with a minus sign sorts after every other.
  return static_cast<std::uint32_t>(NumberOf(a, kBay)) < static_cast<std::uint32_t>(NumberOf(b, kBay));
}

}  // namespace VLKSAL_PRIVATE
