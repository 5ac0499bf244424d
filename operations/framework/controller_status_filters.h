// Shared availability filters that almost every configuration write runs,
// alone or chained (apply_filter.h): is the owning controller healthy,
// unlocked and in RAID mode, does it have a configuration, can its cache
// be used, and is the target array or logical drive of the kind the
// operation accepts.
//
// "The controller" of a filter is Operations::FindParentArrayController of
// the device it is applied to. Each Apply starts available and stops at
// the first failed test, which sets the reason and, where there is one,
// the comment and fix advice. A device without an owning controller is
// refused with CONTROLLER_STATUS_NOT_OK by the status filters and passes
// the others.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_CONTROLLER_STATUS_FILTERS_H_
#define QMVLK_OPERATIONS_FRAMEWORK_CONTROLLER_STATUS_FILTERS_H_

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/filter.h"

// Refused unless the controller's status is OK (StorageMod
// CONTROLLER_STATUS_NOT_OK). Serves the operations that must run while
// the controller is locked by its boot password.
class FilterControllerStatusNoEncryptionLockoutCheck : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// The status test, then refused while the controller is locked by a
// missing boot password (ConfigMod ENCRYPTION_CONTROLLER_LOCKED).
class FilterControllerStatus : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// Refused when the device itself (callers give a controller) reports the
// boot-password lock, with fix advice.
class FilterEncryptionCheckControllerLockout : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// Refused when the controller is, or will be after a reboot, in HBA mode
// (StorageMod CONTROLLER_IN_HBA_MODE) or, on a controller that supports
// mixed mode, when one of its physical drives has mismatched port modes
// (CONTROLLER_HAS_MISMATCHED_PORTS).
class FilterControllerStatusHBAMode : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// Available only when the controller counts logical drives and has a
// physical drive in status OK (StorageMod CONTROLLER_NOT_CONFIGURED).
class FilterConfiguredController : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// Refused when the controller's cache is bad (unless it transforms
// without cache power) or disabled (ConfigMod CACHE_STATUS_NOT_OK).
class FilterCacheStatus : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// Refused while the controller holds a caching array or caching logical
// drive (ConfigMod UNSUPPORTED_CONTROLLER_HAS_CACHE_DRIVE).
class FilterIsNotCaching : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// An array must be a data array (a cache array when cacheDeviceWanted) and
// a logical drive a data volume (ConfigMod UNSUPPORTED_FOR_THIS_DRIVE_TYPE);
// other devices pass.
class FilterIsDataLogicalDevice : public Core::Filter {
 public:
  explicit FilterIsDataLogicalDevice(bool cacheDeviceWanted = false)
      : m_cacheDeviceWanted(cacheDeviceWanted) {}
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;

 private:
  bool m_cacheDeviceWanted;
};

// Refused for a split-mirror backup array or backup logical drive
// (ConfigMod UNSUPPORTED_FOR_THIS_DRIVE_TYPE).
class FilterIsNotBackupLogicalDevice : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// The place of the expansion features in the transformation chains;
// always available.
class FilterExpansionMarketingFeature : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

#endif  // QMVLK_OPERATIONS_FRAMEWORK_CONTROLLER_STATUS_FILTERS_H_
