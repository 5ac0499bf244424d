// Reenumerator: the passes of one re-enumeration (Device::Reenumerate).
//
// Over one subtree, in this order:
//   1. association clearing: every device reached drops its associations;
//   2. top-down: each device empties its operation lists, marks its
//      rediscoverable children stale, then walks its type's registry in
//      order: reads and discoveries that the filter admits are performed
//      (when the pass mask and the predicate say so) and listed, refusals
//      are recorded; children still stale afterwards are removed with their
//      subtrees, whatever the device's reads and discoveries answered; then
//      the children, in order;
//   3. associations: the association operations of each device, performed
//      but never listed;
//   4. bottom-up: children first, then the reads whose mask asks for a
//      second run after the children;
//   5. write operations: pending on each device, then registered at once
//      unless the predicate defers them to the first list access.
// Failed operations do not stop the passes; their results join the list.
//
// Only Device's re-enumeration members use this class.

#ifndef QMVLK_CORE_REENUMERATOR_H_
#define QMVLK_CORE_REENUMERATOR_H_

#include <string>
#include <vector>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/filter.h"
#include "core/operation_context.h"

namespace Core {

// Whether this thread is inside a re-enumeration (whose tree is being
// rebuilt): the clean-up of an interruption taken there reads nothing
// again.
bool InReenumeration();

class Reenumerator {
 public:
  // The whole re-enumeration of device, which the caller has locked along
  // with reenumMutex: the device's `ReenumerateImpl`, called only by
  // Device::Reenumerate.
  static Device::ResultList Run(Device& device,
                                Device::ReenumeratePredicate& predicate);

  // Lists device's write operations that predicate lets through and whose
  // filters admit it, and records the refusals, when they are pending.
  static void RegisterWriteOperations(Device& device,
                                      Device::ReenumeratePredicate& predicate);

  // The operation named name that device lists, or with its write
  // operations pending, the first write operation of its registry by that
  // name whose filter admits it, with only that filter run and nothing
  // listed or recorded (core/offered_operation.h).
  static Common::shared_ptr<DeviceOperation> OfferedOperation(
      Device& device, const std::string& name);

  // device as its type's operation registry, or null; the cross cast is
  // made once per device.
  static OperationRegistry* RegistryOf(Device& device);

 private:
  Reenumerator(Device::ReenumeratePredicate& predicate,
               const Common::shared_ptr<OperationContext>& context,
               Device::ResultList& results);

  void ClearAssociations(const Common::shared_ptr<Device>& device);
  void TopDown(const Common::shared_ptr<Device>& device);
  void Associate(const Common::shared_ptr<Device>& device);
  void BottomUp(const Common::shared_ptr<Device>& device);
  void WriteOperations(const Common::shared_ptr<Device>& device);

  static FilterReturn ApplyFilter(DeviceOperation& operation,
                                  const Common::shared_ptr<Device>& device);
  static void RecordRefusal(Device& device, FilterReturn verdict,
                            const std::string& operationName);
  // A snapshot of device's children, which the pass walks while the
  // operations it runs may change the list.
  typedef std::vector<Common::shared_ptr<Device> > Snapshot;
  static Snapshot Children(Device& device);

  Device::ReenumeratePredicate& m_predicate;
  Common::shared_ptr<OperationContext> m_context;
  Device::ResultList& m_results;
};

}  // namespace Core

#endif  // QMVLK_CORE_REENUMERATOR_H_
