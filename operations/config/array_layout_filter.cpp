/*
 * Runs the shared checks and the operation's own check in a fixed order and stops at the first
 * refusal, so the reason reported comes from the earliest check that fails.
 */
#include "operations/config/array_layout_filter.h"

#include "operations/config/logical_drive_transform_checks.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/transformation_filters.h"

namespace Operations {

Core::FilterReturn ArrayLayoutFilter::Apply(Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  if (!PassArrayTransformationFilters(result, device)) return result;
  if (!m_check(result, device)) return result;
  FilterArrayLDStatus logicalDrives;
  if (!TakeFilterResult(result, logicalDrives, device)) return result;
  FilterArrayLDTransformStatus transforms;
  // The verdict needs no test, as result is returned either way.
  TakeFilterResult(result, transforms, device);
  return result;
}

}  // namespace Operations
