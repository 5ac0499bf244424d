// Small readers the reshaping notes share: number templates, the
// dual-domain controller test, the logical drives of an array and the
// nodes and texts of a capability tree. A node or attribute that is not
// there reads as none or as empty text.

#ifndef QMVLK_SAL_DIALOGS_RESHAPE_NOTE_HELPERS_H_
#define QMVLK_SAL_DIALOGS_RESHAPE_NOTE_HELPERS_H_

#include <cstdint>
#include <initializer_list>
#include <string>

#include "common/shared_ptr.h"
#include "core/capability.h"
#include "core/device.h"
#include "core/device_finder.h"
#include "sal/dialogs/operation_records.h"

namespace VLKSAL_PRIVATE {

typedef Common::shared_ptr<Core::Capability> CapabilityNode;

// id, then "|" and each number in signed decimal.
std::string NumberTemplate(const std::string& id, std::initializer_list<std::int64_t> numbers);

// An array controller that can reach drives over two paths (the
// attribute's presence counts, not its value).
bool IsDualDomainController(const Common::shared_ptr<Core::Device>& controller);

// The logical drives at or below device, in search order.
Core::DeviceFinder::DeviceList LogicalDrivesBelow(const Common::shared_ptr<Core::Device>& device);

// The number of the array's data drives; 0 without the association.
unsigned int DataDriveCount(const Common::shared_ptr<Core::Device>& array);

// The first child of node; none for no node or no child.
CapabilityNode FirstChild(const CapabilityNode& node);
// The node's attribute text; empty for no node.
std::string TextOf(const CapabilityNode& node, const std::string& name);
// The first child of node whose attribute name has the text value.
CapabilityNode ChildWith(const CapabilityNode& node, const std::string& name, const std::string& value);

// A property of a control read as a signed decimal number, as `ParseInt`
// reads it (0 without digits or without the property).
std::int32_t NumberProperty(const VLKSAL::OperationControl& control, const std::string& key);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_RESHAPE_NOTE_HELPERS_H_
