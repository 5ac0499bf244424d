// The devices an open dialog acts on, as its page showed them. Devices are
// named by their place (a logical drive by its number, an array by its
// letter), so a device that is gone can be followed by another of the same
// name; what tells them apart is each device's identity: a logical drive's
// unique volume identifier and its array's drives, a physical drive's
// serial number and location, an array's data drives and volumes, any
// device's type and serial number. The entry points remember the
// identities when a page is opened; a dialog's execute step sends nothing
// to a device whose identity is no longer the one remembered under its id.

#ifndef QMVLK_SAL_DIALOGS_SHOWN_DEVICES_H_
#define QMVLK_SAL_DIALOGS_SHOWN_DEVICES_H_

#include <string>

#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/device.h"

namespace VLKSAL_PRIVATE {

// The identity of device as it reads now; empty for none.
std::string DeviceIdentity(const Common::shared_ptr<Core::Device>& device);

// Forgets what an earlier dialog remembered and remembers, for each id, the
// identity of the device the registry resolves it to now.
void RememberShownDevices(const Common::vector<std::string>& ids);
// Adds device under its own id.
void RememberShownDevice(const Common::shared_ptr<Core::Device>& device);
void ForgetShownDevices();

// The identity remembered under device's id; the identity of device as it
// reads now when nothing is remembered under it.
std::string ShownIdentity(const Common::shared_ptr<Core::Device>& device);
// True when now is the device remembered under id: it is there and has
// the identity remembered (a device never remembered passes).
bool IsShownDevice(const std::string& id, const Common::shared_ptr<Core::Device>& now);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_SHOWN_DEVICES_H_
