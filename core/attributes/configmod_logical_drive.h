// Interface::ConfigMod::LogicalDrive: configuration writes on a logical
// drive, and the arguments of its deletion.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_LOGICAL_DRIVE_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_LOGICAL_DRIVE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace LogicalDrive {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_DELETE_LOGICAL_DRIVE)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_VOLUME_VISIBILITY)
QMVLK_NAME_CONSTANT(ATTR_NAME_CACHE_DESTROY_TYPE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_CACHE_DESTROY_TYPE_FORCED)
QMVLK_NAME_CONSTANT(ATTR_VALUE_CACHE_DESTROY_TYPE_SAFE)
QMVLK_NAME_CONSTANT(ATTR_NAME_VOLUME_VISIBLE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_VOLUME_VISIBLE_TRUE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_VOLUME_VISIBLE_FALSE)
// The drive-mix flag and the end of a running erase.
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_VOLUME_MIX_FLAG)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_STOP_DRIVE_ERASE)
// An erased drive taken back into use.
QMVLK_NAME_CONSTANT(OPERATION_WRITE_ENABLE_ERASED_DRIVE)
// A failed logical drive taken back into use, the logical drives numbered
// anew, and a logical drive's name.
QMVLK_NAME_CONSTANT(OPERATION_WRITE_REENABLE_LOGICAL_DRIVE)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_REORDER_LOGICAL_DRIVE)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME)
// Set by undo and redo on the operations they replay: nothing is recorded.
QMVLK_NAME_CONSTANT(ATTR_NAME_SKIP_UNDO)
QMVLK_NAME_CONSTANT(ATTR_VALUE_SKIP_UNDO_TRUE)
// The extended information of a deletion that went through, after which
// the logical drives behind it could not be moved into its place.
QMVLK_NAME_CONSTANT(ATTR_VALUE_OPERATION_EXTENDED_INFO_GAP_NOT_CLOSED)

}  // namespace LogicalDrive

}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_LOGICAL_DRIVE_H_
