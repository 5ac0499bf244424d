/*
 * Turns the stored text of one attribute into the text shown to the user. The attribute's name is
 * resolved to a Rule when an AttributeFormat is constructed, and Format then only switches on that
 * rule, so one object can format many values without another name lookup. The free
 * FormatAttributeValue functions build a temporary object per call. Size rules hand over to the
 * size_format functions, and names without a rule end in the string mapper. The only state kept
 * between calls is constant data built on first use.
 */
#include "cli/strings/attribute_value_format.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include "cli/strings/message_ids.h"
#include "cli/strings/size_format.h"
#include "common/string_utils.h"
#include "core/attributes/diagnosticmod_logical_drive.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_disk_extent.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_mirror_group.h"
#include "core/attributes/storagemod_non_corvex_physical_drive.h"
#include "core/attributes/storagemod_parity_group.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Msg = Cli::Strings;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace DiagLD = Interface::DiagnosticMod::LogicalDrive;

// Fewer free blocks than this (15 MB) show as none.
constexpr double kSmallestFreeSpaceMB = 15.0;

// Stored in AttributeFormat as an unsigned char, which keeps this enum out of the header, so its
// values have to stay within 0 to 255. kMapped has no row in the table below: it is the answer for
// a name that is not listed.
enum class Rule {
  kUnchanged,
  kOneBased,
  kBlocks,
  kFreeSpace,
  kTotalBlocks,
  kDelay,
  kCacheSize,
  kPercent0,
  kPercent2,
  kMapped,
};

struct NameRule {
  const char* name;
  Rule rule;
};

Rule RuleFor(std::string_view name) {
  static const NameRule kRules[] = {
      {LD::ATTR_NAME_SECTORS, Rule::kUnchanged},
      {LD::ATTR_NAME_DRIVE_NUMBER, Rule::kOneBased},
      {Interface::StorageMod::DriveCage::ATTR_NAME_BUS, Rule::kOneBased},
      {AC::ATTR_NAME_HBA_PORT, Rule::kOneBased},
      {Interface::StorageMod::ParityGroup::ATTR_NAME_PARITY_GROUP_NUMBER, Rule::kOneBased},
      {Interface::StorageMod::MirrorGroup::ATTR_NAME_MIRROR_GROUP_NUMBER, Rule::kOneBased},
      {LD::ATTR_NAME_USEABLE_BLOCKS, Rule::kBlocks},
      {LD::ATTR_NAME_STRIPE_SIZE, Rule::kBlocks},
      {Interface::StorageMod::DiskExtent::ATTR_NAME_DISK_EXTENT_SIZE, Rule::kBlocks},
      {Interface::StorageMod::Array::ATTR_NAME_FREE_BLOCKS, Rule::kFreeSpace},
      {PD::ATTR_NAME_TOTAL_BLOCKS, Rule::kTotalBlocks},
      {AC::ATTR_NAME_MNP_DELAY, Rule::kDelay},
      {AC::ATTR_NAME_CACHE_SIZE_READ, Rule::kCacheSize},
      {AC::ATTR_NAME_CACHE_SIZE_WRITE, Rule::kCacheSize},
      {AC::ATTR_NAME_CONTROLLER_MEMORY_SIZE, Rule::kCacheSize},
      {AC::ATTR_NAME_CACHE_SIZE_TOTAL, Rule::kCacheSize},
      {AC::ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC, Rule::kCacheSize},
      {AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, Rule::kCacheSize},
      {PD::ATTR_NAME_ERASE_PERCENT_COMPLETE, Rule::kPercent0},
      {LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, Rule::kPercent0},
      {LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE, Rule::kPercent0},
      {LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED, Rule::kPercent2},
      {LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, Rule::kPercent2},
      {DiagLD::ATTR_NAME_READ_CACHE_HIT_RATE, Rule::kPercent0},
      {DiagLD::ATTR_NAME_WRITE_CACHE_HIT_RATE, Rule::kPercent0},
  };
  // Every value shown asks for its rule, so the names are hashed once.
  static const std::unordered_map<std::string_view, Rule> kByName = [] {
    // The keys are views of the attribute name constants, not copies, so a row added to kRules
    // needs a name whose text lives as long as the program.
    std::unordered_map<std::string_view, Rule> byName;
    // emplace keeps an existing key, so if two constants spell the same name, the earlier row
    // decides the rule.
    for (const NameRule& rule : kRules) byName.emplace(rule.name, rule.rule);
    return byName;
  }();
  const auto found = kByName.find(name);
  return found == kByName.end() ? Rule::kMapped : found->second;
}

// These are the types whose total block count is shown as a capacity; for other types Format
// returns the count as it is stored.
bool IsPhysicalDriveType(const std::string& type) {
  return type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE || type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN ||
         type == Interface::StorageMod::NonCorvexPhysicalDrive::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE;
}

