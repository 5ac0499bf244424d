// Device and DeviceComposite: the nodes of the device tree.
//
// Every adapter, controller, array, drive, enclosure, port and phy, and the
// module root, is a device: an attribute set (its state), a parent, named
// associations to other devices, the operations available on it now and
// the reasons why the others are not, and a recursive mutex. A device takes
// over its parent's mutex when it is linked, so a whole tree runs under the
// one mutex of its root; every accessor marked "locks" holds it.
//
// DeviceComposite adds the children. The concrete device classes derive
// from it through Common::CloneableInherit (which supplies Clone) and meet
// this contract:
//   - MakeUniqueId: a type prefix and the type's key, stable across
//     re-enumerations and unique in the tree ("AC:" and a controller key);
//   - IsEqual(other): false for null or another class, else true exactly
//     when the key fields are equal; asked of a freshly discovered device
//     with an existing child as argument;
//   - EqualityKey: those key fields, where IsEqual compares only fields
//     that stay as they are while the device is linked, so that a parent
//     finds the equal child by key (core/child_index.h); a class that
//     overrides IsEqual overrides EqualityKey too;
//   - UpdateFrom(fresh): copies the class's own fields from the freshly
//     discovered object; a class that calls ClearAttributes here makes the
//     merge that follows leave exactly the fresh attributes;
//   - the typed Accept of OperationSource (core/typed_accept.h);
//   - LinkChild may place a child at a position of its own.
//
// Devices are always handled through Common::shared_ptr<Device>. A parent's
// child list owns its children; a child's parent pointer does not own.
// Absence is an empty handle, false or an end position; nothing throws.

#ifndef QMVLK_CORE_DEVICE_H_
#define QMVLK_CORE_DEVICE_H_

#include <string>
#include <string_view>
#include <vector>

#include "common/list.h"
#include "common/mutex.h"
#include "common/shared_ptr.h"
#include "core/attribute_source.h"
#include "core/child_index.h"
#include "core/device_association.h"
#include "core/device_operation.h"
#include "core/device_subscriber.h"
#include "core/operation_context.h"
#include "core/operation_return.h"

namespace Core {

class DeviceEventPublisher;
class OperationRegistry;
class VisitorDevice;

// The receiving side of associations.
class DeviceAssociationSubscriber {
 public:
  typedef Common::list<Common::shared_ptr<DeviceAssociation> > AssociationList;
  typedef AssociationList::iterator AssociationIterator;

  virtual ~DeviceAssociationSubscriber();
  virtual bool AddAssociation(
      Common::shared_ptr<DeviceAssociation> association) = 0;
  virtual AssociationIterator RemoveAssociation(
      Common::shared_ptr<DeviceAssociation> association) = 0;
};

// Where operations are found, and the typed Accept of the device classes.
class OperationSource {
 public:
  typedef Common::list<Common::shared_ptr<DeviceOperation> > OperationList;
  typedef OperationList::iterator OperationIterator;

