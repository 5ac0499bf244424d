// The encryption manager of a controller as the graphical client shows
// it: whether a controller offers the view, the list entry "<controller
// id>:EM" of the selected controller (resolving to the controller), its
// summary record (login state, encryption state, the login or logout to
// offer) and its dashboard page of settings, login and utilities, each
// action a link to an operation dialog. Nothing here changes a device.

#ifndef QMVLK_SAL_VIEWS_ENCRYPTION_MANAGER_H_
#define QMVLK_SAL_VIEWS_ENCRYPTION_MANAGER_H_

#include <string>

#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/device.h"
#include "sal/views/dashboard_records.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

// The summary record's own keys (after the header keys of view_records.h),
// each text its own name.
inline const char* const LOGGED_IN = "LOGGED_IN";
inline const char* const ENCRYPTION_STATUS = "ENCRYPTION_STATUS";
inline const char* const LOGIN_OPERATION = "LOGIN_OPERATION";

// False for every feature on a controller running as a plain adapter;
// "cache" unless it is a Dunmoor adapter, "encryption" when it supports
// encryption, anything else true.
// Also named `IsFeatureOffered`.
bool IsControllerFeatureAvailable(const Common::shared_ptr<Core::Device>& controller, const std::string& feature);

// Appends the encryption manager id of the one selected controller that
// offers encryption, and records the controller as its master.
void ListEncryptionManagerEntries(Common::vector<std::string>& ids);

VLKSAL::DevicePropertySections GetEncryptionManagerDetails(const Common::shared_ptr<Core::Device>& controller, int level);

}  // namespace VLKSAL_PRIVATE

namespace VLKSAL {

// The page of the current master device; empty without one.
Common::vector<DashboardSection> GetEncryptionManagerPage();

}  // namespace VLKSAL

#endif  // QMVLK_SAL_VIEWS_ENCRYPTION_MANAGER_H_
