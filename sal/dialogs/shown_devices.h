// The devices an open dialog acts on, as its page showed them. Devices are
// named by their place (a logical drive by its number, an array by its
// letter), so a device that is gone can be followed by another of the same
// name; what tells them apart is each device's identity: a logical drive's
// unique volume identifier and its array's drives, a physical drive's
// serial number, location and role, an array's data drives and volumes, any
// device's type and serial number. The entry points remember the
// identities when a page is opened and again when a run leaves a page
// behind; a submission acts on a device only when CheckShownDevice passes
// it. They live in the dialog session.

#ifndef QMVLK_SAL_DIALOGS_SHOWN_DEVICES_H_
#define QMVLK_SAL_DIALOGS_SHOWN_DEVICES_H_

#include <string>

#include "common/shared_ptr.h"
#include "common/vector.h"
#include "common/pair.h"
#include "core/device.h"
#include "sal/dialogs/operation_records.h"

namespace VLKSAL_PRIVATE {

// The identity of device as it reads now; empty for none.
std::string DeviceIdentity(const Common::shared_ptr<Core::Device>& device);

// Forgets what an earlier dialog remembered and remembers, for each id, the
// identity of the device the registry resolves it to now.
void RememberShownDevices(const Common::vector<std::string>& ids);
// Adds device under its own id.
void RememberShownDevice(const Common::shared_ptr<Core::Device>& device);
// After a run: each device remembered, and each of ids, as it reads now,
// for the page the run leaves behind. One the run removed stays remembered
// as gone, so that a device made later under its id is never taken for it.
void RememberDevicesAfterRun(const Common::vector<std::string>& ids);
void ForgetShownDevices();
// Adds each device a value of the page's controls names (a drive a
// selector offers, a logical drive to choose), at any depth.
void RememberOfferedDevices(const VLKSAL::OperationControlList& controls);
// The ids of devices that the values of answers name: those remembered and
// those the registry resolves.
Common::vector<std::string> DevicesNamedBy(const Common::vector<Common::pair<std::string, std::string> >& answers);

// The one check a submission makes before it sends anything to the device
// under id: now (the device the registry holds under id, read again) is
// the device the page showed, with the identity it had then. An id the
// page never showed, or whose device is gone, fails: refusals then get
// "STR_ERROR_DEVICE_NO_LONGER_VALID", the one text a device that changed
// since its page is refused with.
bool CheckShownDevice(const std::string& id, const Common::shared_ptr<Core::Device>& now,
                      Common::vector<std::string>& refusals);

// The configuration a page that acts on a whole controller's configuration
// showed: its arrays and logical drives. The check fails when one was
// added, deleted or changed since: refusals then get
// "STR_ERROR_DEVICE_NO_LONGER_VALID" followed by the name of each, as shown
// (a new one by its name now). Remembering none forgets it.
void RememberShownConfiguration(const Common::shared_ptr<Core::Device>& controller);
bool CheckShownConfiguration(const Common::shared_ptr<Core::Device>& controller, Common::vector<std::string>& refusals);
// Whether a device is remembered under id, as shown or as gone.
bool IsRemembered(const std::string& id);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_SHOWN_DEVICES_H_
