#include "core/device.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/debug_log.h"
#include "common/timer.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/module_switches.h"
#include "core/reenumeration_lock.h"
#include "core/tree_shape_changes.h"
#include "core/visitor_device.h"

namespace Core {

namespace {

namespace Result = Interface::NIMBMod::OperationReturn;

using Common::DebugLog;

// The association of that name in list, or its end.
Device::AssociationIterator FindNamed(Device::AssociationList& list, const std::string& name) {
  for (Device::AssociationIterator it = list.begin(); it != list.end(); ++it) {
    if ((*it)->Name() == name) return it;
  }
  return list.end();
}

}  // namespace

// The device node's static members live in core/module_globals.cpp.

// ---- Interfaces -----------------------------------------------------------

DeviceAssociationSubscriber::~DeviceAssociationSubscriber() = default;

OperationSource::~OperationSource() = default;

VisitorDevice::~VisitorDevice() = default;

OperationReturn VisitorDevice::visit(Device& device) {
  return static_cast<OperationSource&>(device).Accept(this);
}

// ---- Construction ---------------------------------------------------------

Device::Device()
    : m_mutex(new Mutex()),
      m_shareParentMutex(true),
      m_parent(nullptr),
      m_writeOperationsPending(false),
      m_deleted(false) {}

Device::Device(const Device& other)
    : AttributePublisher(),
      AttributeSource(other),
      DeviceSubscriber(),
      DeviceAssociationSubscriber(),
      OperationSource(),
      m_mutex(new Mutex()),
      m_shareParentMutex(other.m_shareParentMutex),
      m_parent(nullptr),
      m_writeOperationsPending(false),
      m_deleted(false) {}

Device::~Device() {
  RemoveAllAssociations(false);
  ClearUnavailableOperations();
}

// ---- Tree -----------------------------------------------------------------

bool Device::IsValid() {
  Lock lock(*this);
  return !m_deleted;
}

bool Device::HasParent() const {
  Lock lock(*this);
  return m_parent != nullptr;
}

Common::shared_ptr<Device> Device::GetParent() const {
  Lock lock(*this);
  if (m_parent == nullptr) return Common::shared_ptr<Device>();
  return m_parent->GetSelf();
}

Common::shared_ptr<Device> Device::NearestOfType(const Common::shared_ptr<Device>& start, std::string_view type) {
  if (!start) return Common::shared_ptr<Device>();
  // The tree's one mutex, held for the walk, keeps every ancestor in place.
  Lock hold(*start);
  for (Device* device = start.get(); device != nullptr;) {
    Lock lock(*device);
    if (device->m_deleted) break;
    if (device->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, type)) {
      return device == start.get() ? start : device->GetSelf();
    }
    // GetParent answers empty for a parent without a handle of its own,
    // which ends the walk there.
    Device* parent = device->m_parent;
    if (parent == nullptr || (parent->m_parent == nullptr && !parent->GetSelf())) break;
    device = parent;
  }
  return Common::shared_ptr<Device>();
}

Device::ChildIterator Device::ChildrenBegin() {
  Lock lock(*this);
  return ChildIterator();
}

Device::ChildIterator Device::ChildrenEnd() {
  Lock lock(*this);
  return ChildIterator();
}

void Device::Accept(VisitorDevice& visitor) {
  Lock lock(*this);
  for (ChildIterator it = ChildrenBegin(); it != ChildrenEnd(); ++it) {
    Common::shared_ptr<Device> child = *it;
    child->Accept(visitor);
  }
  visitor.visit(*this);
}

bool Device::HasChild(Common::shared_ptr<Device> device) {
  Lock lock(*this);
  if (!device) return false;
  return FindEqualChild(*device) != ChildrenEnd();
}

Device::ChildIterator Device::FindEqualChild(Device& fresh) {
  ChildIterator it = ChildrenBegin();
  for (; it != ChildrenEnd(); ++it) {
    if (fresh.IsEqual(it->get())) break;
  }
  return it;
}

std::string Device::GetUniqueId() {
  Lock lock(*this);
  return MakeUniqueId();
}

bool Device::IsEqual(Device* /*other*/) {
  Lock lock(*this);
  return true;
}

bool Device::EqualityKey(DeviceKey& /*key*/) const { return false; }

Common::shared_ptr<Device> Device::GetSelf() {
  Lock lock(*this);
  // A linked device remembers the cell of the handle its parent's list
  // holds, so this costs the same however many siblings it has.
  if (m_parent == nullptr || m_selfCell == nullptr) return Common::shared_ptr<Device>();
  return Common::shared_ptr<Device>::ShareCell(this, m_selfCell);
}

