// The families of control adjustments beyond the controller parameter
// pages, one function each; a family tells its operation names apart by
// the name it is given. A family whose edits are not written yet leaves
// the page as built.

#ifndef QMVLK_SAL_DIALOGS_ADJUSTMENT_FAMILIES_H_
#define QMVLK_SAL_DIALOGS_ADJUSTMENT_FAMILIES_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "sal/dialogs/operation_records.h"

namespace VLKSAL_PRIVATE {

typedef void (*AdjustmentFamily)(const std::string& operation, VLKSAL::OperationPage& page,
                                 const Common::shared_ptr<Core::Device>& target);

// Split mirrors: a pop-up with its selection preset.
void SplitMirrorAdjustments(const std::string& operation, VLKSAL::OperationPage& page,
                            const Common::shared_ptr<Core::Device>& target);
// The question a drive selection asks (data drives, spares, move, heal,
// caching array), with the expand and shrink type choices.
void DriveSelectionAdjustments(const std::string& operation, VLKSAL::OperationPage& page,
                               const Common::shared_ptr<Core::Device>& target);
// The destination array of a replacement or a logical-drive move.
void DestinationArrayAdjustments(const std::string& operation, VLKSAL::OperationPage& page,
                                 const Common::shared_ptr<Core::Device>& target);
void CachingLogicalDriveAdjustments(const std::string& operation, VLKSAL::OperationPage& page,
                                    const Common::shared_ptr<Core::Device>& target);
void CreateLogicalDriveAdjustments(const std::string& operation, VLKSAL::OperationPage& page,
                                   const Common::shared_ptr<Core::Device>& target);
// Dialogs of a single confirmation, shown as a pop-up.
void PopUpAdjustments(const std::string& operation, VLKSAL::OperationPage& page,
                      const Common::shared_ptr<Core::Device>& target);
// Boot volume, joining arrays, the I/O bypass path, controller modes.
void ControllerSettingAdjustments(const std::string& operation, VLKSAL::OperationPage& page,
                                  const Common::shared_ptr<Core::Device>& target);
void EncryptionAdjustments(const std::string& operation, VLKSAL::OperationPage& page,
                           const Common::shared_ptr<Core::Device>& target);

// The family of operation among these; none for the controller parameter
// pages and every operation without adjustments.
AdjustmentFamily AdjustmentFamilyFor(const std::string& operation);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_ADJUSTMENT_FAMILIES_H_
