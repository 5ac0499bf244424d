#include "operations/discovery/controller_attributes.h"

#include <cstdint>

#include "common/convertible.h"
#include "common/string_utils.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/controller_identity_table.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using Core::SysMod::AddressFields;

const char kUnknown[] = "UNKNOWN";

// Where the controller sits, from the slot text and the PCI location.
struct Location {
  std::string domain = "FFFF";
  std::string bus = "FF";
  std::string device = "FF";
  std::string function = "FF";
  std::string kind;
  std::string slot = kUnknown;
  std::string bladeSlot = "NA";
  std::string rootPort = kUnknown;
  std::string bladeCabinet = kUnknown;
  std::string blade = kUnknown;
  std::string mezzanineInfo = kUnknown;
  std::string cellCabinet = kUnknown;
  std::string cell = kUnknown;
  std::string ioCabinet = kUnknown;
  std::string ioBay = kUnknown;
  std::string ioChassis = kUnknown;
  std::string cellSlot = kUnknown;
};

// The next part of rest up to its first ':'; without a ':' the whole rest,
// and rest stays as it was.
std::string NextPart(std::string& rest) {
  const std::size_t colon = rest.find(':');
  if (colon == std::string::npos) return rest;
  std::string part = rest.substr(0, colon);
  rest = rest.substr(colon + 1);
  return part;
}

void SplitSlotText(const std::string& text, Location& where) {
  if (text == kUnknown) return;
  const std::size_t colon = text.find(':');
  where.kind = colon == std::string::npos ? text : text.substr(0, colon);
  std::string rest = colon == std::string::npos ? text : text.substr(colon + 1);
  if (where.kind == "S") {
    where.slot = rest;
  } else if (where.kind == "T") {
    where.bladeSlot = NextPart(rest);
    where.slot = rest;
  } else if (where.kind == "M") {
    where.rootPort = NextPart(rest);
    where.slot = NextPart(rest);
    where.bladeCabinet = NextPart(rest);
    where.blade = NextPart(rest);
    where.mezzanineInfo = rest;
  } else if (where.kind == "C") {
    where.cellCabinet = NextPart(rest);
    where.cell = NextPart(rest);
    where.ioCabinet = NextPart(rest);
    where.ioBay = NextPart(rest);
    where.ioChassis = NextPart(rest);
    where.cellSlot = rest;
  }
}

void SplitPciLocation(const std::string& text, Location& where) {
  if (text.size() != 10) return;
  where.domain = text.substr(0, 4);
  where.bus = text.substr(4, 2);
  where.device = text.substr(6, 2);
  where.function = text.substr(8, 2);
}

// The decimal text of a hexadecimal part: what the lenient reading gives
// (a part with a stray character keeps the digits after it).
std::string HexPartDecimal(const std::string& part) {
  std::uint32_t value = 0;
  Common::HexStringToUInt32(part, value);
  return Common::ToString(value);
}

std::string HexFieldDecimal(const std::string& text) {
  std::uint32_t value = 0;
  Common::HexStringToUInt32(text, value);
  return Common::ToString(value);
}

void Publish(Core::AttributeSubscriber& device, const char* name,
             const std::string& value) {
  PublishAttribute(device, Core::Attribute(name, value));
}

std::string UnknownAsMinusOne(const std::string& value) {
  return value == kUnknown ? std::string("-1") : value;
}

}  // namespace

std::string FormatControllerFirmwareVersion(const std::string& controllerName,
                                            const std::string& revision) {
  const std::string family = GetFirmwareFamilyForControllerName(controllerName);
  const std::string trimmed = Common::Trim(revision);
  if (family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR &&
      trimmed.size() == 4) {
    std::string version;
    if (trimmed[0] != '0') version += trimmed[0];
    version += trimmed[1];
    version += '.';
    version += trimmed.substr(2, 2);
    return version;
  }
  return revision;
}

