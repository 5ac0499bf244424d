// What the handlers that change an array's drives (spares, "add drives=",
// "heal", "remove drives=") share: a question in its warning form, a
// drive's size as the command line compares sizes, the members of an
// association, and the drive-list classes of an operation's capability
// tree.

#ifndef QMVLK_CLI_DISPATCH_ARRAY_MEMBERS_H_
#define QMVLK_CLI_DISPATCH_ARRAY_MEMBERS_H_

#include <string>
#include <vector>

#include "common/shared_ptr.h"
#include "core/capability.h"
#include "core/device.h"

namespace ArrayMembers {

using DeviceHandle = Common::shared_ptr<Core::Device>;
using CapabilityHandle = Common::shared_ptr<Core::Capability>;

// Asks text in its warning form; forced answers yes. A no ends the
// command quietly with exit code 0, as every declined question does.
bool Ask(bool forced, const std::string& text);

// ATTR_NAME_TOTAL_BLOCKS in megabytes (only the order of sizes matters).
double SizeInMB(const DeviceHandle& drive);

// The devices of device's association name, in order.
std::vector<DeviceHandle> AssociationOf(const DeviceHandle& device, const char* name);

// The direct child class of node that sets attribute; empty when none.
CapabilityHandle ChildClass(const CapabilityHandle& node, const std::string& attribute);

// The class offers drive (by its unique id).
bool Offers(const CapabilityHandle& driveClass, const DeviceHandle& drive);

}  // namespace ArrayMembers

#endif  // QMVLK_CLI_DISPATCH_ARRAY_MEMBERS_H_