// An array's free space in whole MB (a fraction above .49 rounds up), with
// the mapped MB unit; other devices get the best-fit text.
std::string FormatFreeSpace(const std::string& value, const std::string& deviceType,
                            const QMKWDCOMMON::StringMapper& mapper) {
  static const std::string kNoBlocks = "0";
  // 30720 blocks are exactly 15.0 MB and are kept, while 30719 fall just below and show as zero.
  // Text without a number reads as 0 and so takes the same path.
  const bool tooSmall = std::strtod(value.c_str(), nullptr) * 512.0 / 1024.0 / 1024.0 < kSmallestFreeSpaceMB;
  const std::string& blocks = tooSmall ? kNoBlocks : value;
  if (deviceType != Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY) {
    return FormatBlocksText(blocks, SIZE_MODE_PLAIN);
  }
  // unit is passed by reference: it asks for MB here, and would receive the chosen unit only for a
  // best-fit target or the nominal mode.
  int unit = SIZE_UNIT_MB;
  double mb = ConvertBlocksText(blocks, unit, SIZE_MODE_PLAIN);
  // Adding a whole 1.0 works because the cast below truncates: 31724 blocks are 15.4902 MB, become
  // 16.4902 and print as 16, while 31723 blocks (15.4897 MB) print as 15.
  if (mb - std::trunc(mb) > 0.49) mb += 1.0;
  // 64 bits hold any count of MB of a 64-bit block count; a 32-bit "%d"
  // would overflow above 2^31 MB and print a wrong (even negative) size.
  return std::to_string(static_cast<std::uint64_t>(mb)) + " " + mapper.Lookup(Msg::STR_MB);
}

}  // namespace

// The name is needed only during this call; no view of it is kept.
AttributeFormat::AttributeFormat(std::string_view attributeName)
    : m_rule(static_cast<unsigned char>(RuleFor(attributeName))) {}

// Has to name exactly the rules whose case in Format reads deviceType. A new rule that uses the
// type must be added here too, or callers would take its text to be the same for every device.
bool AttributeFormat::DependsOnDeviceType() const {
  const Rule rule = static_cast<Rule>(m_rule);
  return rule == Rule::kFreeSpace || rule == Rule::kTotalBlocks;
}

// Dereferences the global mapper, which is itself set up by a static initialiser in another source
// file, so this overload is not for use before main.
std::string AttributeFormat::Format(const std::string& value, const std::string& deviceType) const {
  return Format(value, deviceType, *defaultStringMapper);
}

std::string AttributeFormat::Format(const std::string& value, const std::string& deviceType,
                                    const QMKWDCOMMON::StringMapper& mapper) const {
  // There is no default label, so a compiler that checks enum switches can point out a rule
  // without a case.
  switch (static_cast<Rule>(m_rule)) {
    case Rule::kUnchanged:
      // Bypasses the mapper, so the number stays as it is even if the string table has an entry
      // with the same text as its key.
      return value;
    case Rule::kOneBased:
      return FormatOneBasedNumber(value);
    case Rule::kBlocks:
      // Best fit in 1024-based units: "1024" blocks read "512 KB".
      return FormatBlocksText(value, SIZE_MODE_PLAIN);
    case Rule::kFreeSpace:
      return FormatFreeSpace(value, deviceType, mapper);
    case Rule::kTotalBlocks:
      // For a physical drive "286749488" gives "146 GB" from the table of common capacities.
      return IsPhysicalDriveType(deviceType) ? FormatBlocksText(value, SIZE_MODE_NOMINAL) : value;
    case Rule::kDelay:
      // Only the exact text "0" counts as disabled; the comparison is on text, not on the number.
      return value == "0" ? mapper.Lookup(Msg::STR_DISABLED) : value + " " + mapper.Lookup(Msg::STR_UNITS_MINUTES);
    case Rule::kCacheSize:
      // Read with strtod and saturated, unlike kBlocks, which reads integer digits and wraps: a
      // negative text gives 0 blocks here. "1048576" reads "512 MB".
      return FormatSizeText(value, SIZE_UNIT_BLOCKS, SIZE_MODE_PLAIN);
    case Rule::kPercent0:
      return FormatPercent(value, 0);
    case Rule::kPercent2:
      return FormatPercent(value, 2);
    case Rule::kMapped:
      break;
  }
  // CLIStringMapper returns the value itself when its table has no entry for it.
  return mapper.Lookup(value);
}

std::string FormatOneBasedNumber(const std::string& value) {
  // Accumulated, negated and incremented in 32 bits, printed unsigned.
  const std::uint32_t number = Common::StringToNumber<std::uint32_t>(value);
  return std::to_string(static_cast<std::uint32_t>(number + 1u));
}

// The printing rounds rather than truncates, so "99.6" with 0 decimals already reads "100%".
std::string FormatPercent(const std::string& value, int decimals) {
  const float number = static_cast<float>(std::strtod(value.c_str(), nullptr));
  // The largest finite float has 39 digits before the point, so the 0 or 2 decimals used here fit
  // easily; snprintf would cut a longer text short, not overrun the buffer.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(number));
  return std::string(buffer) + "%";
}

std::string FormatAttributeValue(const std::string& attributeName, const std::string& value,
                                 const std::string& deviceType) {
  return AttributeFormat(attributeName).Format(value, deviceType);
}

// mapper is dereferenced without a check and has to hold an object, even for rules that never look
// up a text.
std::string FormatAttributeValue(const std::string& attributeName, const std::string& value,
                                 const std::string& deviceType,
                                 const Common::shared_ptr<QMKWDCOMMON::StringMapper>& mapper) {
  return AttributeFormat(attributeName).Format(value, deviceType, *mapper);
}
