// The questions the command line asks of an operation's capability tree:
// which offered value a typed word stands for, whether a drive or a value
// is offered, and whether a number fits a nested range.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/facade/mfacade.h"
#include "cli/strings/size_format.h"
#include "cli/words/cli_error.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/capability.h"
#include "core/capability_finder.h"
#include "core/device_operation.h"

namespace {

namespace Cap = Interface::NIMBMod::Capability;

// Handles are passed around possibly empty: the lookup helpers below that take a node to search in
// return an empty handle for an empty one, so lookups can be chained and checked once at the end.
typedef Common::shared_ptr<Core::Capability> CapabilityHandle;

// Attribute names as they stand in the tree, matched by exact text; a changed letter makes the
// lookups that use the name find nothing.
const char kUseableBlocks[] = "ATTR_NAME_USEABLE_BLOCKS";
const char kCacheRatioReadPercent[] = "ATTR_NAME_CACHE_RATIO_READ_PERCENT";
const char kCacheRatioIncrement[] = "ATTR_NAME_CACHE_RATIO_INCREMENT";
const char kUniqueId[] = "ATTR_NAME_UNIQUE_ID";
const char kRaid[] = "ATTR_NAME_RAID";
const char kStripeSize[] = "ATTR_NAME_STRIPE_SIZE";
const char kSectors[] = "ATTR_NAME_SECTORS";

// 2^32 blocks: the largest partition a master boot record can address, in
// megabytes (`ConvertBlockCount` of 2^32 blocks to unit code 3).
const double kMaxMbrMegabytes = 2097152.0;

// True for a class that describes its values by bounds rather than by listing them, and only if it
// is the class of attributeName. The node must not be empty, since it is dereferenced unchecked.
bool IsOpenRange(const CapabilityHandle& node, const char* attributeName) {
  return node->GetValueFor(Cap::ATTR_NAME_INSTANCE_RANGE) == Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN &&
         node->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME) == attributeName;
}

// Empty both for an empty node and for one without children, which lets callers descend level by
// level without testing each step.
CapabilityHandle FirstChild(const CapabilityHandle& node) {
  if (!node || node->Begin() == node->End()) return CapabilityHandle();
  return *node->Begin();
}

// Looks at direct children only, and the first match in tree order wins. HasAttribute is asked
// first, so that a search for an empty value does not match a child that lacks the attribute
// altogether.
CapabilityHandle FirstChildWith(const CapabilityHandle& node, const std::string& name, const std::string& value) {
  if (!node) return CapabilityHandle();
  for (Core::Capability::Iterator it = node->Begin(); it != node->End(); ++it) {
    if ((*it)->HasAttribute(name) && (*it)->GetValueFor(name) == value) return *it;
  }
  return CapabilityHandle();
}

// A parameter class is recognised by the attribute name it states, not by its position. Only the
// level right under root is searched, so nested classes need a descent of their own.
CapabilityHandle FindClass(const CapabilityHandle& root, const std::string& attributeName) {
  return FirstChildWith(root, Cap::ATTR_NAME_ATTRIBUTE_NAME, attributeName);
}

// The tree states sizes in blocks while sizes are typed in megabytes; both bounds go through here
// so that the comparison is made in one unit.
double Megabytes(const std::string& blocksText) {
  int unit = SIZE_UNIT_MB;
  return ConvertBlocksText(blocksText, unit, SIZE_MODE_PLAIN);
}