void Device::UpdateFrom(Common::shared_ptr<Device> /*fresh*/) {}

bool Device::AddChild(Common::shared_ptr<Device> child) {
  std::vector<Common::shared_ptr<Mutex> > replaced;  // outlives the locks
  Lock lock(*this);
  if (!child) return false;

  const ChildIterator equal = FindEqualChild(*child);
  if (equal != ChildrenEnd()) {
    const Common::shared_ptr<Device> existing = *equal;
    Lock existingLock(*existing);
    existing->m_deleted = false;
    // Handing a child its own node again is a rediscovery with nothing to
    // merge; running the merge would let a replacing UpdateFrom clear the
    // very attributes it is about to copy back.
    if (existing.get() != child.get()) {
      existing->UpdateFrom(child);
      existing->MergeFrom(*child);
    }
    existing->SetAttribute(
        Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID,
                  existing->GetUniqueId()));
    return false;
  }

  if (child->m_shareParentMutex) child->AdoptMutex(m_mutex, replaced);
  child->m_deleted = false;
  const bool linked = LinkChild(child);
  // Only a linked child may point at its parent: the pointer does not own,
  // and nothing would clear it for a child this device did not take (a
  // device that takes no children, whose LinkChild answers false: once it
  // is gone, the child's GetParent would read freed memory).
  if (linked) {
    child->m_parent = this;
    child->m_selfCell = child.cell();
  }
  child->SetAttribute(Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID,
                                child->GetUniqueId()));
  return linked;
}

Device::ChildIterator Device::RemoveChild(Common::shared_ptr<Device> child) {
  Lock lock(*this);
  if (!child) return ChildrenEnd();
  bool isChild = false;
  for (ChildIterator it = ChildrenBegin(); it != ChildrenEnd(); ++it) {
    if (it->get() == child.get()) {
      isChild = true;
      break;
    }
  }
  if (!isChild) return ChildrenEnd();
  Lock childLock(*child);
  RemoveChildren(child);
  child->m_parent = nullptr;
  child->m_selfCell = nullptr;
  return UnlinkChild(child);
}

void Device::RemoveChildren(Common::shared_ptr<Device> device) {
  if (!device) return;
  Lock lock(*device);
  ChildIterator it = device->ChildrenBegin();
  while (it != device->ChildrenEnd()) {
    Common::shared_ptr<Device> child = *it;
    {
      Lock childLock(*child);
      child->m_deleted = true;
    }
    it = device->RemoveChild(child);
  }
}

bool Device::IsRediscoverable() { return true; }

bool Device::LinkChild(Common::shared_ptr<Device> /*child*/) { return false; }

Device::ChildIterator Device::UnlinkChild(
    Common::shared_ptr<Device> /*child*/) {
  return ChildIterator();
}

bool Device::AddDevice(Common::shared_ptr<Device> device) {
  return AddChild(device);
}

Device::DeviceIterator Device::RemoveDevice(Common::shared_ptr<Device> device) {
  return RemoveChild(device);
}

Common::shared_ptr<Device> Device::CloneTree() {
  std::vector<Common::shared_ptr<Mutex> > replaced;  // outlives the locks
  Lock lock(*this);
  Common::shared_ptr<Device> copy = Clone();
  if (!copy) return copy;

  copy->m_parent = nullptr;
  copy->m_selfCell = nullptr;
  copy->m_associations.clear();
  while (copy->ChildrenBegin() != copy->ChildrenEnd()) {
    Common::shared_ptr<Device> stray = *copy->ChildrenBegin();
    copy->UnlinkChild(stray);
  }

  for (ChildIterator it = ChildrenBegin(); it != ChildrenEnd(); ++it) {
    Common::shared_ptr<Device> childCopy = (*it)->CloneTree();
    if (!childCopy) continue;
    if (childCopy->m_shareParentMutex) {
      childCopy->AdoptMutex(copy->m_mutex, replaced);
    }
    // As in AddChild: only a linked copy points at its parent.
    if (copy->LinkChild(childCopy)) {
      childCopy->m_parent = copy.get();
      childCopy->m_selfCell = childCopy.cell();
    }
  }
  return copy;
}

void Device::AdoptMutex(const Common::shared_ptr<Mutex>& mutex,
                        std::vector<Common::shared_ptr<Mutex> >& replaced) {
  // The whole subtree moves, not just this device: a subtree linked or
  // copied with children of its own would otherwise keep its old mutex
  // below the top, and a lock of the tree would not exclude it.
  if (m_mutex.get() != mutex.get()) {
    replaced.push_back(m_mutex);
    m_mutex = mutex;
  }
  for (ChildIterator it = ChildrenBegin(); it != ChildrenEnd(); ++it) {
    if ((*it)->m_shareParentMutex) (*it)->AdoptMutex(mutex, replaced);
  }
}

