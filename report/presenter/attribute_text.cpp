#include "report/presenter/attribute_text.h"

#include <cstdio>
#include <cstdlib>

#include "common/name_lists.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "report/presenter/block_bytes.h"
#include "common/capacity_text.h"
#include "report/presenter/cyrn_presenter.h"
#include "report/presenter/device_references.h"
#include "report/presenter/size_time_text.h"
#include "report/presenter/value_words.h"

namespace VLKSDL_PRIVATE {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

// A device's block size when it does not name one.
constexpr std::uint64_t kDefaultBlockSize = 512;

const DeviceReference* AsDeviceReference(const Core::AttributeValue* value) {
  if (value == nullptr) return nullptr;
  const auto* holder = dynamic_cast<const Common::Any::Value<DeviceReference>*>(value->GetHolder());
  return holder != nullptr ? &holder->value() : nullptr;
}

}  // namespace

std::string FormatPercentText(const std::string& value, int decimals) {
  const float number = static_cast<float>(std::strtod(value.c_str(), nullptr));
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(number));
  return std::string(text) + "%";
}

std::string ToOneBasedNumberText(const std::string& value) {
  // Unsigned arithmetic: the largest number wraps to 0 instead of
  // overflowing a signed int.
  return std::to_string(static_cast<unsigned>(Common::StringToNumber(value)) + 1u);
}

std::string FormatSizedAttributeValue(const std::string& name, const std::string& value, const std::string& deviceType,
                                      std::uint64_t blockSize) {
  if (name == "ATTR_NAME_SECTORS") return value;
  if (Common::IsOneOf(name, {"ATTR_NAME_DRIVE_NUMBER", "ATTR_NAME_BUS", "ATTR_NAME_HBA_PORT"})) {
    return ToOneBasedNumberText(value);
  }
  // The block count and block size are the device's own 64-bit texts: 2^52
  // blocks of 4096 bytes would wrap to 0 and show a drive of 16 EiB as "0".
  // A count whose byte count does not fit 64 bits keeps its plain value.
  std::uint64_t bytes = 0;
  const bool sized = BlocksToBytes(Common::StringToNumber<std::uint64_t>(value), blockSize, bytes);
  if (Common::IsOneOf(name, {"ATTR_NAME_USEABLE_BLOCKS", "ATTR_NAME_STRIPE_SIZE", "ATTR_NAME_DISK_EXTENT_SIZE"})) {
    if (!sized) return value;
    int exponent = 0;
    const std::string number = FormatScaledSize(bytes, true, exponent, false, true);
    return number + BinaryUnitText(exponent);
  }
  if (name == "ATTR_NAME_FREE_BLOCKS") return sized ? FormatSizeText(bytes, true, true, true) : value;
  if (name == "ATTR_NAME_TOTAL_BLOCKS") {
    const bool drive =
        deviceType == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE || deviceType == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN;
    return drive && sized ? Common::FormatSizeTBGB(bytes) : value;
  }
  if (name == "ATTR_NAME_MNP_DELAY") return value == "0" ? std::string("Disabled") : value + " min";
  if (Common::IsOneOf(name, {"ATTR_NAME_CACHE_SIZE_READ", "ATTR_NAME_CACHE_SIZE_WRITE", "ATTR_NAME_CONTROLLER_MEMORY_SIZE",
                     "ATTR_NAME_CACHE_SIZE_TOTAL", "ATTR_NAME_CACHE_SIZE_TOTAL_BBBWC",
                     "ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC"})) {
    return sized ? FormatSizeText(bytes, true, false, false) : value;
  }
  if (Common::IsOneOf(name, {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "ATTR_NAME_EXPAND_PERCENT_COMPLETE",
                     "ATTR_NAME_REBUILD_PERCENT_COMPLETE", "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE"})) {
    return FormatPercentText(value, 0);
  }
  if (name == "ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED") return FormatPercentText(value, 2);
  return value;
}

std::string CYRNPresenter::FormatAttribute(const Core::AttributeValue& named,
                                           const Common::shared_ptr<Core::Device>& device) {
  const std::string name = NamedAttributeName(named);
  const Core::AttributeValue* inner = NamedAttributeValue(named);
  const std::string value = inner != nullptr ? inner->GetText() : std::string();
  const std::string table = FormatValue(name, value, std::string());
  if (table != value) return table;
  if (name == "ATTR_NAME_ROTATIONAL_SPEED") return value + " RPM";
  if (name == "ATTR_NAME_ASSOCIATION") {
    const DeviceReference* reference = AsDeviceReference(inner);
    const std::string referenced =
        GetReportDeviceNameById(reference != nullptr ? *reference : DeviceReference(), device);
    return referenced.empty() ? table : referenced;
  }
  const std::uint64_t blockSize =
      device->HasAttribute(PD::ATTR_NAME_BLOCK_SIZE)
          ? Common::StringToNumber<std::uint64_t>(device->GetValueFor(PD::ATTR_NAME_BLOCK_SIZE))
          : kDefaultBlockSize;
  const std::string sized = FormatSizedAttributeValue(
      name, value, device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE), blockSize);
  if (sized != value) return sized;
  return IdentifierToWords(StripValueNamePrefix(name, value), " ");
}

}  // namespace VLKSDL_PRIVATE
