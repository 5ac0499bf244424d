// The rows of a device details section that several records share: one
// attribute, a status with its progress, temperatures, the surface
// analysis setting, boot volumes, partitions, the stripe sizes and the
// parity or mirror groups of a logical drive, the cabling paths.
//
// Each builder only appends to the rows it is given, and appends nothing
// when it finds nothing to show; none fails.

#ifndef QMVLK_SAL_VIEWS_DETAIL_PROPERTIES_H_
#define QMVLK_SAL_VIEWS_DETAIL_PROPERTIES_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

typedef Common::shared_ptr<Core::Device> DeviceHandle;

// (display label, formatted value) when the device has the attribute.
void AddAttributeProperty(const std::string& name, const DeviceHandle& device, VLKSAL::DevicePropertyRows& rows);
// The same under the caller's label.
void AddLabeledAttributeProperty(const std::string& label, const std::string& name, const DeviceHandle& device,
                                 VLKSAL::DevicePropertyRows& rows);
// ("ATTR_NAME_STATUS", "GUI_VALUE_STATUS_WITH_PERCENT|status|percent"); a
// missing percentage is formatted from the empty text.
void AddStatusProperty(const std::string& status, const std::string& percentName, const DeviceHandle& device,
                       VLKSAL::DevicePropertyRows& rows);
// Also named `AddCelsiusProperty`.
void AddTemperatureAttributeProperty(const std::string& name, const DeviceHandle& device,
                                     VLKSAL::DevicePropertyRows& rows);
// The combined current and maximum temperature, or whichever one is set.
void AddTemperatureProperty(const DeviceHandle& drive, VLKSAL::DevicePropertyRows& rows);
// The surface analysis priority and delay of a controller.
void AddSurfaceAnalysisProperties(const DeviceHandle& controller, VLKSAL::DevicePropertyRows& rows);
// The logical drive, remote volume or physical drive that a boot volume
// attribute names.
void AddBootVolumeProperties(const std::string& name, const DeviceHandle& controller, VLKSAL::DevicePropertyRows& rows);
// The operating-system volumes of a logical drive: access names and
// partitions.
void AddPartitionInformation(const DeviceHandle& drive, VLKSAL::DevicePropertyRows& rows);
// The partitions whose disk extents hang directly below the drive.
void AddExtentPartitionInformation(const DeviceHandle& drive, VLKSAL::DevicePropertyRows& rows);
// ("ATTR_NAME_STRIPE_SIZE", "<0strip> / <1stripe>|[strip]|[full stripe]").
void AddStripeAndParityProperties(const DeviceHandle& drive, VLKSAL::DevicePropertyRows& rows);
// The data drives of each group of groupType below the drive, the first
// of each group under its 1-based label.
void AddParityGroupProperties(const std::string& groupType, const DeviceHandle& drive,
                              VLKSAL::DevicePropertyRows& rows);

// The rows of each cabling path in the device's multi-domain paths: the
// active or redundant path's location (port, box and bay, the parts it
// has) and its status when it has one; a path without a box gives none.
void AddCablingPathRows(const DeviceHandle& device, VLKSAL::DevicePropertyRows& rows);

// The partition row of one disk extent ("STR_PARTITION_INFO_TEMPLATE|...");
// its key is "STR_PARTITION_INFORMATION" while counter is 0, then empty;
// the counter goes up.
void AddPartitionRow(const DeviceHandle& extent, unsigned int& counter, VLKSAL::DevicePropertyRows& rows);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_DETAIL_PROPERTIES_H_
