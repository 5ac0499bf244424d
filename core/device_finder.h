// DeviceFinder: searches the device tree from a starting device.
//
// A device matches when it passes four groups of tests, in this order, the
// first failing group ending the test: attribute criteria (the attribute
// is present and its text equals the criterion's text exactly), required
// available operations, filters that must report it available, and
// required associations. A finder with nothing added matches every device.
//
// The walk (Mode) goes from the starting device:
//   kThisDevice  the starting device only;
//   kUpward      the starting device, its parent, and so on to the root;
//   kDepthFirst  the starting device, then its subtree depth first, each
//                child's subtree before the next child.
// Deleted devices are skipped, and with them everything the walk would
// reach through them; DeletedDeviceFinder's FindFrom reports them too.
//
//   Core::DeviceFinder finder(root);
//   finder.AddCriterion(Core::Attribute(ATTR_NAME_TYPE,
//                                       ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
//   Common::shared_ptr<Core::Device> controller =
//       finder.FindFirst(Core::DeviceFinder::kDepthFirst);
//
// A finder lives for one search and locks nothing itself; the search is
// consistent while no other thread changes the tree.

#ifndef QMVLK_CORE_DEVICE_FINDER_H_
#define QMVLK_CORE_DEVICE_FINDER_H_

#include <string>
#include <utility>
#include <vector>

#include "common/list.h"
#include "common/map.h"
#include "common/shared_ptr.h"
#include "core/attribute_value.h"
#include "core/device.h"
#include "core/filter.h"

namespace Core {

class DeviceFinder {
 public:
  typedef Common::list<Common::shared_ptr<Device> > DeviceList;

  // Search modes; any other value acts as kThisDevice.
  enum Mode { kThisDevice = 0, kUpward = 1, kDepthFirst = 2 };

  explicit DeviceFinder(Common::shared_ptr<Device> root);
  virtual ~DeviceFinder();

  // Replaces an earlier criterion of the same name.
  void AddCriterion(const Attribute& criterion);
  void AddRequiredOperation(const std::string& name);
  void AddRequiredAssociation(const std::string& name);
  void AddFilter(Common::shared_ptr<Filter> filter);

  bool Matches(const Common::shared_ptr<Device>& device);

  // Appends every matching device of the walk from device to output, in
  // walk order; output is not cleared first.
  virtual void FindFrom(Common::shared_ptr<Device> device, DeviceList& output,
                        int mode);
  // FindFrom the root.
  void Find(DeviceList& output, int mode);
  // The first matching device of the walk from the root (skipping deleted
  // devices, in every finder), or empty.
  Common::shared_ptr<Device> FindFirst(int mode);

 protected:
  // One step of FindFrom's walk: device itself, then the devices further
  // on through FindFrom (so a subclass's FindFrom walks on). A deleted
  // device ends the step when skipDeleted is set.
  void FindFromStep(const Common::shared_ptr<Device>& device,
                    DeviceList& output, int mode, bool skipDeleted);

 private:
  // The first match's handle, or null; no handle is made for a miss.
  const Common::shared_ptr<Device>* First(
      const Common::shared_ptr<Device>& device, int mode);

  Common::shared_ptr<Device> m_root;
  // The device an upward walk stands on.
  Common::shared_ptr<Device> m_found;
  Common::map<std::string, AttributeValue> m_criteria;
  // The criteria with their values as text, made once for a walk rather
  // than for every device it meets; empty again after AddCriterion.
  std::vector<std::pair<std::string, std::string> > m_criterionTexts;
  bool m_criterionTextsMade = false;
  Common::list<std::string> m_requiredOperations;
  Common::list<std::string> m_requiredAssociations;
  Common::list<Common::shared_ptr<Filter> > m_filters;
};

// Reports deleted devices too, and searches below them.
class DeletedDeviceFinder : public DeviceFinder {
 public:
  explicit DeletedDeviceFinder(Common::shared_ptr<Device> root);

  void FindFrom(Common::shared_ptr<Device> device, DeviceList& output,
                int mode) override;
};

}  // namespace Core

#endif  // QMVLK_CORE_DEVICE_FINDER_H_
