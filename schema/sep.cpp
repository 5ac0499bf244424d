#include "schema/sep.h"

#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstring>

#include "common/convertible.h"
#include "common/down_cast.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_sep.h"
#include "core/typed_accept.h"
#include "schema/owning_controller.h"
#include "sysmod/device_address.h"

namespace Schema {

namespace {

namespace Names = Interface::StorageMod::SEP;

// The product fields (16 characters, blank-padded, as the inquiry data
// carries them) of the enclosure-processor models that support each
// feature, with the first firmware revision that does.
constexpr std::size_t kProductIdLength = 16;
constexpr const char kConfigurationModeModels[][kProductIdLength + 1] = {
    "Corvex EP 12G   ",
    "Corvex EP 12GX  ",
};
constexpr const char kZoningModels[][kProductIdLength + 1] = {
    "Corvex EP 12GX  ",
    "Corvex EP 24G   ",
    "Corvex EP 24GX  ",
};
constexpr float kConfigurationModeRevision = 2.0f;
constexpr float kZoningRevision = 3.1f;

template <std::size_t N>
constexpr bool AllFullLength(const char (&models)[N][kProductIdLength + 1]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (std::char_traits<char>::length(models[i]) != kProductIdLength) {
      return false;
    }
  }
  return true;
}
static_assert(AllFullLength(kConfigurationModeModels));
static_assert(AllFullLength(kZoningModels));

// The decimal number at the start of text after leading blanks ("3.10b"
// reads as 3.1, "1e1" as 10), with '.' as the decimal point whatever the
// process locale says; 0 when the text does not start with one.
double ReadRevision(const std::string& text) {
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) {
    ++begin;
  }
  if (begin < end && *begin == '+') ++begin;
  double value = 0.0;
  const std::from_chars_result read =
      std::from_chars(begin, end, value, std::chars_format::general);
  return read.ec == std::errc() ? value : 0.0;
}

template <std::size_t N>
bool Supports(const SEP& sep, const char (&models)[N][kProductIdLength + 1],
              float threshold) {
  if (!sep.HasAttribute(Names::ATTR_NAME_PRODUCT_ID) ||
      !sep.HasAttribute(Names::ATTR_NAME_FIRMWARE_REVISION)) {
    return false;
  }
  const std::string product = sep.GetValueFor(Names::ATTR_NAME_PRODUCT_ID);
  const float revision = static_cast<float>(
      ReadRevision(sep.GetValueFor(Names::ATTR_NAME_FIRMWARE_REVISION)));
  bool known = false;
  for (std::size_t i = 0; i < N && !known; ++i) {
    known = product == models[i];
  }
  return known && revision >= threshold;
}

std::uint16_t AddressNumberOf(const std::string& address) {
  return static_cast<std::uint16_t>(Core::SysMod::GetAddressNumber(address));
}

}  // namespace

SEP::SEP(const std::string& address)
    : ConcreteSCSIDevice(address), ConcreteCSMIDevice(address) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_SEP));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_DEVICE_NUMBER,
                               Common::ToString(unsigned{GetAddressNumber()})));
}

SEP::~SEP() = default;

std::uint16_t SEP::GetAddressNumber() const {
  return AddressNumberOf(ConcreteSCSIDevice::GetAddress());
}

bool SEP::IsEqual(Core::Device* other) {
  SEP* sep = Common::DownCast<SEP>(other);
  if (sep == nullptr) return false;
  return Core::SysMod::IsSameDeviceAddress(
      ConcreteSCSIDevice::GetAddress(), sep->ConcreteSCSIDevice::GetAddress());
}

void SEP::UpdateFrom(Common::shared_ptr<Core::Device> fresh) {
  const SEP* sep = dynamic_cast<const SEP*>(fresh.get());
  if (sep == nullptr || sep == this) return;
  static_cast<ConcreteSCSIDevice&>(*this) =
      static_cast<const ConcreteSCSIDevice&>(*sep);
  static_cast<ConcreteCSMIDevice&>(*this) =
      static_cast<const ConcreteCSMIDevice&>(*sep);
}

// An array controller numbers its SEPs, so the number tells them apart. A
// SEP that a host bus adapter reaches through CSMI has no device number in
// its address (every one would read 0), so its own SAS address, which is
// what tells two such SEPs apart (IsEqual), takes the number's place.
std::string SEP::MakeUniqueId() const {
  const std::string sasAddress =
      Core::SysMod::GetCSMISASAddressText21(ConcreteSCSIDevice::GetAddress());
  return OwningControllerId(GetParent()) + ",S:" +
         (sasAddress.empty() ? Common::ToString(unsigned{GetAddressNumber()})
                             : sasAddress);
}

Core::OperationReturn SEP::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorSEP>(*this, visitor);
}

const char* SEP::GetSEPTypeText(const std::uint8_t& kind) {
  switch (kind) {
    case 1:
      return Names::ATTR_VALUE_SEP_TYPE_DIRECT_SGPIO;
    case 2:
      return Names::ATTR_VALUE_SEP_TYPE_SGPIO_OVER_SMP;
    case 3:
      return Names::ATTR_VALUE_SEP_TYPE_SSP;
    case 4:
      return Names::ATTR_VALUE_SEP_TYPE_DIRECT_I2C;
    default:
      return Names::ATTR_VALUE_SEP_TYPE_SIMPLE;
  }
}

bool SEP::SupportsConfigurationMode(const SEP& sep) {
  return Supports(sep, kConfigurationModeModels, kConfigurationModeRevision);
}

bool SEP::SupportsZoning(const SEP& sep) {
  return Supports(sep, kZoningModels, kZoningRevision);
}

}  // namespace Schema
