#include "cli/facade/value_helpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "cli/words/command_words.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;

std::string AddToNumberText(const std::string& text, double step) {
  double value = std::strtod(text.c_str(), nullptr) + step;
  // Out of the range of the result (or no number at all): the nearest end;
  // "1e40" converted to int unclamped is undefined and gives any number.
  if (std::isnan(value)) value = 0;
  value = std::trunc(value);
  if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) value = std::numeric_limits<int>::min();
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%d", static_cast<int>(value));
  return buffer;
}

// n - k, or 0 when there are fewer than k. Taken modulo 2^64, a RAID 6
// logical drive whose array reads one data drive (the others not found)
// would be (1 - 2) x s: "show" of it with a 64 KB strip would print
// "Full Stripe Size: 9223372036854775744 KB"; it prints 0 KB.
std::uint64_t Less(std::uint64_t n, std::uint64_t k) { return n > k ? n - k : 0; }

}  // namespace

std::string IncrementNumberString(const std::string& text) { return AddToNumberText(text, 1); }
std::string DecrementNumberString(const std::string& text) { return AddToNumberText(text, -1); }

std::string DoubleToString(double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof(buffer), "%f", value);
  return buffer;
}

std::string TruncateAtAsterisk(const std::string& text) { return text.substr(0, text.find('*')); }

// CMFacade::IsAllBlanks: the facade's operation uses nothing of the facade.
// It also serves the encryption commands' ContainsOnlySpaces (a space only;
// a tab is no blank here).
bool IsAllBlanks(const std::string& text) {
  return !text.empty() && text.find_first_not_of(' ') == std::string::npos;
}

// CMFacade::ContainsNonAsciiChar
bool ContainsNonAsciiChar(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return true;
  }
  return false;
}

// CMFacade::CheckSameDriveInterface
bool CheckSameDriveInterface(const Common::shared_ptr<Core::Device>& a, const Common::shared_ptr<Core::Device>& b) {
  namespace PD = Interface::StorageMod::PhysicalDrive;
  if (!a || !b || !a->HasAttribute(PD::ATTR_NAME_INTERFACE) || !b->HasAttribute(PD::ATTR_NAME_INTERFACE)) return false;
  return a->GetValueFor(PD::ATTR_NAME_INTERFACE) == b->GetValueFor(PD::ATTR_NAME_INTERFACE);
}

// CMFacade::AnyCapabilityInstanceHasAttribute
bool AnyCapabilityInstanceHasAttribute(const Common::shared_ptr<Core::Capability>& capability,
                                       const std::string& attribute, const std::string& text) {
  if (!capability) return false;
  for (Core::Capability::Iterator it = capability->Begin(); it != capability->End(); ++it) {
    if (*it && (*it)->HasAttributeAndIs(attribute, text)) return true;
  }
  return false;
}

std::string ComputeRaidCapacity(const std::string& raidLevel, std::uint64_t& capacity, std::uint64_t driveSize,
                                std::uint32_t driveCount, std::uint32_t parityGroups) {
  const std::uint64_t n = driveCount;
  const std::uint64_t g = parityGroups;
  if (raidLevel == LD::ATTR_VALUE_RAID_1 || raidLevel == LD::ATTR_VALUE_RAID_10) {
    capacity = driveSize * (n / 2);
  } else if (raidLevel == LD::ATTR_VALUE_RAID_5) {
    capacity = driveSize * Less(n, 1);
  } else if (raidLevel == LD::ATTR_VALUE_RAID_6) {
    capacity = driveSize * Less(n, 2);
  } else if (raidLevel == LD::ATTR_VALUE_RAID_50) {
    if (g != 0) capacity = driveSize * (Less(n, g) / g);
  } else if (raidLevel == LD::ATTR_VALUE_RAID_60) {
    if (g != 0) capacity = driveSize * (Less(n, 2 * g) / g);
  } else if (raidLevel == LD::ATTR_VALUE_RAID_0) {
    capacity = driveSize * n;
  } else if (raidLevel == LD::ATTR_VALUE_RAID_1VOZ || raidLevel == LD::ATTR_VALUE_RAID_10VOZ) {
    capacity = driveSize * (n / 3);
  }
  return std::to_string(capacity / 2);
}

// CMFacade::MarkCurrentCacheRatio
void MarkCurrentCacheRatio(std::string& listing, const Common::shared_ptr<Core::Device>& controller) {
  namespace AC = Interface::StorageMod::ArrayController;
  if (!controller || !controller->HasAttribute(AC::ATTR_NAME_CACHE_RATIO)) return;
  const std::string value = controller->GetValueFor(AC::ATTR_NAME_CACHE_RATIO);
  const size_t cut = std::string(AC::ATTR_NAME_CACHE_RATIO).size() + 2;
  // A value shorter than the cut would throw out of substr and end the tool.
  std::string ratio = value.size() > cut ? value.substr(cut) : "";
  ReplaceAll(ratio, "_", "% read / ");
  ratio += "% write";
  const std::string mark = " (current value)";
  // A listing without the anchor is left as it is: npos plus the anchor's
  // length wraps to a place inside the text ("." to its very start), so
  // the mark would land in the middle of another line.
  const auto insertAfter = [&](const std::string& anchor, const std::string& insert) {
    const size_t at = listing.find(anchor);
    if (at != std::string::npos) listing.insert(at + anchor.size(), insert);
  };
  if (value == AC::ATTR_VALUE_CACHE_RATIO_0_100) {
    insertAfter("100% write", mark);
  } else if (value == AC::ATTR_VALUE_CACHE_RATIO_100_0) {
    insertAfter(" 0% write", mark);
  } else {
    insertAfter(".", "\n   .\n   " + ratio + " (current value)\n   .");
  }
}
