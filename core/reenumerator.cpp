#include "core/reenumerator.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "common/debug_log.h"
#include "common/interruption.h"
#include "common/down_cast.h"
#include "common/output_stream.h"
#include "common/timer.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_event.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/debug_xml_visitor.h"
#include "core/device_event_publisher.h"
#include "core/device_factory.h"
#include "core/module_switches.h"
#include "core/operation_registry.h"
#include "core/pass_memo.h"
#include "core/reenumeration_lock.h"

namespace Core {

namespace {

namespace DeviceNames = Interface::NIMBMod::Device;
namespace Result = Interface::NIMBMod::OperationReturn;

using Common::DebugLog;

constexpr uint32_t kWriteFilterLog = 0x1004;

// Whether this thread is inside a re-enumeration. A second re-enumeration
// on the same thread, started from an operation or a subscriber that the
// first one runs, is refused: it would rebuild the operation lists and
// children that the passes of the first one are filling.
thread_local bool t_reenumerating = false;

// One re-enumeration: holds reenumMutex (unless this thread holds it
// already, as an operation's Perform does) and marks the thread, unless it
// is inside a re-enumeration already.
class ReenumerationScope {
 public:
  explicit ReenumerationScope(const std::string& deviceId)
      : m_nested(t_reenumerating) {
    if (m_nested) {
      DebugLog::PrintfMask(DebugLog::kReenumerate,
                           "Nested re-enumeration of %s refused",
                           deviceId.c_str());
#ifndef NDEBUG
      std::fprintf(stderr,
                   "qmvlk: nested re-enumeration of %s: this thread already "
                   "runs a re-enumeration\n",
                   deviceId.c_str());
      std::abort();
#endif
      return;
    }
    m_lock.emplace();
    // An interruption waits for the tree to be whole again.
    m_hold.emplace();
    t_reenumerating = true;
  }

  ~ReenumerationScope() {
    if (m_nested) return;
    t_reenumerating = false;
  }

  ReenumerationScope(const ReenumerationScope&) = delete;
  ReenumerationScope& operator=(const ReenumerationScope&) = delete;

  bool nested() const { return m_nested; }

