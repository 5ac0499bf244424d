// FilterDeleteableLogicalDrive: whether one logical drive may be deleted.
//
// A logical drive occupies a range of its array from its data offset.
// Deleting the array's last deleteable drive only frees the tail; deleting
// any other makes the controller move the drives behind it, which needs
// everything a transformation needs. Drives paired for SSD caching (a data
// volume, the primary LUN, cached by a caching volume, the cache LUN, in a
// cache array) may only be taken apart in a safe order.
//
// Applied to a primary LUN, the filter asks itself about the caching
// partner once; that nested question never asks about a further partner,
// so controller data whose pairs name each other (drive 1 cached by 5, 5
// cached by 1) cannot make it recurse without end. Every answer stays as
// asking further would give it: the partner's answer counts only while the
// partner is not the last drive of its array, and a partner that asks
// about its own partner is a last one.
// Once the result is unavailable no later test changes it.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_DELETE_LOGICAL_DRIVE_FILTER_H_
#define QMVLK_OPERATIONS_FRAMEWORK_DELETE_LOGICAL_DRIVE_FILTER_H_

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/filter.h"

class FilterDeleteableLogicalDrive : public Core::Filter {
 public:
  FilterDeleteableLogicalDrive() : FilterDeleteableLogicalDrive(true) {}
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> drive) override;

 private:
  explicit FilterDeleteableLogicalDrive(bool asksPartner)
      : m_asksPartner(asksPartner) {}

  // False for the nested question about a caching partner.
  bool m_asksPartner;
};

#endif  // QMVLK_OPERATIONS_FRAMEWORK_DELETE_LOGICAL_DRIVE_FILTER_H_
