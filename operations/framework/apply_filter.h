// Running one availability filter from inside another.
//
// A filter that builds on shared filters constructs each as a local object,
// applies it to a device and, when the sub-result says unavailable, takes
// that result over whole (its reason, comment and fix advice) and stops:
//
//   Core::FilterReturn result;
//   FilterControllerStatus status;
//   if (!Operations::TakeFilterResult(result, status, device)) return result;
//   ... further tests on result ...
//
// So the final result of a chain carries the attributes of the last filter
// that ran, and a reason set before a sub-filter runs is replaced by it.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_APPLY_FILTER_H_
#define QMVLK_OPERATIONS_FRAMEWORK_APPLY_FILTER_H_

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/filter.h"

namespace Operations {

// filter's Apply on a copy of device.
Core::FilterReturn ApplyFilter(Core::Filter& filter,
                               Common::shared_ptr<Core::Device> device);

// Applies filter to device, replaces result (attributes and availability)
// by the sub-result, and answers whether the chain may go on (the sub-result
// is available).
bool TakeFilterResult(Core::FilterReturn& result, Core::Filter& filter,
                      Common::shared_ptr<Core::Device> device);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_APPLY_FILTER_H_
