/*
 * Turns fixed-offset fields of a drive's identify data into attributes on an AttributeWriter,
 * combined with facts read from the controller and its port devices. PublishWriteBufferModes has
 * to run before PublishExposure, because the masked flag it returns is an input there.
 * PublishExposure writes a basic exposure answer and, with mixed-mode support, works out a finer
 * one from the ports found below the controller. PublishPaths and PublishMultiDomainStatus read
 * the same present and failure maps, one path by path and the other for the drive as a whole, and
 * need no result of the other two.
 */
#include "operations/info/physical_drive_connectors.h"

#include <algorithm>
#include <string>

#include "common/bytes.h"
#include "common/list.h"
#include "common/map.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_paths.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/attributes/storagemod_port.h"
#include "core/device_finder.h"
#include "operations/info/physical_drive_identify.h"

namespace Operations::PhysicalDriveConnectors {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace PortAttr = Interface::StorageMod::Port;
namespace Dev = Interface::NIMBMod::Device;
using ControllerInfo::AttributeWriter;
typedef Common::shared_ptr<Core::Device> Handle;

// The members are references to the attribute constants, so the text pointers are read when a row
// is used, not when the table is built.
struct ModeBit {
  std::uint32_t bit;
  const char* const& name;
  const char* const& value;
};
// Each row ties one bit of the u32 at kMiscDriveFlags to one flag attribute. The bits are
// disjoint, so a drive can support several modes at once. Bit 0x80 of the same word is the masked
// flag and is handled outside this table.
const ModeBit kWriteBufferModes[] = {
    {0x04, PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D, PD::ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_D_TRUE},
    {0x08, PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E, PD::ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_E_TRUE},
    {0x10, PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_7, PD::ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_7_TRUE},
    {0x20, PD::ATTR_NAME_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_5, PD::ATTR_VALUE_DRIVE_SUPPORTS_WRITE_BUFFER_MODE_5_TRUE},
};

// Both numbers are also positions in the table of PortModeValue, so that table cannot be reordered
// without changing them.
constexpr std::uint8_t kConnectorModeMixed = 2;
constexpr std::uint8_t kConnectorModeUnknown = 3;

// Indexed by the connector mode, every mode from 3 on unknown.
const char* PortModeValue(std::uint8_t index) {
  static const char* const kModes[] = {PD::ATTR_VALUE_PORT_MODE_CORVEX, PD::ATTR_VALUE_PORT_MODE_HBA,
                                       PD::ATTR_VALUE_PORT_MODE_MIXED, PD::ATTR_VALUE_PORT_MODE_UNKNOWN};
  return kModes[std::min(index, kConnectorModeUnknown)];
}

// n must be below kConnectors, since the index is not clamped. The table holds one name per
// connector and has to grow with kConnectors.
const char* const& ConnectorName(unsigned n) {
  static const char* const* const kNames[] = {&PD::ATTR_NAME_DRIVE_CONNECTOR_PHY0, &PD::ATTR_NAME_DRIVE_CONNECTOR_PHY1,
                                              &PD::ATTR_NAME_DRIVE_CONNECTOR_PHY2, &PD::ATTR_NAME_DRIVE_CONNECTOR_PHY3};
  return *kNames[n];
}

// The controller attribute holds its own _TRUE value.
bool ControllerFlag(const Handle& controller, const char* name) {
  // A null controller counts as lacking the feature. PublishPaths relies on this when its search
  // finds no array controller.
  return controller.get() != nullptr && AttributeWriter::HoldsFlag(*controller, name, true);
}

void PublishExposed(AttributeWriter& out, bool exposed) {
  out.Publish(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS,
              exposed ? PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE : PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE);
}

// Searches the controller's subtree for a port device whose connection number equals the given
// one. The number is compared as decimal text, so connection 3 looks for "3". The result is null
// when there is no controller or no such port.
Handle FindPort(const Handle& controller, std::uint8_t connection) {
  if (controller.get() == nullptr) return Handle();
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, PortAttr::ATTR_VALUE_TYPE_PORT));
  finder.AddCriterion(Core::Attribute(PortAttr::ATTR_NAME_PORT_CONNECTION_NUMBER, std::to_string(connection)));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

Core::AttributeValue Constant(const char* value) { return Core::AttributeValue::Of<char const*>(value); }

}  // namespace