 private:
  bool m_nested;
  std::optional<ReenumerationLock> m_lock;
  std::optional<Common::Interruption::Hold> m_hold;
};

OperationReturn SummaryRecord(Device& device, const char* status) {
  OperationReturn summary(status);
  summary.SetAttribute(Attribute(Result::ATTR_NAME_UNIQUE_ID,
                                 device.GetUniqueId()));
  summary.SetAttribute(Attribute(Result::ATTR_NAME_OPERATION_NAME,
                                 DeviceNames::OPERATION_DEVICE_INTERFACE));
  return summary;
}

// An operation object is shared by every device of its type and handed out
// again by each registration: without arguments and in the idle context,
// also while it runs (an operation whose visit re-enumerates keeps what it
// still needs itself).
void ResetForHandOut(DeviceOperation& operation) {
  operation.ClearArguments();
  operation.SetContext(Device::sm_idleContext);
}

}  // namespace

bool InReenumeration() { return t_reenumerating; }

OperationRegistry* Reenumerator::RegistryOf(Device& device) {
  if (!device.m_registryKnown) {
    // One cross cast per class of device, not per device.
    device.m_registry = Common::DownCast<OperationRegistry>(&device);
    device.m_registryKnown = true;
  }
  return device.m_registry;
}

namespace {

class RefreshPredicate : public Device::ReenumeratePredicate {
 public:
  bool ShouldDiscover(Common::shared_ptr<Device>, const std::string&) override {
    return false;
  }
  bool ShouldDescend(Common::shared_ptr<Device>, bool) override {
    return false;
  }
  bool ShouldMarkChildrenStale(Common::shared_ptr<Device>) override {
    return false;
  }
};

class ResetPredicate : public Device::ReenumeratePredicate {
 public:
  bool ShouldAssociate(Common::shared_ptr<Device>,
                       const std::string&) override {
    return false;
  }
  bool ShouldDiscover(Common::shared_ptr<Device>, const std::string&) override {
    return false;
  }
  bool ShouldRead(Common::shared_ptr<Device>, const std::string&) override {
    return false;
  }
  bool ShouldRegisterWriteOperation(Common::shared_ptr<Device>,
                                    const std::string&) override {
    return false;
  }
};

}  // namespace

// ---- The predicate's base answers -------------------------------------------

Device::ReenumeratePredicate::~ReenumeratePredicate() = default;

bool Device::ReenumeratePredicate::ShouldAssociate(Common::shared_ptr<Device>,
                                                   const std::string&) {
  return true;
}

bool Device::ReenumeratePredicate::ShouldDiscover(Common::shared_ptr<Device>,
                                                  const std::string&) {
  return true;
}

bool Device::ReenumeratePredicate::ShouldRead(Common::shared_ptr<Device>,
                                              const std::string&) {
  return true;
}

bool Device::ReenumeratePredicate::ShouldDescend(Common::shared_ptr<Device>,
                                                 bool) {
  return true;
}

bool Device::ReenumeratePredicate::ShouldDeferWriteOperations() {
  return false;
}

bool Device::ReenumeratePredicate::ShouldRegisterWriteOperation(
    Common::shared_ptr<Device>, const std::string&) {
  return true;
}

bool Device::ReenumeratePredicate::ShouldMarkChildrenStale(
    Common::shared_ptr<Device>) {
  return true;
}

// ---- Device's entry points --------------------------------------------------

Device::ResultList Device::Reenumerate(ReenumeratePredicate& predicate) {
  ReenumerationScope scope(GetUniqueId());
  if (scope.nested()) {
    ResultList refused;
    refused.push_back(SummaryRecord(*this, Result::ATTR_VALUE_STATUS_FAILURE));
    return refused;
  }
  Lock lock(*this);
  sm_eventPublisher->Publish(GetSelf());
  return Reenumerator::Run(*this, predicate);
}

bool Device::SubscribeDeviceEvent(
    const std::string& eventType,
    Common::shared_ptr<DeviceSubscriber> subscriber) {
  if (eventType != Interface::NIMBMod::Event::
                       ATTR_VALUE_DEVICE_EVENT_TYPE_BEFORE_REENUMERATE) {
    return false;
  }
  sm_eventPublisher->Subscribe(subscriber);
  return true;
}

// Refresh and Reset leave the locking to Reenumerate: taking the tree's
// mutex here first would take the two locks in the opposite order from
// every other re-enumeration, and two threads doing both would deadlock:
// the event poller's thread re-enumerates and resets while the command's
// thread refreshes, and with the mutex taken here ThreadSanitizer stops the
// re-enumeration and event tests on that lock-order inversion.
Device::ResultList Device::Refresh() {
  RefreshPredicate predicate;
  return Reenumerate(predicate);
}

Device::ResultList Device::Reset() {
  ResetPredicate predicate;
  return Reenumerate(predicate);
}

void Device::EnsureWriteOperations() {
  Lock lock(*this);
  if (!m_writeOperationsPending) return;
  ReenumeratePredicate predicate;
  Reenumerator::RegisterWriteOperations(*this, predicate);
}

void Device::RefreshWriteOperations() {
  Lock lock(*this);
  if (m_writeOperationsPending) {
    EnsureWriteOperations();
    return;
  }
  OperationList operations;
  UnavailableList unavailable;
  OperationRegistry* registry = Reenumerator::RegistryOf(*this);
  if (registry != nullptr) {
    for (OperationRegistry::Iterator it = registry->RegistryBegin();
         it != registry->RegistryEnd(); ++it) {
      const unsigned int kind = (*it)->type();
      if (kind != DeviceOperation::KIND_READ &&
          kind != DeviceOperation::KIND_DISCOVER) {
        continue;
      }
      const std::string name = (*it)->name();
      if (HasOperation(name)) {
        operations.push_back(*it);
      } else if (HasUnavailableOperation(name)) {
        unavailable.push_back(GetUnavailableOperation(name));
      }
    }
  }
  m_operations = operations;
  m_unavailableOperations = unavailable;
  m_writeOperationsPending = true;
  EnsureWriteOperations();
}

// ---- The passes -------------------------------------------------------------

Reenumerator::Reenumerator(Device::ReenumeratePredicate& predicate,
                           const Common::shared_ptr<OperationContext>& context,
                           Device::ResultList& results)
    : m_predicate(predicate), m_context(context), m_results(results) {}

Device::ResultList Reenumerator::Run(Device& device,
                                     Device::ReenumeratePredicate& predicate) {
  Device::Lock lock(device);
  DebugLog::PrintfMask(DebugLog::kReenumerate, "Reenumerate Start");
  Common::Timer timer;
  Device::ResultList results;

  Common::shared_ptr<OperationContext> context(
      new OperationContext(OperationContext::kTopDownPass));
  context->SetValue(OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID,
                    device.GetValueFor(DeviceNames::ATTR_NAME_UNIQUE_ID));

  // A device outside any tree has no handle of its own to start from.
  Common::shared_ptr<Device> self = device.GetSelf();
  if (self) {
    Reenumerator passes(predicate, context, results);
    passes.ClearAssociations(self);
    DebugLog::PrintfMask(DebugLog::kReenumerate, "Top-Down Reenumerate");
    passes.TopDown(self);
    DebugLog::PrintfMask(DebugLog::kReenumerate, "CreateAssociations");
    {
      PassMemo::Scope memo;
      passes.Associate(self);
    }
    DebugLog::PrintfMask(DebugLog::kReenumerate, "Bottom-Up Reenumerate");
    context->SetPass(OperationContext::kBottomUpPass);
    {
      PassMemo::Scope memo;
      passes.BottomUp(self);
    }
    DebugLog::PrintfMask(DebugLog::kReenumerate, "RegisterWriteOperations");
    passes.WriteOperations(self);
  }

  if (Interface::NIMBMod::IsDebugXMLFileEnabled()) {
    Common::shared_ptr<Common::OutputStream> file(new Common::OutputStreamToFile(
        Common::GetApplicationName() + ".xml", false));
    VisitorDebugXML dump(file);
    Common::shared_ptr<Device> root = DeviceFactory().GetRootDevice();
    if (root) dump.visit(*root);
  }

  OperationReturn summary =
      SummaryRecord(device, Result::ATTR_VALUE_STATUS_SUCCESS);
  if (Interface::NIMBMod::IsProfilingEnabled()) {
    char seconds[64];
    std::snprintf(seconds, sizeof(seconds), "%f", timer.elapsedSeconds());
    summary.SetAttribute(Attribute(Result::ATTR_NAME_PERFORM_TIME, seconds));
  }
  results.push_back(summary);
  DebugLog::PrintfMask(DebugLog::kReenumerate, "Reenumerate Complete");
  return results;
}

Reenumerator::Snapshot Reenumerator::Children(Device& device) {
  Device::Lock lock(device);
  Snapshot children;
  const Device::ChildIterator end = device.ChildrenEnd();
  std::size_t count = 0;
  for (Device::ChildIterator it = device.ChildrenBegin(); it != end; ++it) ++count;
  children.reserve(count);
  for (Device::ChildIterator it = device.ChildrenBegin(); it != end; ++it) {
    children.push_back(*it);
  }
  return children;
}

FilterReturn Reenumerator::ApplyFilter(
    DeviceOperation& operation, const Common::shared_ptr<Device>& device) {
  Common::shared_ptr<Filter> filter = operation.pFilter();
  if (!filter) return FilterReturn();
  return filter->Apply(device);
}

void Reenumerator::RecordRefusal(Device& device, FilterReturn verdict,
                                 const std::string& operationName) {
  verdict.SetAttribute(std::string_view(Result::ATTR_NAME_OPERATION_NAME),
                       AttributeValue(operationName));
  device.m_unavailableOperations.push_back(
      Common::shared_ptr<AttributeSource>(new AttributeSource(std::move(verdict))));
}

void Reenumerator::ClearAssociations(const Common::shared_ptr<Device>& device) {
  Device::Lock lock(*device);
  device->RemoveAllAssociations(false);
  if (!m_predicate.ShouldDescend(device, false)) return;
  const Snapshot children = Children(*device);
  for (const Common::shared_ptr<Device>& child : children) {
    ClearAssociations(child);
  }
}

void Reenumerator::TopDown(const Common::shared_ptr<Device>& device) {
  Device::Lock lock(*device);
  // The id is made only for a log that writes it: making it asks the
  // device's ancestors for theirs.
  if (DebugLog::IsActive()) {
    const std::string id = device->GetUniqueId();
    DebugLog::PrintfMask(DebugLog::kReenumerate, "Processing device: %s",
                         id.c_str());
  }
  device->m_operations.clear();
  device->m_unavailableOperations.clear();

  if (m_predicate.ShouldMarkChildrenStale(device)) {
    for (Device::ChildIterator it = device->ChildrenBegin();
         it != device->ChildrenEnd(); ++it) {
      Common::shared_ptr<Device> child = *it;
      if (child->IsRediscoverable()) {
        Device::Lock childLock(*child);
        child->m_deleted = true;
      }
    }
  }

  OperationRegistry* registry = RegistryOf(*device);
  if (registry != nullptr) {
    for (OperationRegistry::Iterator it = registry->RegistryBegin();
         it != registry->RegistryEnd(); ++it) {
      Common::shared_ptr<DeviceOperation> operation = *it;
      const unsigned int kind = operation->type();
      if (kind == DeviceOperation::KIND_WRITE ||
          kind == DeviceOperation::KIND_ASSOCIATION) {
        continue;
      }
      const std::string name = operation->name();
      FilterReturn verdict = ApplyFilter(*operation, device);
      if (!verdict.IsAvailable()) {
        RecordRefusal(*device, std::move(verdict), name);
        continue;
      }
      const uint32_t mask = operation->GetPassMask();
      if ((mask & (DeviceOperation::kPassTopDown |
                   DeviceOperation::kPassTopDownAlso)) != 0) {
        const bool perform = kind == DeviceOperation::KIND_READ
                                 ? m_predicate.ShouldRead(device, name)
                                 : m_predicate.ShouldDiscover(device, name);
        if (perform) {
          operation->SetContext(m_context);
          m_results.push_back(device->Perform(operation));
        }
      }
      operation->SetContext(Device::sm_idleContext);
      device->m_operations.push_back(operation);
    }
  }

  Device::ChildIterator it = device->ChildrenBegin();
  while (it != device->ChildrenEnd()) {
    Common::shared_ptr<Device> child = *it;
    if (child->IsValid()) {
      ++it;
    } else {
      it = device->RemoveChild(child);
    }
  }

  if (!m_predicate.ShouldDescend(device, true)) return;
  const Snapshot children = Children(*device);
  for (const Common::shared_ptr<Device>& child : children) {
    TopDown(child);
  }
}

void Reenumerator::Associate(const Common::shared_ptr<Device>& device) {
  Device::Lock lock(*device);
  OperationRegistry* registry = RegistryOf(*device);
  if (registry != nullptr) {
    for (OperationRegistry::Iterator it = registry->RegistryBegin();
         it != registry->RegistryEnd(); ++it) {
      Common::shared_ptr<DeviceOperation> operation = *it;
      if (operation->type() != DeviceOperation::KIND_ASSOCIATION) continue;
      if ((operation->GetPassMask() & DeviceOperation::kPassAssociation) == 0)
        continue;
      const std::string name = operation->name();
      if (!m_predicate.ShouldAssociate(device, name)) continue;
      FilterReturn verdict = ApplyFilter(*operation, device);
      if (!verdict.IsAvailable()) {
        RecordRefusal(*device, std::move(verdict), name);
        continue;
      }
      // The context is left as it is.
      m_results.push_back(device->Perform(operation));
    }
  }

  if (!m_predicate.ShouldDescend(device, true)) return;
  const Snapshot children = Children(*device);
  for (const Common::shared_ptr<Device>& child : children) {
    Associate(child);
  }
}

void Reenumerator::BottomUp(const Common::shared_ptr<Device>& device) {
  Device::Lock lock(*device);
  if (m_predicate.ShouldDescend(device, true)) {
    const Snapshot children = Children(*device);
    for (const Common::shared_ptr<Device>& child : children) {
      BottomUp(child);
    }
  }

  OperationRegistry* registry = RegistryOf(*device);
  if (registry == nullptr) return;
  for (OperationRegistry::Iterator it = registry->RegistryBegin();
       it != registry->RegistryEnd(); ++it) {
    Common::shared_ptr<DeviceOperation> operation = *it;
    if (operation->type() != DeviceOperation::KIND_READ) continue;
    const bool bottomUp = (operation->GetPassMask() & DeviceOperation::kPassBottomUp) != 0;
    // A read that this pass does not run only gets the idle context back,
    // which the top-down pass has nearly always given it already: its
    // filter is asked only when that would change the context.
    if (!bottomUp && operation->pContext().get() == Device::sm_idleContext.get()) continue;
    if (!ApplyFilter(*operation, device).IsAvailable()) continue;
    if (bottomUp && m_predicate.ShouldRead(device, operation->name())) {
      operation->SetContext(m_context);
      m_results.push_back(device->Perform(operation));
    }
    operation->SetContext(Device::sm_idleContext);
  }
}

void Reenumerator::WriteOperations(const Common::shared_ptr<Device>& device) {
  Device::Lock lock(*device);
  device->m_writeOperationsPending = true;
  if (!m_predicate.ShouldDeferWriteOperations()) {
    RegisterWriteOperations(*device, m_predicate);
  }
  if (!m_predicate.ShouldDescend(device, true)) return;
  const Snapshot children = Children(*device);
  for (const Common::shared_ptr<Device>& child : children) {
    WriteOperations(child);
  }
}

Common::shared_ptr<DeviceOperation> Reenumerator::OfferedOperation(
    Device& device, const std::string& name) {
  Device::Lock lock(device);
  // Nothing pending: the device's own answer, through its interface.
  if (!device.m_writeOperationsPending) return device.GetOperation(name);
  // Reads and discoveries are listed by the enumeration, ahead of every
  // write operation, so one listed is the answer either way.
  Common::shared_ptr<DeviceOperation> listed = device.FindOperation(name);
  if (listed) return listed;
  OperationRegistry* registry = RegistryOf(device);
  if (registry == nullptr) return listed;
  Common::shared_ptr<Device> self = device.GetSelf();
  for (OperationRegistry::Iterator it = registry->RegistryBegin();
       it != registry->RegistryEnd(); ++it) {
    Common::shared_ptr<DeviceOperation> operation = *it;
    if (operation->type() != DeviceOperation::KIND_WRITE ||
        operation->name() != name) {
      continue;
    }
    const bool admitted = ApplyFilter(*operation, self).IsAvailable();
    // A filter that asked the device for its operations has registered
    // them all meanwhile: the list answers.
    if (!device.m_writeOperationsPending) return device.GetOperation(name);
    if (!admitted) continue;
    // As the registration hands it out: no arguments, the idle context;
    // an operation that is running keeps its run's own.
    ResetForHandOut(*operation);
    return operation;
  }
  return listed;
}

void Reenumerator::RegisterWriteOperations(
    Device& device, Device::ReenumeratePredicate& predicate) {
  Device::Lock lock(device);
  if (!device.m_writeOperationsPending) return;
  // Cleared before the filters run: a filter that asks this device for its
  // operations would otherwise start this registration again from inside
  // itself, without end.
  device.m_writeOperationsPending = false;

  OperationRegistry* registry = RegistryOf(device);
  if (registry == nullptr) return;
  Common::shared_ptr<Device> self = device.GetSelf();
  for (OperationRegistry::Iterator it = registry->RegistryBegin();
       it != registry->RegistryEnd(); ++it) {
    Common::shared_ptr<DeviceOperation> operation = *it;
    if (operation->type() != DeviceOperation::KIND_WRITE) continue;
    const std::string name = operation->name();
    if (!predicate.ShouldRegisterWriteOperation(self, name)) continue;
    DebugLog::PrintfMask(kWriteFilterLog, "Apply filter for operation: %s",
                         name.c_str());
    FilterReturn verdict = ApplyFilter(*operation, self);
    if (verdict.IsAvailable()) {
      ResetForHandOut(*operation);
      device.m_operations.push_back(operation);
    } else {
      RecordRefusal(device, std::move(verdict), name);
    }
  }
}

}  // namespace Core
