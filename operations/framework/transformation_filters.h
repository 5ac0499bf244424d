// Shared availability filters of the operations that rebuild an array in
// place (expansion, migration, move, heal, replace, extension, deletion
// with data movement) and of the split-mirror operations: is the array
// free to transform, are its logical drives in a state that allows it,
// does the controller have the memory for it, and does the controller
// support and allow split mirrors.
//
// Each Apply starts available and stops at the first failed test.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_TRANSFORMATION_FILTERS_H_
#define QMVLK_OPERATIONS_FRAMEWORK_TRANSFORMATION_FILTERS_H_

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/filter.h"

// Applied to an array or a device below one: the array is not already
// transforming, its encrypted logical drives are not waiting for keys or
// re-encoding (on a controller that supports encryption), the device
// itself is neither an encrypted drive under encryption off nor a drive
// left unconfigured, and the controller has transformation memory. A
// device with no array above it is refused as not applicable.
class FilterTransformationCapable : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// Applied to an array or a logical drive: no failed logical drive at or
// below it, none in an encryption state that locks the configuration, and
// none whose data-key backup or restore is running.
class FilterArrayLDStatus : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// No logical drive at or below the device has a full stripe larger than
// the controller's transformation memory.
class FilterArrayLDTransformStatus : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// The same test as FilterArrayLDTransformStatus, with the array's comment.
class FilterArrayTransformationCapable : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// The owning controller supports and enables split mirrors (online too,
// unless the program runs offline); always available while scripted
// split and join are switched on.
class FilterSplitMirrorSupported : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// Rollback of a split-mirror backup: the controller supports rollback and
// passes FilterSplitMirrorSupported.
class FilterMirrorBackupAndRollbackSupported : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

#endif  // QMVLK_OPERATIONS_FRAMEWORK_TRANSFORMATION_FILTERS_H_