void PublishControllerAttributes(Core::AttributeSubscriber& device,
                                 const AddressFields& fields,
                                 const std::string& controllerName,
                                 const RunningControllerFacts& facts) {
  using namespace Core::SysMod;
  const std::string& status = fields[kFieldAdapterState];
  if (!facts.running && status.size() > 7) {
    // A code too long for 32 bits has no value to show; none is published
    // rather than a made-up 0.
    std::uint32_t code = 0;
    const unsigned parsed = Common::HexStringToUInt32(status.substr(7), code);
    if (parsed != Common::kHexEmpty && parsed != Common::kHexTooLong) {
      Publish(device,
              Interface::StorageMod::FailedArrayController::
                  ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE,
              Common::ToString(code));
    }
  }

  Location where;
  SplitPciLocation(fields[kFieldPciLocation], where);
  SplitSlotText(fields[kFieldAdapterSlot], where);

  const std::string& features = fields[kFieldAacFlag];
  // The driver version is field 13: the version the driver's own request
  // answers, else the version text the driver's file gives for it.
  Publish(device, AC::ATTR_NAME_DRIVER_VERSION, fields[kFieldDriverVersion2]);
  // The driver name is taken from field 11, where adapter discovery puts the
  // name of the driver that lists the adapter, not from field 12: field 12
  // holds the "Driver Version: " text of the driver's file, so a qmra
  // adapter whose file says "Driver Version: 3.4.4-1" would show the driver
  // name "3.4.4-1", and a zrdrv adapter, whose file is not read for it, no
  // driver name at all.
  Publish(device, AC::ATTR_NAME_DRIVER_NAME, fields[kFieldDriverName]);
  Publish(device, AC::ATTR_NAME_DRIVER_SUPPORTS_GRAVLO,
          features.compare(0, 3, "YES") == 0
              ? AC::ATTR_VALUE_DRIVER_SUPPORTS_GRAVLO_TRUE
              : AC::ATTR_VALUE_DRIVER_SUPPORTS_GRAVLO_FALSE);
  Publish(device, AC::ATTR_NAME_DRIVER_ENABLES_GRAVLO,
          features == "YES:ENABLED" ? AC::ATTR_VALUE_DRIVER_ENABLES_GRAVLO_TRUE
                                    : AC::ATTR_VALUE_DRIVER_ENABLES_GRAVLO_FALSE);
  Publish(device, AC::ATTR_NAME_BUS_TYPE, AC::ATTR_VALUE_BUS_TYPE_PCI);
  if (where.bladeSlot != "NA") Publish(device, AC::ATTR_NAME_BLADE_SLOT, where.bladeSlot);
  if (where.domain != "FFFF") Publish(device, AC::ATTR_NAME_PCI_DOMAIN, HexPartDecimal(where.domain));
  if (where.bus != "FF") Publish(device, AC::ATTR_NAME_PCI_BUS, HexPartDecimal(where.bus));
  if (where.device != "FF") Publish(device, AC::ATTR_NAME_PCI_DEVICE, HexPartDecimal(where.device));
  if (where.function != "FF") Publish(device, AC::ATTR_NAME_PCI_FUNCTION, HexPartDecimal(where.function));

  const std::string slot = where.slot == kUnknown ? facts.slotFallback : where.slot;
  Publish(device, AC::ATTR_NAME_SLOT, slot);
  if (where.kind == "C") {
    Publish(device, AC::ATTR_NAME_CABINET, UnknownAsMinusOne(where.cellCabinet));
    Publish(device, AC::ATTR_NAME_CELL, UnknownAsMinusOne(where.cell));
    Publish(device, AC::ATTR_NAME_IO_CABINET, UnknownAsMinusOne(where.ioCabinet));
    Publish(device, AC::ATTR_NAME_IO_BAY, UnknownAsMinusOne(where.ioBay));
    Publish(device, AC::ATTR_NAME_IO_CHASSIS, UnknownAsMinusOne(where.ioChassis));
    Publish(device, AC::ATTR_NAME_SLOT, UnknownAsMinusOne(where.cellSlot));
  }
  if (where.kind == "M") {
    Publish(device, AC::ATTR_NAME_SLOT, slot);
    Publish(device, AC::ATTR_NAME_CABINET, where.bladeCabinet);
    Publish(device, AC::ATTR_NAME_BLADE, where.blade);
    Publish(device, AC::ATTR_NAME_ROOT_PORT, where.rootPort);
    Publish(device, AC::ATTR_NAME_MEZZ_INFO, where.mezzanineInfo);
  }
  // The identity attributes (`SUBSYSTEM_ID`, `SUBSYSTEM_ID_HEX`, `DEVICE_ID`,
  // `DEVICE_ID_HEX`; `DRIVER_NAME`, `DRIVER_VERSION` above and
  // `FIRMWARE_VERSION` below are the ATTR_NAME_ attributes of those names).
  Publish(device, AC::ATTR_NAME_SUBSYSTEM_ID, HexFieldDecimal(fields[kFieldBoardId]));
  Publish(device, AC::ATTR_NAME_SUBSYSTEM_ID_HEX, fields[kFieldBoardId]);
  Publish(device, AC::ATTR_NAME_DEVICE_ID, HexFieldDecimal(fields[kFieldPciId]));
  Publish(device, AC::ATTR_NAME_DEVICE_ID_HEX, fields[kFieldPciId]);
  if (GetFirmwareFamilyForControllerName(controllerName) ==
      AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO) {
    Publish(device, AC::ATTR_NAME_SLOT, "0b");
  }
  Publish(device, AC::ATTR_NAME_CONTROLLER_NAME, controllerName);
  if (facts.running && facts.identified) {
    Publish(device, AC::ATTR_NAME_FIRMWARE_VERSION,
            FormatControllerFirmwareVersion(controllerName, facts.firmwareRevision));
  }
}

}  // namespace Operations