// Decides whether a typed size fits the range of sizeClass. The words default, max and min pass
// whatever the bounds are, while maxmbr counts as a number and is refused when the maximum lies
// below 2097152 megabytes.
bool AcceptsSize(const CapabilityHandle& sizeClass, const std::string& value) {
  const double minimum = Megabytes(sizeClass->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE));
  const double maximum = Megabytes(sizeClass->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE));
  double requested = 0.0;
  if (value == "maxmbr") {
    requested = kMaxMbrMegabytes;
  } else if (value != "default") {
    // A size is a whole number of megabytes, digits only, where a reading
    // of the leading floating-point number would take "size=1e3" as 1000
    // megabytes and the creation, which reads the whole number before the
    // "e", would then ask for 1 megabyte. A number too large for 64 bits
    // is refused rather than read short.
    std::uint64_t megabytes = 0;
    // The words max and min are not numbers either, so they are let through here before the range
    // is compared; other text, such as "10GB", is refused.
    if (!TryParseUInt64(value, megabytes)) return value == "max" || value == "min";
    requested = static_cast<double>(megabytes);
  }
  // The minimum is rounded to the nearest megabyte and the maximum is cut down, so a whole number
  // above the true maximum never passes. Bounds of 16.6 and 1000.9 become 17 and 1000: 1000 is
  // accepted, 1001 is not.
  const double lowest = static_cast<double>(static_cast<std::uint64_t>(minimum + 0.5));
  const double highest = static_cast<double>(static_cast<std::uint64_t>(maximum));
  if (highest >= requested && requested >= lowest) return true;
  // The word default arrives here with a request of 0, which normally misses the range; a number
  // or maxmbr outside the range ends as false.
  return value == "default" || value == "max" || value == "min";
}

// Accepts "read/write" percentages that add up to 100 and whose read part is a multiple of the
// increment. With an increment of 10, "30/70" passes, "25/75" fails because 25 leaves 5, and
// "30/60" fails on the sum.
bool AcceptsCacheRatio(const CapabilityHandle& ratioClass, const std::string& value) {
  if (value == "default") return true;
  const std::string::size_type slash = value.find('/');
  // Without a slash the one number serves as both halves: "50" is taken as 50/50 and passes the
  // sum, "25" adds up to 50 and does not.
  const std::string readText = slash == std::string::npos ? value : value.substr(0, slash);
  const std::string writeText = slash == std::string::npos ? value : value.substr(slash + 1);
  const double read = std::strtod(readText.c_str(), nullptr);
  const double write = std::strtod(writeText.c_str(), nullptr);
  // The test for an increment above 0 must stay ahead of the remainder in the condition below, or
  // an increment of 0 would divide by zero.
  const long long increment =
      static_cast<long long>(std::strtod(ratioClass->GetValueFor(kCacheRatioIncrement).c_str(), nullptr));
  // Without an increment no ratio can be checked against it: only the
  // keywords pass.
  if (increment > 0 && read + write == 100.0 && read >= 0.0 && read <= 100.0 && write >= 0.0 &&
      write <= 100.0 && static_cast<long long>(read) % increment == 0)
    return true;
  // The word max reads as 0 and 0 above and so fails the sum; it is accepted here, whatever the
  // increment.
  return value == "max";
}

// A bound of a nested range: leading blanks and an optional sign allowed,
// absent or unreadable reads as 0.
long long ReadBound(const CapabilityHandle& node, const char* name) {
  return std::strtoll(node->GetValueFor(name).c_str(), nullptr, 10);
}

}  // namespace

// Turns a typed word into the instance that stands for it, or an empty handle when the word is not
// offered. Open ranges of sizes and cache ratios are checked by their bounds, everything else
// against the listed instances.
CapabilityHandle CMFacade::FindCapabilityInstanceForValue(const CapabilityHandle& capabilityClass,
                                                          const std::string& attributeName,
                                                          const std::string& value) {
  if (!capabilityClass) return CapabilityHandle();
  // For an open range the result is the class's first child, whatever number was typed: it shows
  // that the value is accepted but need not carry it. A class without children gives an empty
  // handle even for an accepted value.
  if (IsOpenRange(capabilityClass, kUseableBlocks))
    return AcceptsSize(capabilityClass, value) ? FirstChild(capabilityClass) : CapabilityHandle();
  if (IsOpenRange(capabilityClass, kCacheRatioReadPercent))
    return AcceptsCacheRatio(capabilityClass, value) ? FirstChild(capabilityClass) : CapabilityHandle();
  // The three tests are made per instance, so the earliest instance that meets one of them wins.
  // The words default and current go by the marks on an instance, not by its value.
  for (Core::Capability::Iterator it = capabilityClass->Begin(); it != capabilityClass->End(); ++it) {
    const CapabilityHandle& instance = *it;
    if (instance->HasAttribute(attributeName) && instance->GetValueFor(attributeName) == value) return instance;
    if (value == "default" && instance->HasAttribute(Cap::ATTR_NAME_DEFAULT_VALUE) &&
        instance->GetValueFor(Cap::ATTR_NAME_DEFAULT_VALUE) == Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE)
      return instance;
    if (value == "current" && instance->HasAttribute(Cap::ATTR_NAME_CURRENT_VALUE) &&
        instance->GetValueFor(Cap::ATTR_NAME_CURRENT_VALUE) == Cap::ATTR_VALUE_CURRENT_VALUE_TRUE)
      return instance;
  }
  return CapabilityHandle();
}