// All four mode flags and the masked flag come from one word. With flags 0x84, mode D is set,
// modes E, 7 and 5 are removed, and the drive is masked, so the result is true.
bool PublishWriteBufferModes(AttributeWriter& out, const StructureBytes& identify) {
  const std::uint32_t flags = identify.U32(kMiscDriveFlags);
  for (const ModeBit& mode : kWriteBufferModes) {
    if ((flags & mode.bit) != 0) {
      out.Set(mode.name, Constant(mode.value));
    } else {
      // Removing the flag, instead of skipping it, clears a value left by an earlier read of a
      // drive that no longer reports the mode.
      out.Remove(mode.name);
    }
  }
  const bool masked = (flags & kMiscMaskedFromHost) != 0;
  out.SetFlag(PD::ATTR_NAME_MASKED_FROM_HBA_HAS_RIS, masked);
  return masked;
}

void PublishExposure(AttributeWriter& out, const StructureBytes& identify, const Schema::PhysicalDrive& drive,
                     const Handle& controller, bool masked) {
  // Without a controller this is false, and the mixed-mode test below fails too, so only the
  // drive's own type can then make it exposed.
  const bool hbaController = controller.get() != nullptr &&
                             controller->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA);
  PublishExposed(out, hbaController && !masked);
  // Without mixed-mode support the port fields are not used at all: a drive already typed as HBA
  // mode is exposed unless masked, and any other keeps the answer just written.
  if (!ControllerFlag(controller, AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED)) {
    if (drive.HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE)) PublishExposed(out, !masked);
    return;
  }

  std::size_t available = 0;
  const unsigned char* id = identify.Span(kDeviceUniqueId, kDeviceUniqueIdWidth, available);
  out.Publish(PD::ATTR_NAME_DRIVE_UNIQUE_ID, Common::JoinBytes(id, available, ""));
  // The clamped index serves both the published text and the comparison with kConnectorModeMixed
  // further down.
  const std::uint8_t modeIndex = std::min(identify.U8(kConnectorMode), kConnectorModeUnknown);
  const std::string driveMode = PortModeValue(modeIndex);
  out.Publish(PD::ATTR_NAME_PORT_MODE, Constant(PortModeValue(modeIndex)));
  for (unsigned n = 0; n < kConnectors; ++n) {
    out.Publish(ConnectorName(n), Core::AttributeValue::Of<unsigned char>(identify.U8(kConnectorInfo + n)));
  }

  // These start values describe a drive for which no port is found: nothing disagrees with its
  // mode and no HBA port is seen.
  bool portsMatch = true;
  bool anyHbaPort = false;
  bool pendingHbaPort = false;
  unsigned connectors = 0;
  for (unsigned n = 0; n < kConnectors; ++n) {
    const std::uint8_t connection = identify.U8(kConnectorInfo + n);
    if (connection != kNoConnector) {
      const Handle port = FindPort(controller, connection);
      if (port.get() != nullptr) {
        const std::string portMode = port->GetValueFor(PortAttr::ATTR_NAME_PORT_MODE);
        if (portMode != driveMode) portsMatch = false;
        if (portMode == PortAttr::ATTR_VALUE_PORT_MODE_HBA) anyHbaPort = true;
        if (port->HasAttributeAndIs(PortAttr::ATTR_NAME_PENDING_PORT_MODE, PortAttr::ATTR_VALUE_PENDING_PORT_MODE_HBA)) {
          pendingHbaPort = true;
        }
      }
      // Counted for each connector in use, even when no port device was found for it. Connector
      // bytes 0, 1, 255, 255 give 2 and therefore dual domain; 4, 255, 255, 255 give 1 and do not.
      ++connectors;
    }
    out.Publish(PD::ATTR_NAME_DRIVE_PORTS_MATCH,
                portsMatch ? PD::ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE : PD::ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE);
  }

  const std::int32_t kind = drive.GetDriveKind();
  // Only these kinds may be exposed through a mixed-mode connection; any other kind stays hidden
  // on that route.
  const bool exposableKind = kind == Schema::PhysicalDrive::kKindUnassigned ||
                             kind == Schema::PhysicalDrive::kKindExposedData ||
                             kind == Schema::PhysicalDrive::kKindExposedSpare;
  // One port in HBA mode is enough to settle both the drive type and the exposure, whatever the
  // drive's own connector mode or kind.
  if (anyHbaPort) {
    out.Publish(PD::ATTR_NAME_DRIVE_TYPE, Constant(PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE));
    PublishExposed(out, !masked);
  } else {
    // With no HBA port, all three conditions must hold: an unmasked unassigned drive in mode 2 is
    // exposed, the same drive in mode 1 is not. A pending HBA port changes only the drive type,
    // not the exposure.
    PublishExposed(out, !masked && modeIndex == kConnectorModeMixed && exposableKind);
    if (pendingHbaPort) out.Publish(PD::ATTR_NAME_DRIVE_TYPE, Constant(PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING));
  }
  out.Publish(PD::ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN, connectors > 1 ? PD::ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_TRUE
                                                                         : PD::ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_FALSE);
}

