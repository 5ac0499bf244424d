#include "schema/sep.h"

#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <stdlib.h>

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

// The number at the start of text by the rules of strtod (leading blanks
// skipped, the longest numeric prefix taken, hexadecimal included: "3.10b"
// reads as 3.1, "1e1" as 10, "0x2" as 2), 0 when the text does not start
// with one. It is read in the C locale, where '.' is the decimal point,
// also when a program that uses this library has set another locale.
double ReadRevision(const std::string& text) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  if (cLocale == locale_t{}) return std::strtod(text.c_str(), nullptr);
  return strtod_l(text.c_str(), nullptr, cLocale);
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

// Takes the rediscovered processor's addresses, where the base form keeps
// the first ones: IsEqual matches on the adapter key and protocol address
// alone, so a processor found again on a renumbered node (/dev/sg9 after a
// rescan, while a disk now answers on its old /dev/sg5) would otherwise
// send its SCSI commands, firmware download included, to that disk.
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
// its address (every one reads 0), so its own SAS address, which is what
// tells two such SEPs apart (IsEqual), takes the number's place: with the
// number, the SEPs of two enclosures chained behind one adapter would both
// be "<adapter id>,S:0", and the report, which keeps its devices by unique
// id, would keep one of them and lose the other's data.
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
