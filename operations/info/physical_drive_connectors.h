// How a drive behind a Corvex controller is attached, from its identify
// data: the write-buffer modes it supports, whether the controller masks
// it from the host, whether the host sees it directly (host-bus-adapter
// exposure), its port mode and four connectors, whether the controller
// ports those reach agree with it, the per-path records of a multi-path
// drive and its drive-level multi-domain status.
//
// Used by the physical-drive information read, on identify data that the
// controller filled.
#ifndef QMVLK_OPERATIONS_INFO_PHYSICAL_DRIVE_CONNECTORS_H_
#define QMVLK_OPERATIONS_INFO_PHYSICAL_DRIVE_CONNECTORS_H_

#include <cstddef>
#include <cstdint>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "operations/framework/structure_bytes.h"
#include "operations/info/controller_info_groups.h"
#include "schema/physical_drive.h"

namespace Operations::PhysicalDriveConnectors {

inline constexpr std::size_t kRedundantPathPresentMap = 1736;  // u8
inline constexpr std::size_t kRedundantPathFailureMap = 1737;  // u8
inline constexpr std::size_t kActivePathNumber = 1738;         // u8
inline constexpr std::size_t kMultiPathPorts = 1739;           // 8 x 2 characters
inline constexpr std::size_t kMultiPathBoxes = 1755;           // 8 x u8
inline constexpr std::size_t kMiscDriveFlags = 1932;           // u32
inline constexpr std::size_t kConnectorMode = 1946;            // u8
inline constexpr std::size_t kConnectorInfo = 1947;            // 4 x u8, 255 no PHY
inline constexpr std::size_t kDeviceUniqueId = 2015;           // 16 bytes
inline constexpr std::size_t kDeviceUniqueIdWidth = 16;
inline constexpr std::uint32_t kMiscMaskedFromHost = 0x80;
inline constexpr std::uint8_t kNoConnector = 255;
inline constexpr unsigned kPaths = 8;
inline constexpr unsigned kConnectors = 4;

// The write-buffer mode flags (set when supported, removed otherwise) and
// the masked flag; returns whether the controller masks the drive.
bool PublishWriteBufferModes(ControllerInfo::AttributeWriter& out, const StructureBytes& identify);

// Exposure to the host, and with mixed-mode support the unique id, port
// mode, connectors, port match and dual domain. controller is the owning
// array controller, whose subtree holds the ports.
void PublishExposure(ControllerInfo::AttributeWriter& out, const StructureBytes& identify,
                     const Schema::PhysicalDrive& drive, const Common::shared_ptr<Core::Device>& controller,
                     bool masked);

// The path list of a multi-path drive, when the array controller found
// from owningController supports multiple paths; published only with two
// records or more.
void PublishPaths(ControllerInfo::AttributeWriter& out, const StructureBytes& identify,
                  const Common::shared_ptr<Core::Device>& owningController);

// The drive-level multi-domain status, when the drive reports paths.
void PublishMultiDomainStatus(ControllerInfo::AttributeWriter& out, const StructureBytes& identify);

}  // namespace Operations::PhysicalDriveConnectors

#endif  // QMVLK_OPERATIONS_INFO_PHYSICAL_DRIVE_CONNECTORS_H_