  virtual OperationIterator OperationsBegin() = 0;
  virtual OperationIterator OperationsEnd() = 0;
  virtual bool HasOperation(const std::string& name) = 0;
  virtual Common::shared_ptr<DeviceOperation> GetOperation(
      const std::string& name) = 0;
  virtual ~OperationSource();
  // ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE unless visitor implements the
  // concrete class's visitor interface; then that visit's result.
  virtual OperationReturn Accept(VisitorDevice* visitor) = 0;
};

class Device : public AttributePublisher,
               public AttributeSource,
               public DeviceSubscriber,
               public DeviceAssociationSubscriber,
               public OperationSource {
 public:
  typedef DeviceList ChildList;
  typedef DeviceIterator ChildIterator;
  typedef Common::list<Common::shared_ptr<AttributeSource> > UnavailableList;
  typedef UnavailableList::iterator UnavailableIterator;
  typedef Common::Synchronization::RecursiveProcessMutex Mutex;

  // Serialises every re-enumeration in the process (a plain mutex).
  static Common::shared_ptr<Common::Synchronization::ProcessMutex> reenumMutex;
  // The context an operation holds when no re-enumeration runs it.
  static Common::shared_ptr<OperationContext> sm_idleContext;
  // Announces each re-enumeration to its subscribers before it starts
  // (core/device_event_publisher.h).
  static Common::shared_ptr<DeviceEventPublisher> sm_eventPublisher;

  // Subscribes subscriber to the device events of type; true exactly for
  // ATTR_VALUE_DEVICE_EVENT_TYPE_BEFORE_REENUMERATE, whose subscribers'
  // AddDevice receives each re-enumerated device before its re-enumeration
  // begins. Any other type subscribes nothing.
  static bool SubscribeDeviceEvent(const std::string& eventType,
                                   Common::shared_ptr<DeviceSubscriber> subscriber);

  // Empty; a fresh mutex; shares its parent's mutex once linked.
  Device();
  // Copies the attributes and the mutex-sharing flag only: fresh mutex, no
  // parent, no operations, associations or children, not deleted.
  Device(const Device& other);
  Device& operator=(const Device&) = delete;
  ~Device() override;

  // Locks. Not marked deleted: still part of the tree.
  virtual bool IsValid();
  virtual bool HasParent() const;
  // The parent's own handle (its GetSelf); empty without a parent.
  virtual Common::shared_ptr<Device> GetParent() const;
  // start, or its nearest ancestor, whose ATTR_NAME_TYPE text is type: the
  // walk up through GetParent that stops at the first device no longer
  // valid, made without a handle for each device passed (start itself
  // comes back as given, an ancestor as its GetSelf). Empty when none.
  static Common::shared_ptr<Device> NearestOfType(const Common::shared_ptr<Device>& start,
                                                  std::string_view type);
  // A plain device has no children: both give the same null position.
  virtual ChildIterator ChildrenBegin();
  virtual ChildIterator ChildrenEnd();
  // Visits the subtree in post-order: children in list order (each with
  // its own subtree), then this device; the visits' results are dropped.
  virtual void Accept(VisitorDevice& visitor);
  using OperationSource::Accept;
  // Some child c for which device->IsEqual(c) holds.
  virtual bool HasChild(Common::shared_ptr<Device> device);
  virtual std::string GetUniqueId();
  virtual bool IsEqual(Device* other);
  // False: no key; such a device is compared with every child of the
  // parent it joins. A class that fills key and answers true promises that
  // IsEqual(other) holds exactly for the devices other that give an equal
  // key.
  virtual bool EqualityKey(DeviceKey& key) const;
  // The handle that the parent's child list holds for this device; empty
  // without a parent.
  virtual Common::shared_ptr<Device> GetSelf();

  // The operation-list accessors but the end positions first register the
  // device's pending write operations. Searches by name take the first
  // match in list order.
  virtual UnavailableIterator UnavailableOperationsBegin();
  virtual UnavailableIterator UnavailableOperationsEnd();
  virtual bool HasUnavailableOperation(const std::string& name);
  virtual Common::shared_ptr<AttributeSource> GetUnavailableOperation(
      const std::string& name);
  OperationIterator OperationsBegin() override;
  OperationIterator OperationsEnd() override;
  bool HasOperation(const std::string& name) override;
  Common::shared_ptr<DeviceOperation> GetOperation(
      const std::string& name) override;
  virtual AssociationIterator AssociationsBegin();
  virtual AssociationIterator AssociationsEnd();
  virtual bool HasAssociation(const std::string& name);

  // Runs operation on this device under reenumMutex (unless this thread
  // holds it already), since its visit may re-enumerate, and the tree's
  // mutex, and returns its result, stamped with this device's unique id
  // and the operation's name (and the time taken while profiling). A deleted device answers
  // ATTR_VALUE_STATUS_DEVICE_DELETED without running anything; an
  // operation that does not handle this device's type answers
  // ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE. The operation's arguments are
  // cleared afterwards in every case. Results that are not a success (and
  // every result while profiling) are written to the debug log.
  virtual OperationReturn Perform(
      Common::shared_ptr<DeviceOperation> operation);

  // Copies the class's own state from a rediscovered equal device.
  virtual void UpdateFrom(Common::shared_ptr<Device> fresh);

  // How far a re-enumeration goes, asked device by device and operation by
  // operation (core/reenumerator.h). The base answers mean a full
  // re-enumeration of the subtree with the write operations registered at
  // once.
  // The storage module's re-enumeration knows these questions as
  // `RunAssociationOperation`, `RunDiscoverOperation`, `RunReadOperation`,
  // `VisitChildren`, `SkipWriteOperationRegistration`,
  // `RegisterWriteOperation` and `PruneChildren`, in this order; the device
  // node's own names below are the ones that hold.
  class ReenumeratePredicate {
   public:
    virtual ~ReenumeratePredicate();
    // True.
    virtual bool ShouldAssociate(Common::shared_ptr<Device> device,
                                 const std::string& operationName);
    virtual bool ShouldDiscover(Common::shared_ptr<Device> device,
                                const std::string& operationName);
    virtual bool ShouldRead(Common::shared_ptr<Device> device,
                            const std::string& operationName);
    // Whether the pass goes on to device's children; notClearing is false
    // only in the pass that clears the associations.
    virtual bool ShouldDescend(Common::shared_ptr<Device> device,
                               bool notClearing);
    // False.
    virtual bool ShouldDeferWriteOperations();
    // True.
    virtual bool ShouldRegisterWriteOperation(
        Common::shared_ptr<Device> device, const std::string& operationName);
    virtual bool ShouldMarkChildrenStale(Common::shared_ptr<Device> device);
  };
  typedef Common::list<OperationReturn> ResultList;

  // Rebuilds this device's subtree from the hardware, pass by pass, under
  // reenumMutex and then the tree's mutex, once the before-re-enumerate
  // event has reached its subscribers; the results of every operation
  // performed, then a summary record. The device must be linked into a
  // tree or be the module root. A re-enumeration started while this thread
  // already runs one is a programming error: debug builds stop with a
  // message, others refuse it with a failure record.
  ResultList Reenumerate(ReenumeratePredicate& predicate);
  // This device's own reads, associations and write operations; the
  // children are left as they are.
  ResultList Refresh();
  // Removes every child and every association of the subtree, and leaves
  // only the read and discovery operations listed.
  ResultList Reset();
  // Re-evaluates the write operations of this device alone; the read and
  // discovery entries stay as they were.
  void RefreshWriteOperations();

  // Links child, or, when an existing child is equal to it, merges it into
  // that child (rediscovery): the existing node stays with its children
  // and associations, loses its deleted mark, takes the class's state
  // (UpdateFrom) and the fresh attributes (new values win). True when a
  // new child was linked.
  virtual bool AddChild(Common::shared_ptr<Device> child);
  // Removes child with its whole subtree (every descendant marked deleted)
  // and returns the position after it; a device that is not a child is
  // left alone (end position). The child's own deleted mark is the
  // caller's business.
  virtual ChildIterator RemoveChild(Common::shared_ptr<Device> child);
  // Replaces the association of the same name; an association holding no
  // device only removes the old one (false).
  bool AddAssociation(
      Common::shared_ptr<DeviceAssociation> association) override;
  AssociationIterator RemoveAssociation(
      Common::shared_ptr<DeviceAssociation> association) override;

  virtual std::string MakeUniqueId() const = 0;
  virtual Common::shared_ptr<Device> Clone() const = 0;
  // True: a stale child may be marked deleted before its parent's
  // discovery runs again.
  virtual bool IsRediscoverable();
  // False: a plain device takes no children.
  virtual bool LinkChild(Common::shared_ptr<Device> child);
  // A null position.
  virtual ChildIterator UnlinkChild(Common::shared_ptr<Device> child);

  // DeviceSubscriber: the devices a discovery hands over become children.
  bool AddDevice(Common::shared_ptr<Device> device) override;
  DeviceIterator RemoveDevice(Common::shared_ptr<Device> device) override;

  // Locks. The association of that name, else empty.
  Common::shared_ptr<DeviceAssociation> GetAssociation(const std::string& name);
  void RemoveAssociation(const std::string& name);
  // This device's associations, and with recursive those of the subtree.
  void RemoveAllAssociations(bool recursive);
  // Marks every child of device deleted and removes it, in order.
  void RemoveChildren(Common::shared_ptr<Device> device);
  void ClearUnavailableOperations();
  // A detached deep copy of the subtree: attributes, class state and shape,
  // one fresh mutex for the whole copy, and no parent, operations,
  // unavailable entries or associations. Empty when Clone gives nothing.
  Common::shared_ptr<Device> CloneTree();

 protected:
  // Holds a device's mutex for its lifetime. It locks through the raw
  // pointer: copying the handle would change its count, which is not safe
  // while other threads lock the same tree. A call that replaces a
  // device's mutex keeps the replaced handles alive until it returns.
  class Lock {
   public:
    explicit Lock(const Device& device);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    Mutex* m_mutex;
  };

  // Registers the device's write operations when they are pending, with
  // the base predicate (core/reenumerator.cpp).
  virtual void EnsureWriteOperations();
  // The first child c, in list order, for which fresh.IsEqual(c) holds;
  // the children's end when none.
  virtual ChildIterator FindEqualChild(Device& fresh);

  Common::shared_ptr<Mutex> m_mutex;
  bool m_shareParentMutex;
  Device* m_parent;
  // The count cell of the handle in the parent's child list, set and
  // cleared with m_parent: GetSelf shares it instead of searching the
  // parent's list for this device.
  Common::SharedCount* m_selfCell = nullptr;
  OperationList m_operations;
  bool m_writeOperationsPending;
  AssociationList m_associations;
  UnavailableList m_unavailableOperations;
  bool m_deleted;

 private:
  friend class DeviceComposite;
  friend class Reenumerator;

  // This device as its type's operation registry, found by the first
  // re-enumeration pass that asks (a cross cast, dear when repeated for
  // every device in every pass); the answer is fixed by the device's class.
  OperationRegistry* m_registry = nullptr;
  bool m_registryKnown = false;

  // Takes mutex for this device and every descendant that shares its
  // parent's mutex.
  // The handles it replaces go to replaced, which the caller keeps until
  // its own locks are released.
  void AdoptMutex(const Common::shared_ptr<Mutex>& mutex,
                  std::vector<Common::shared_ptr<Mutex> >& replaced);
  Common::shared_ptr<DeviceOperation> FindOperation(const std::string& name);
  void DumpResult(const OperationReturn& result);
};

// Inline: the tree's accessors take the lock on every call, nearly always
// inside a lock of the same tree that this thread already holds.
inline Device::Lock::Lock(const Device& device) : m_mutex(device.m_mutex.get()) { m_mutex->lock(); }

inline Device::Lock::~Lock() { m_mutex->unlock(); }

class DeviceComposite : public Device {
 public:
  DeviceComposite();
  // As Device's copy; children are never copied.
  DeviceComposite(const DeviceComposite& other);
  ~DeviceComposite() override;

  // No lock.
  ChildIterator ChildrenBegin() override;
  ChildIterator ChildrenEnd() override;
  // Appends; true.
  bool LinkChild(Common::shared_ptr<Device> child) override;
  // Removes the entry holding that very object and returns the position
  // after it; end when absent.
  ChildIterator UnlinkChild(Common::shared_ptr<Device> child) override;

 protected:
  // A child with a key is found through the index, any other by IsEqual
  // with each child in turn.
  ChildIterator FindEqualChild(Device& fresh) override;
  // Links child before position (a LinkChild of a class's own order).
  ChildIterator InsertChild(ChildIterator position, const Common::shared_ptr<Device>& child);

  // Changed only through LinkChild, InsertChild and UnlinkChild, which keep
  // the index in step.
  ChildList m_children;

 private:
  ChildIndex m_index;
};

}  // namespace Core

#endif  // QMVLK_CORE_DEVICE_H_
