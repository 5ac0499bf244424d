// The subsystem group of the controller information read: port name,
// serial numbers, HBA revisions, port counts and temperatures (from SENSE
// SUBSYSTEM INFORMATION).
#include <cstdio>
#include <string>

#include "core/attributes/storagemod_array_controller_info.h"
#include "common/name_lists.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "operations/framework/operation_helpers.h"
#include "operations/info/controller_info_groups.h"

namespace Operations::ControllerInfo {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using Core::AttributeValue;

// Byte positions in the SENSE SUBSYSTEM INFORMATION reply. The first blocks adjoin, which gives a
// check when one is changed: the chassis serial number fills 4 to 35, the 8-byte port name 36 to
// 43, the controller serial number 44 to 75 and the cache serial number starts at 76.
constexpr std::size_t kChassisSerialNumber = 4;
constexpr std::size_t kSerialNumberSize = 32;
constexpr std::size_t kPortName = 36;
constexpr std::size_t kControllerSerialNumber = 44;
constexpr std::size_t kCacheSerialNumber = 76;
constexpr std::size_t kInternalPortCount = 492;
constexpr std::size_t kExternalPortCount = 493;
constexpr std::size_t kControllerTemperature = 1220;
constexpr std::size_t kCacheModuleTemperature = 1221;
constexpr std::size_t kSupercapTemperature = 1222;
constexpr std::size_t kHbaFirmwareRevision = 1224;
constexpr std::size_t kHbaOptionRomRevision = 1240;
constexpr std::size_t kRevisionSize = 16;

}  // namespace

// Publishes in order of how widely a value applies: serial numbers for every controller, then port
// counts and temperatures behind early returns that depend on the port-info flag and the firmware
// family. A value added below one of those returns is therefore lost for the controllers that
// leave there.
void PublishSubsystemInformation(Schema::ArrayController& controller, const StructureBytes& subsystem) {
  AttributeWriter out(controller, ControllerInfoGroup::kSubsystem);
  const bool subsystemPorts = controller.UsesSubsystemPortInfo();
  if (subsystemPorts) {
    std::string wwn;
    for (std::size_t i = 0; i < 8; ++i) {
      // Two hex digits and the terminating NUL. The zero padding of the format keeps the text at
      // 16 characters (a byte of 5 gives "05"), which the comparison with sixteen zeros below
      // relies on.
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02X", subsystem.U8(kPortName + i));
      wwn += digits;
    }
    // A port name of eight zero bytes counts as not set and is not published.
    if (wwn != "0000000000000000") out.Publish(AC::ATTR_NAME_WWN_PORT, wwn);
  }
  // The chassis serial number is taken whole, its padding included; it
  // counts when one of its first 31 bytes is neither blank nor NUL (the last
  // byte is not looked at).
  const std::string chassis = subsystem.WholeText(kChassisSerialNumber, kSerialNumberSize);
  // The set of skipped characters needs its explicit length of 2, or the string would end before
  // the NUL and hold the blank alone. A text of nothing but padding gives npos, the largest value,
  // and so fails the comparison as well.
  if (chassis.find_first_not_of(std::string(" \0", 2)) < kSerialNumberSize - 1)
    out.Publish(AC::ATTR_NAME_HOST_SERIAL_NUMBER, chassis);

  const std::string family = controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
  out.Publish(AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER, subsystem.Text(kControllerSerialNumber, kSerialNumberSize));
  out.Publish(AC::ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER, subsystem.Text(kCacheSerialNumber, kSerialNumberSize));
  if (family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK) {
    out.Set(AC::ATTR_NAME_TORVIK_HBA_FIRMWARE_REV, subsystem.Text(kHbaFirmwareRevision, kRevisionSize));
    out.Set(AC::ATTR_NAME_TORVIK_HBA_MODE_OPTION_ROM_REV, subsystem.Text(kHbaOptionRomRevision, kRevisionSize));
  }
  if (!subsystemPorts) return;

  // Kept as bytes for the sum below: 200 internal and 100 external ports are added as int to 300
  // and cut to 44.
  const std::uint8_t internal = subsystem.U8(kInternalPortCount);
  const std::uint8_t external = subsystem.U8(kExternalPortCount);
  out.Publish(AC::ATTR_NAME_PORTS_INTERNAL, ByteToString(internal));
  out.Publish(AC::ATTR_NAME_PORTS_EXTERNAL, ByteToString(external));
  // The total is the two counts added as bytes (modulo 256).
  out.Publish(AC::ATTR_NAME_PORTS, ByteToString(static_cast<std::uint8_t>(internal + external)));

  // Controllers of other families leave here, before a temperature byte is read.
  if (!Common::IsOneOf(family, {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK,
                        AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL,
                        AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA}))
    return;
  // A temperature byte of 0 means no reading, so nothing is set for it; the same holds for the two
  // sensors below.
  if (const std::uint8_t t = subsystem.U8(kControllerTemperature))
    out.Set(AC::ATTR_NAME_CONTROLLER_TEMPERATURE, AttributeValue::Of<unsigned char>(t));
  // These two families have the controller temperature alone published. The cache module reading
  // is left to Brisalt, Quoral and Moltra.
  if (Common::IsOneOf(family, {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO}))
    return;
  if (const std::uint8_t t = subsystem.U8(kCacheModuleTemperature))
    out.Set(AC::ATTR_NAME_CACHE_MODULE_TEMPERATURE, AttributeValue::Of<unsigned char>(t));
  // Moltra is shut out here, so a supercap temperature is set for Brisalt and Quoral alone.
  if (const std::uint8_t t = subsystem.U8(kSupercapTemperature); t != 0 && family != AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA)
    out.Set(AC::ATTR_NAME_SUPERCAP_TEMPERATURE, AttributeValue::Of<unsigned char>(t));
}

}  // namespace Operations::ControllerInfo
