// The pages a creation or spare dialog ends on: a note, and buttons that
// lead on to the next configuration steps the device offers.

#ifndef QMVLK_SAL_DIALOGS_RESULT_PAGES_H_
#define QMVLK_SAL_DIALOGS_RESULT_PAGES_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "sal/dialogs/operation_records.h"

namespace VLKSAL_PRIVATE {

// Whether device or a device below it is a logical drive; false for none.
bool HoldsLogicalDrive(const Common::shared_ptr<Core::Device>& device);

// The page of the first device of the operation's devices: one NOTE of
// text; an "Execute" button for each of creating a logical drive,
// managing spares and creating a caching logical drive that the device
// offers, in its order; a "Dismiss" when a logical drive is below it or
// no step is offered; the device's id as the device to show.
void BuildResultPage(const VLKSAL::OperationPagePtr& page, const std::string& text);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_RESULT_PAGES_H_