// Searches the instances of the first parameter class, then the classes nested in each, for a
// child with this unique id. Other classes directly under the root are not searched, so the answer
// depends on the order of the tree.
bool CMFacade::IsCapabilityInstanceAvailable(const Common::shared_ptr<Core::Device>& device,
                                             const Common::shared_ptr<Core::DeviceOperation>& operation,
                                             const std::string& uniqueId) {
  if (!operation) return false;
  const CapabilityHandle first = FirstChild(operation->pCapabilities(device));
  if (!first) return false;
  for (Core::Capability::Iterator instance = first->Begin(); instance != first->End(); ++instance) {
    for (Core::Capability::Iterator nested = (*instance)->Begin(); nested != (*instance)->End(); ++nested) {
      if (FirstChildWith(*nested, kUniqueId, uniqueId)) return true;
    }
  }
  return false;
}

// Compares literally with the listed instances: unlike FindCapabilityInstanceForValue it resolves
// no default or current and checks no open range. A missing tree or class gives false through the
// helpers.
bool CMFacade::IsParameterValueOffered(const Common::shared_ptr<Core::Device>& device,
                                       const Common::shared_ptr<Core::DeviceOperation>& operation,
                                       const std::string& attributeName, const std::string& value) {
  if (!operation) return false;
  return static_cast<bool>(FirstChildWith(FindClass(operation->pCapabilities(device), attributeName),
                                          attributeName, value));
}

// When false is returned, value is left as the caller passed it.
bool CMFacade::GetCapabilityAttributeValue(const Common::shared_ptr<Core::Device>& device,
                                           const Common::shared_ptr<Core::DeviceOperation>& operation,
                                           const std::string& attributeName, std::string& value) {
  if (!operation) return false;
  const CapabilityHandle root = operation->pCapabilities(device);
  if (!root) return false;
  bool found = false;
  if (root->HasAttribute(attributeName)) {
    value = root->GetValueFor(attributeName);
    found = true;
  }
  // Read after the root on purpose of precedence: where both exist, the value from the parameter
  // class replaces the root's.
  const CapabilityHandle parameter = FindClass(root, attributeName);
  if (parameter) {
    value = parameter->GetValueFor(attributeName);
    found = true;
  }
  return found;
}

