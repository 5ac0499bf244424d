// Schema::ModRoot: the root of the device tree, one per process.
//
// It stands for no hardware. Its discovery operations find the host bus
// adapters and controllers below it, and a few process-wide writes
// (allowed controller discovery, bus rescan type, command-cache settings,
// capability mask) act on it. Core::DeviceFactory builds the one root of
// the process (core/device_factory.h).
//
// The root has no parent to hold its handle, so it counts its own handles:
// a fresh root is owned by nobody, and GetSelf hands out shared pointers
// that share one count; the last of them destroys the root. Take the first
// handle from GetSelf, never by wrapping the object in a shared pointer of
// its own:
//
//   Common::shared_ptr<Core::Device> root = (new Schema::ModRoot())->GetSelf();
//
// Each root constructed gets the unique id "MR:" and the next value of a
// process-wide counter (MR:0 first); a clone keeps the id of its original.

#ifndef QMVLK_CORE_MOD_ROOT_H_
#define QMVLK_CORE_MOD_ROOT_H_

#include <string>

#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "core/operation_return.h"

namespace Schema {

class ModRoot;

// The typed visitor interface of the root. Operations are never deleted
// through it, so it declares no destructor.
class VisitorModRoot {
 public:
  virtual Core::OperationReturn visit(ModRoot& root) = 0;
};

class ModRoot
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      ModRoot>,
      public DeviceOperationRegistry<ModRoot> {
 public:
  // The module version that the root publishes: "8.4.13.0".
  static std::string VersionText();

  ModRoot();
  // The attributes and unique id of other; no children, no parent, and a
  // handle count of its own.
  ModRoot(const ModRoot& other);
  ~ModRoot() override;

  // Another root with the same unique id.
  bool IsEqual(Core::Device* other) override;
  // A handle that shares the root's own count.
  Common::shared_ptr<Core::Device> GetSelf() override;
  std::string MakeUniqueId() const override;
  // A copy made by the copy constructor, handed out through its GetSelf.
  Common::shared_ptr<Core::Device> Clone() const override;

  using Core::Device::Accept;
  // ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE unless visitor is a
  // VisitorModRoot; then that visit's result.
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

 private:
  std::string m_uniqueId;
  // The count that GetSelf's handles share; it belongs to them once the
  // first one is handed out.
  Common::SharedCount* m_selfCount;
  bool m_selfHandedOut;
};

}  // namespace Schema

namespace Core {

// True when device is the module root, told by its type attribute (a
// clone or a snapshot of the tree counts as well as the live root).
bool IsModRoot(const Device& device);

// The module root at device or above it, or empty when the device hangs in
// no tree that has one.
Common::shared_ptr<Device> FindModRootAbove(const Common::shared_ptr<Device>& device);

}  // namespace Core

#endif  // QMVLK_CORE_MOD_ROOT_H_