// ---- Operations -----------------------------------------------------------

Device::UnavailableIterator Device::UnavailableOperationsBegin() {
  Lock lock(*this);
  if (m_writeOperationsPending) EnsureWriteOperations();
  return m_unavailableOperations.begin();
}

Device::UnavailableIterator Device::UnavailableOperationsEnd() {
  Lock lock(*this);
  return m_unavailableOperations.end();
}

bool Device::HasUnavailableOperation(const std::string& name) {
  return GetUnavailableOperation(name).get() != nullptr;
}

Common::shared_ptr<AttributeSource> Device::GetUnavailableOperation(
    const std::string& name) {
  Lock lock(*this);
  if (m_writeOperationsPending) EnsureWriteOperations();
  for (UnavailableIterator it = m_unavailableOperations.begin();
       it != m_unavailableOperations.end(); ++it) {
    if ((*it)->GetValueFor(Result::ATTR_NAME_OPERATION_NAME) == name) {
      return *it;
    }
  }
  return Common::shared_ptr<AttributeSource>();
}

Device::OperationIterator Device::OperationsBegin() {
  Lock lock(*this);
  if (m_writeOperationsPending) EnsureWriteOperations();
  return m_operations.begin();
}

Device::OperationIterator Device::OperationsEnd() {
  Lock lock(*this);
  return m_operations.end();
}

bool Device::HasOperation(const std::string& name) {
  return GetOperation(name).get() != nullptr;
}

Common::shared_ptr<DeviceOperation> Device::GetOperation(
    const std::string& name) {
  Lock lock(*this);
  if (m_writeOperationsPending) EnsureWriteOperations();
  return FindOperation(name);
}

Common::shared_ptr<DeviceOperation> Device::FindOperation(
    const std::string& name) {
  for (OperationIterator it = m_operations.begin(); it != m_operations.end();
       ++it) {
    if ((*it)->name() == name) return *it;
  }
  return Common::shared_ptr<DeviceOperation>();
}

void Device::ClearUnavailableOperations() { m_unavailableOperations.clear(); }

// ---- Associations ---------------------------------------------------------

Device::AssociationIterator Device::AssociationsBegin() {
  Lock lock(*this);
  return m_associations.begin();
}

Device::AssociationIterator Device::AssociationsEnd() {
  Lock lock(*this);
  return m_associations.end();
}

bool Device::HasAssociation(const std::string& name) {
  // Answered without a handle: an empty one would get a count cell of its
  // own for every association a device does not have.
  Lock lock(*this);
  return FindNamed(m_associations, name) != m_associations.end();
}

Common::shared_ptr<DeviceAssociation> Device::GetAssociation(
    const std::string& name) {
  Lock lock(*this);
  const AssociationIterator found = FindNamed(m_associations, name);
  return found != m_associations.end() ? *found : Common::shared_ptr<DeviceAssociation>();
}

bool Device::AddAssociation(Common::shared_ptr<DeviceAssociation> association) {
  Lock lock(*this);
  if (!association) return false;
  RemoveAssociation(association->GetName());
  if (association->Size() == 0) return false;
  m_associations.push_back(association);
  return true;
}

Device::AssociationIterator Device::RemoveAssociation(
    Common::shared_ptr<DeviceAssociation> association) {
  Lock lock(*this);
  for (AssociationIterator it = m_associations.begin();
       it != m_associations.end(); ++it) {
    if (it->get() == association.get()) return m_associations.erase(it);
  }
  return m_associations.end();
}

void Device::RemoveAssociation(const std::string& name) {
  Lock lock(*this);
  const AssociationIterator found = FindNamed(m_associations, name);
  if (found == m_associations.end()) return;
  // A handle of its own: the removal may drop the list's last share.
  const Common::shared_ptr<DeviceAssociation> association = *found;
  RemoveAssociation(association);
}

void Device::RemoveAllAssociations(bool recursive) {
  Lock lock(*this);
  while (!m_associations.empty()) {
    Common::shared_ptr<DeviceAssociation> first = *m_associations.begin();
    RemoveAssociation(first);
  }
  if (!recursive) return;
  for (ChildIterator it = ChildrenBegin(); it != ChildrenEnd(); ++it) {
    Common::shared_ptr<Device> child = *it;
    child->RemoveAllAssociations(true);
  }
}

// ---- Perform --------------------------------------------------------------