// True means the caller may go on, false that the options were printed. It is also true when the
// operation or the range cannot be found, in which case value was not checked at all. An empty
// value is filled in with the range's minimum.
bool CMFacade::PrintRangeOptions(const Common::shared_ptr<Core::Device>& device, const std::string& operationName,
                                 const std::string& attributeName, std::string& value,
                                 const std::string& parameterWord, const std::string& outerAttributeName,
                                 const std::string& outerValue) {
  if (!device || !device->HasOperation(operationName)) return true;
  const Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(operationName);
  if (!operation) return true;
  const CapabilityHandle outer = FindClass(operation->pCapabilities(device), outerAttributeName);
  if (!outer) return true;
  CapabilityHandle range;
  for (Core::Capability::Iterator instance = outer->Begin(); instance != outer->End() && !range; ++instance) {
    if (!(*instance)->HasAttribute(outerAttributeName) || (*instance)->GetValueFor(outerAttributeName) != outerValue)
      continue;
    for (Core::Capability::Iterator nested = (*instance)->Begin(); nested != (*instance)->End(); ++nested) {
      bool carries = false;
      // The nested class is recognised by a child that carries the attribute, not by the name the
      // class states, so a class without children is passed over.
      for (Core::Capability::Iterator it = (*nested)->Begin(); it != (*nested)->End() && !carries; ++it)
        carries = (*it)->HasAttribute(attributeName);
      if (carries) {
        range = *nested;
        break;
      }
    }
  }
  if (!range) return true;
  if (value.empty()) {
    value = range->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE);
    return true;
  }
  std::string message = value == "?" ? parameterWord + "\nAvailable options are:"
                                      : "Invalid parameters. " + parameterWord + "\nAvailable options are:";
  if (range->HasAttribute(Cap::ATTR_NAME_MINIMUM_VALUE))
    message += "\n   min: " + range->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE);
  if (range->HasAttribute(Cap::ATTR_NAME_MAXIMUM_VALUE))
    message += "\n   max: " + range->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE);
  // Compared in full width: a number past 32 bits is not read as a small
  // one, and one past 64 bits is refused.
  std::uint64_t number = 0;
  // A "?" does not parse as a number and therefore falls through to the printing below, as does
  // other text that is not a number.
  if (TryParseUInt64(value, number)) {
    const long long minimum = ReadBound(range, Cap::ATTR_NAME_MINIMUM_VALUE);
    const long long maximum = ReadBound(range, Cap::ATTR_NAME_MAXIMUM_VALUE);
    // A minimum of 0 or less is settled before the cast, since -1 as an unsigned 64-bit number
    // would be 18446744073709551615 and refuse nearly everything. A negative maximum admits
    // nothing. With bounds 0 and 100, 100 passes and 500 is reported.
    const bool aboveMinimum = minimum <= 0 || number >= static_cast<std::uint64_t>(minimum);
    const bool belowMaximum = maximum >= 0 && number <= static_cast<std::uint64_t>(maximum);
    if (aboveMinimum && belowMaximum) return true;
  }
  m_printer.PrintLine(message);
  // The options asked for are an answer (exit 0). A value out of range or
  // not a number also sets error code 1: left at 0, "retrycnt=500" would
  // end with exit 0 and a script would read the setting as made.
  if (value != "?" && CError::GetErrorCode() == 0) CError::SetErrorCode(1);
  return false;
}

// Descends through RAID level, stripe size and sectors to the size class; each choice narrows the
// next level. The bounds are returned as the tree's own text, not converted to megabytes, and both
// outputs stay untouched on false.
bool CMFacade::GetLogicalDriveSizeRange(const Common::shared_ptr<Core::Device>& device,
                                        const Common::shared_ptr<Core::DeviceOperation>& operation,
                                        const std::string& raidLevel, const std::string& stripeSize,
                                        const std::string& sectors, std::string& minimum, std::string& maximum) {
  if (!operation) return false;
  const CapabilityHandle root = operation->pCapabilities(device);
  if (!root) return false;
  const CapabilityHandle raid = FirstChildWith(FindClass(root, kRaid), kRaid, raidLevel);
  const CapabilityHandle stripeClass = FirstChild(raid);
  // Only the first class under the RAID level is considered, so its name is checked before its
  // children are read as stripe sizes.
  if (!stripeClass || stripeClass->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME) != kStripeSize) return false;
  const CapabilityHandle stripe = FirstChildWith(stripeClass, kStripeSize, stripeSize);
  // A stripe size that was not found gives an empty handle here, which passes through the next two
  // lookups and is caught by the test on sizeClass.
  const CapabilityHandle sector = FirstChildWith(FirstChild(stripe), kSectors, sectors);
  const CapabilityHandle sizeClass = FirstChild(sector);
  if (!sizeClass || sizeClass->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME) != kUseableBlocks) return false;
  maximum = sizeClass->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE);
  minimum = sizeClass->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE);
  return true;
}