// Builds one record per path from parallel arrays in the identify data, indexed by the same n as
// the bits of the two maps. With present 0x03, failed 0x02 and active 0, path 0 is OK and active,
// path 1 is failed and inactive, and the list of two is published.
void PublishPaths(AttributeWriter& out, const StructureBytes& identify, const Handle& owningController) {
  if (owningController.get() == nullptr) return;
  // The first array controller of a depth-first walk from the owning
  // controller, which is most often that controller itself.
  Handle controller;
  if (owningController->IsValid() &&
      owningController->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    controller = owningController;
  } else {
    Core::DeviceFinder finder(owningController);
    finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
    controller = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  if (!ControllerFlag(controller, AC::ATTR_NAME_MULTI_PATH_SUPPORTED)) return;

  const std::uint8_t present = identify.U8(kRedundantPathPresentMap);
  const std::uint8_t failed = identify.U8(kRedundantPathFailureMap);
  const std::uint8_t active = identify.U8(kActivePathNumber);
  const std::string bay = std::to_string(identify.U8(PhysicalDriveIdentify::kPhysicalBay));
  Common::list<Core::AttributeValue> paths;
  for (unsigned n = 0; n < kPaths; ++n) {
    const unsigned bit = 1u << n;
    // A path marked only in the failure map still gets a record, so a lost path remains visible.
    if (((present | failed) & bit) == 0) continue;
    Common::map<std::string, Core::AttributeValue> record;
    // Port names take two characters each and boxes one byte, hence the different strides: path 1
    // reads its port at 1741 and its box at 1756. The bay is one value shared by all records.
    record[PD::ATTR_NAME_PORT] = Core::AttributeValue(PhysicalDriveIdentify::DeviceText(identify, kMultiPathPorts + 2 * n, 2));
    record[PD::ATTR_NAME_BOX] = Core::AttributeValue(std::to_string(identify.U8(kMultiPathBoxes + n)));
    record[PD::ATTR_NAME_BAY] = Core::AttributeValue(bay);
    record[PD::ATTR_NAME_MULTI_DOMAIN_STATUS] = Constant(
        (failed & bit) != 0 ? PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE : PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
    // At most one record is active; an active number of 8 or more matches none.
    record[PD::ATTR_NAME_IS_PATH_ACTIVE] =
        Constant(active == n ? PD::ATTR_VALUE_IS_PATH_ACTIVE_TRUE : PD::ATTR_VALUE_IS_PATH_ACTIVE_FALSE);
    paths.push_back(Core::AttributeValue::Of(record));
  }
  // One record is no choice of paths: the earlier list, if any, stays.
  if (paths.size() >= 2) out.Publish(PD::ATTR_NAME_MULTI_DOMAIN_PATHS, Core::AttributeValue::Of(paths));
}

void PublishMultiDomainStatus(AttributeWriter& out, const StructureBytes& identify) {
  // An empty present map ends the call before the failure map is read, and the attribute is left
  // as it was. Otherwise a single failed bit, on whichever path, marks the whole drive as a path
  // failure.
  if (identify.U8(kRedundantPathPresentMap) == 0) return;
  out.Set(PD::ATTR_NAME_MULTI_DOMAIN_STATUS,
          Constant(identify.U8(kRedundantPathFailureMap) != 0 ? PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                                              : PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK));
}

}  // namespace Operations::PhysicalDriveConnectors