OperationReturn Device::Perform(Common::shared_ptr<DeviceOperation> operation) {
  // The visit may re-enumerate: the re-enumeration lock comes first, as in
  // every re-enumeration (core/reenumeration_lock.h). Taken only by the
  // re-enumeration inside the visit, it would come under the tree's mutex:
  // a write whose visit refreshes its own device (the logical-drive
  // creation reads its array again) takes the two in the opposite order to
  // every Reenumerate, which ThreadSanitizer reports as a lock-order
  // inversion (a potential deadlock with a re-enumeration on another
  // thread).
  ReenumerationLock order;
  Lock lock(*this);
  // Reading the processor clock is a system call: only a profiling run
  // reads it.
  const bool profiling = Interface::NIMBMod::IsProfilingEnabled();
  std::optional<Common::Timer> timer;
  if (profiling) timer.emplace();
  if (!operation) {
    OperationReturn nothing(Result::ATTR_VALUE_STATUS_FAILURE);
    DumpResult(nothing);
    return nothing;
  }

  std::string name = operation->name();
  // The operation runs inside its run scope, which ends before the result
  // is signed; a deleted device answers without running it.
  const auto run = [&]() -> OperationReturn {
    DeviceOperation::RunScope scope(*operation);
    if (m_deleted) return OperationReturn(Result::ATTR_VALUE_STATUS_DEVICE_DELETED);
    DebugLog::PrintfMask(DebugLog::kGeneral, "%s %s",
                         "Performing Operation: ", name.c_str());
    return operation->visit(*this);
  };
  OperationReturn result = run();

  // The texts are made for the stamps alone, which take them over.
  // The names are the constants themselves, never copied into strings.
  std::string id = GetUniqueId();
  if (!id.empty()) {
    result.SetAttribute(std::string_view(Result::ATTR_NAME_UNIQUE_ID), AttributeValue(std::move(id)));
  }
  if (!name.empty()) {
    result.SetAttribute(std::string_view(Result::ATTR_NAME_OPERATION_NAME), AttributeValue(std::move(name)));
  }
  if (profiling) {
    char seconds[64];
    std::snprintf(seconds, sizeof(seconds), "%f", timer->elapsedSeconds());
    result.SetAttribute(std::string_view(Result::ATTR_NAME_PERFORM_TIME), AttributeValue(seconds));
  }

  if (!result.IsSuccess() || profiling) DumpResult(result);
  return result;
}

void Device::DumpResult(const OperationReturn& result) {
  for (AttributeSource::ConstIterator it = result.Begin(); it != result.End();
       ++it) {
    const std::string line = it->first.str() + " = " + it->second.GetText();
    DebugLog::Write(DebugLog::kGeneral, line.c_str(), true, true);
  }
  DebugLog::Write(DebugLog::kGeneral, "", false, true);
}

// ---- DeviceComposite ------------------------------------------------------

DeviceComposite::DeviceComposite() = default;

DeviceComposite::DeviceComposite(const DeviceComposite& other)
    : Device(other) {}

DeviceComposite::~DeviceComposite() {
  RemoveAllAssociations(true);
  // Children that someone else still holds outlive this node; their parent
  // pointer must not outlive it.
  for (ChildIterator it = m_children.begin(); it != m_children.end(); ++it) {
    if ((*it)->m_parent == this) {
      (*it)->m_parent = nullptr;
      (*it)->m_selfCell = nullptr;
    }
  }
}

Device::ChildIterator DeviceComposite::ChildrenBegin() {
  return m_children.begin();
}

Device::ChildIterator DeviceComposite::ChildrenEnd() {
  return m_children.end();
}

bool DeviceComposite::LinkChild(Common::shared_ptr<Device> child) {
  InsertChild(m_children.end(), child);
  return true;
}

Device::ChildIterator DeviceComposite::InsertChild(ChildIterator position, const Common::shared_ptr<Device>& child) {
  const ChildIterator linked = m_children.insert(position, child);
  m_index.Add(linked);
  CountTreeShapeChange();
  return linked;
}

Device::ChildIterator DeviceComposite::UnlinkChild(
    Common::shared_ptr<Device> child) {
  for (ChildIterator it = m_children.begin(); it != m_children.end(); ++it) {
    if (it->get() == child.get()) {
      m_index.Remove(it, m_children);
      CountTreeShapeChange();
      return m_children.erase(it);
    }
  }
  return m_children.end();
}

Device::ChildIterator DeviceComposite::FindEqualChild(Device& fresh) {
  DeviceKey key;
  if (!fresh.EqualityKey(key)) return Device::FindEqualChild(fresh);
  return m_index.Find(key, m_children);
}

}  // namespace Core
