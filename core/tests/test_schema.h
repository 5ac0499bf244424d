// A small device schema for the object model's tests: a root, controllers
// (keyed by slot) and drives (keyed by bay), their visitor interfaces, and
// fake read, discover and write operations over an in-memory description of
// the hardware (FakeHardware).
//
// The two device classes differ on purpose in how a rediscovery merges:
// a Controller's UpdateFrom replaces its attributes (so an attribute that
// the hardware no longer reports disappears), a Drive's keeps the old ones
// beside the new.
//
//   TestSchema::FakeHardware hw;
//   hw.AddController("1").drives.push_back(TestSchema::DriveSpec("A"));
//   Common::shared_ptr<Core::Device> root(new TestSchema::Root());
//   TestSchema::Discover(root, hw);   // controllers, then their drives
//
// Header-only: every test program includes it.

#ifndef QMVLK_CORE_TESTS_TEST_SCHEMA_H_
#define QMVLK_CORE_TESTS_TEST_SCHEMA_H_

#include <string>

#include "common/cloneable_inherit.h"
#include "common/list.h"
#include "common/map.h"
#include "common/shared_ptr.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/capability.h"
#include "core/device.h"
#include "core/device_operation.h"
#include "core/filter.h"
#include "core/operation_return.h"
#include "core/typed_accept.h"

namespace TestSchema {

namespace Status = Interface::NIMBMod::OperationReturn;
namespace DeviceNames = Interface::NIMBMod::Device;

// Attribute names and values of the schema; texts equal their names.
inline const char* const ATTR_NAME_SLOT = "ATTR_NAME_SLOT";
inline const char* const ATTR_NAME_BAY = "ATTR_NAME_BAY";
inline const char* const ATTR_NAME_LABEL = "ATTR_NAME_LABEL";
inline const char* const ATTR_NAME_FAILED = "ATTR_NAME_FAILED";
inline const char* const ATTR_VALUE_FAILED_TRUE = "ATTR_VALUE_FAILED_TRUE";
inline const char* const ATTR_VALUE_TYPE_TEST_ROOT =
    "ATTR_VALUE_TYPE_TEST_ROOT";
inline const char* const ATTR_VALUE_TYPE_TEST_CONTROLLER =
    "ATTR_VALUE_TYPE_TEST_CONTROLLER";
inline const char* const ATTR_VALUE_TYPE_TEST_DRIVE =
    "ATTR_VALUE_TYPE_TEST_DRIVE";
inline const char* const ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_FAILED =
    "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_FAILED";

inline const char* const OPERATION_DISCOVER_CONTROLLERS =
    "OPERATION_DISCOVER_CONTROLLERS";
inline const char* const OPERATION_DISCOVER_DRIVES =
    "OPERATION_DISCOVER_DRIVES";
inline const char* const OPERATION_READ_CONTROLLER_INFO =
    "OPERATION_READ_CONTROLLER_INFO";
inline const char* const OPERATION_WRITE_DRIVE_LABEL =
    "OPERATION_WRITE_DRIVE_LABEL";

// ---- The hardware a discovery finds ----------------------------------------

typedef Common::map<std::string, std::string> Attributes;

struct DriveSpec {
  DriveSpec() = default;
  explicit DriveSpec(const std::string& b) : bay(b) {}
  std::string bay;
  Attributes attributes;
};

struct ControllerSpec {
  std::string slot;
  std::string firmware;  // the controller's own (non-attribute) state
  Attributes attributes;
  Common::list<DriveSpec> drives;
};

struct FakeHardware {
  Common::list<ControllerSpec> controllers;

  ControllerSpec& AddController(const std::string& slot) {
    ControllerSpec entry;
    entry.slot = slot;
    controllers.push_back(entry);
    ControllerSpec* last = nullptr;
    for (Common::list<ControllerSpec>::iterator it = controllers.begin();
         it != controllers.end(); ++it) {
      last = &*it;
    }
    return *last;
  }

  ControllerSpec* FindController(const std::string& slot) {
    for (Common::list<ControllerSpec>::iterator it = controllers.begin();
         it != controllers.end(); ++it) {
      if (it->slot == slot) return &*it;
    }
    return nullptr;
  }

  void RemoveController(const std::string& slot) {
    for (Common::list<ControllerSpec>::iterator it = controllers.begin();
         it != controllers.end(); ++it) {
      if (it->slot == slot) {
        controllers.erase(it);
        return;
      }
    }
  }
};

inline void SetAll(Core::AttributeSource& target, const Attributes& values) {
  for (Attributes::const_iterator it = values.begin(); it != values.end();
       ++it) {
    target.SetAttribute(Core::Attribute(it->first, it->second));
  }
}

// ---- Devices and their visitors --------------------------------------------

class Root;
class Controller;
class Drive;

class VisitorRoot {
 public:
  virtual ~VisitorRoot() = default;
  virtual Core::OperationReturn visit(Root& root) = 0;
};

class VisitorController {
 public:
  virtual ~VisitorController() = default;
  virtual Core::OperationReturn visit(Controller& controller) = 0;
};

class VisitorDrive {
 public:
  virtual ~VisitorDrive() = default;
  virtual Core::OperationReturn visit(Drive& drive) = 0;
};

// Test access to the lists that re-enumeration fills in the real system.
template <typename Base>
class Listable : public Base {
 public:
  void ListOperation(const Common::shared_ptr<Core::DeviceOperation>& op) {
    this->m_operations.push_back(op);
  }
  void ListUnavailable(const Common::shared_ptr<Core::AttributeSource>& entry) {
    this->m_unavailableOperations.push_back(entry);
  }
  void SetWriteOperationsPending(bool pending) {
    this->m_writeOperationsPending = pending;
  }
  bool WriteOperationsPending() const { return this->m_writeOperationsPending; }
  void MarkDeleted(bool deleted) { this->m_deleted = deleted; }
  const void* MutexIdentity() const { return this->m_mutex.get(); }

  // Operations that the pending-write hook lists.
  Common::list<Common::shared_ptr<Core::DeviceOperation> > pendingWrites;
  int ensureCalls = 0;

 protected:
  void EnsureWriteOperations() override {
    ++ensureCalls;
    for (typename Common::list<
             Common::shared_ptr<Core::DeviceOperation> >::iterator it =
             pendingWrites.begin();
         it != pendingWrites.end(); ++it) {
      this->m_operations.push_back(*it);
    }
    this->m_writeOperationsPending = false;
  }
};

class Root
    : public Common::CloneableInherit<Listable<Core::DeviceComposite>,
                                      Common::shared_ptr<Core::Device>, Root> {
 public:
  explicit Root(const std::string& id = "0") : m_id(id) {
    SetAttribute(Core::Attribute(DeviceNames::ATTR_NAME_TYPE,
                                 ATTR_VALUE_TYPE_TEST_ROOT));
  }
  Root(const Root& other) = default;

  std::string MakeUniqueId() const override { return "TR:" + m_id; }
  bool IsEqual(Core::Device* other) override {
    Root* root = dynamic_cast<Root*>(other);
    return root != nullptr && root->m_id == m_id;
  }
  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override {
    return Core::TypedAccept<VisitorRoot>(*this, visitor);
  }

 private:
  std::string m_id;
};

class Controller
    : public Common::CloneableInherit<Listable<Core::DeviceComposite>,
                                      Common::shared_ptr<Core::Device>,
                                      Controller> {
 public:
  explicit Controller(const std::string& slot, const std::string& firmware = "")
      : m_slot(slot), m_firmware(firmware) {
    SetAttribute(Core::Attribute(DeviceNames::ATTR_NAME_TYPE,
                                 ATTR_VALUE_TYPE_TEST_CONTROLLER));
    SetAttribute(Core::Attribute(ATTR_NAME_SLOT, slot));
  }
  Controller(const Controller& other) = default;

  const std::string& firmware() const { return m_firmware; }

  std::string MakeUniqueId() const override { return "TC:" + m_slot; }
  bool IsEqual(Core::Device* other) override {
    Controller* controller = dynamic_cast<Controller*>(other);
    return controller != nullptr && controller->m_slot == m_slot;
  }
  bool EqualityKey(Core::DeviceKey& key) const override {
    static const char kFamily = 0;
    key.family = &kFamily;
    key.text = m_slot;
    return true;
  }
  // A controller's fresh discovery is its whole state: the old attributes
  // go, the merge that follows brings in the fresh ones.
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override {
    Controller* source = dynamic_cast<Controller*>(fresh.get());
    if (source == nullptr) return;
    m_firmware = source->m_firmware;
    ClearAttributes();
  }
  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override {
    return Core::TypedAccept<VisitorController>(*this, visitor);
  }

 private:
  std::string m_slot;
  std::string m_firmware;
};

class Drive
    : public Common::CloneableInherit<Listable<Core::DeviceComposite>,
                                      Common::shared_ptr<Core::Device>, Drive> {
 public:
  explicit Drive(const std::string& bay) : m_bay(bay) {
    SetAttribute(Core::Attribute(DeviceNames::ATTR_NAME_TYPE,
                                 ATTR_VALUE_TYPE_TEST_DRIVE));
    SetAttribute(Core::Attribute(ATTR_NAME_BAY, bay));
  }
  Drive(const Drive& other) = default;

  std::string MakeUniqueId() const override { return "TD:" + m_bay; }
  bool IsEqual(Core::Device* other) override {
    Drive* drive = dynamic_cast<Drive*>(other);
    return drive != nullptr && drive->m_bay == m_bay;
  }
  bool EqualityKey(Core::DeviceKey& key) const override {
    static const char kFamily = 0;
    key.family = &kFamily;
    key.text = m_bay;
    return true;
  }
  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override {
    return Core::TypedAccept<VisitorDrive>(*this, visitor);
  }

 private:
  std::string m_bay;
};

// ---- Operations -------------------------------------------------------------

// Common ground of the fake operations: a fixed name and kind, and a count
// of the visits that ran.
class TestOperation : public Core::DeviceOperation {
 public:
  TestOperation(const char* name, unsigned int kind, uint32_t mask)
      : Core::DeviceOperation(mask), m_name(name), m_kind(kind) {}

  std::string nameImpl() const override { return m_name; }
  unsigned int typeImpl() const override { return m_kind; }

  int runs = 0;

 private:
  std::string m_name;
  unsigned int m_kind;
};

// Finds the controllers of the hardware below the root.
class DiscoverControllers : public TestOperation, public VisitorRoot {
 public:
  explicit DiscoverControllers(FakeHardware& hardware)
      : TestOperation(OPERATION_DISCOVER_CONTROLLERS, KIND_DISCOVER,
                      kMaskDefault),
        m_hardware(hardware) {}

  Core::OperationReturn visit(Root& root) override {
    ++runs;
    for (Common::list<ControllerSpec>::iterator it =
             m_hardware.controllers.begin();
         it != m_hardware.controllers.end(); ++it) {
      Common::shared_ptr<Core::Device> fresh(
          new Controller(it->slot, it->firmware));
      SetAll(*fresh, it->attributes);
      root.AddChild(fresh);
    }
    return Core::OperationReturn();
  }
  using Core::VisitorDevice::visit;

 private:
  FakeHardware& m_hardware;
};

// Finds the drives of one controller.
class DiscoverDrives : public TestOperation, public VisitorController {
 public:
  explicit DiscoverDrives(FakeHardware& hardware)
      : TestOperation(OPERATION_DISCOVER_DRIVES, KIND_DISCOVER, kMaskDefault),
        m_hardware(hardware) {}

  Core::OperationReturn visit(Controller& controller) override {
    ++runs;
    ControllerSpec* entry =
        m_hardware.FindController(controller.GetValueFor(ATTR_NAME_SLOT));
    if (entry == nullptr)
      return Core::OperationReturn(Status::ATTR_VALUE_STATUS_FAILURE);
    for (Common::list<DriveSpec>::iterator it = entry->drives.begin();
         it != entry->drives.end(); ++it) {
      Common::shared_ptr<Core::Device> fresh(new Drive(it->bay));
      SetAll(*fresh, it->attributes);
      controller.AddChild(fresh);
    }
    return Core::OperationReturn();
  }
  using Core::VisitorDevice::visit;

 private:
  FakeHardware& m_hardware;
};

// Re-reads a controller's attributes from the hardware.
class ReadControllerInfo : public TestOperation, public VisitorController {
 public:
  explicit ReadControllerInfo(FakeHardware& hardware)
      : TestOperation(OPERATION_READ_CONTROLLER_INFO, KIND_READ,
                      kMaskWithBottomUp),
        m_hardware(hardware) {}

  Core::OperationReturn visit(Controller& controller) override {
    ++runs;
    ControllerSpec* entry =
        m_hardware.FindController(controller.GetValueFor(ATTR_NAME_SLOT));
    if (entry == nullptr)
      return Core::OperationReturn(Status::ATTR_VALUE_STATUS_FAILURE);
    SetAll(controller, entry->attributes);
    return Core::OperationReturn();
  }
  using Core::VisitorDevice::visit;

 private:
  FakeHardware& m_hardware;
};

// Writes a drive's label: the argument ATTR_NAME_LABEL, one of "alpha"
// (the default) and "beta". Unavailable on a failed drive.
class WriteDriveLabel : public TestOperation, public VisitorDrive {
 public:
  WriteDriveLabel()
      : TestOperation(OPERATION_WRITE_DRIVE_LABEL, KIND_WRITE, kMaskOnDemand) {}

  Core::OperationReturn visit(Drive& drive) override {
    ++runs;
    lastLabelSeen = GetArgument(ATTR_NAME_LABEL);
    if (!HasArgument(ATTR_NAME_LABEL)) {
      Core::OperationReturn result;
      Operations::SetReturnStatus(Status::ATTR_VALUE_STATUS_ARGUMENT_MISSING,
                                  ATTR_NAME_LABEL, result);
      return result;
    }
    drive.SetAttribute(Core::Attribute(ATTR_NAME_LABEL, lastLabelSeen));
    return Core::OperationReturn();
  }
  using Core::VisitorDevice::visit;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(
      Common::shared_ptr<Core::Device> /*device*/) override {
    namespace Cap = Interface::NIMBMod::Capability;
    Common::shared_ptr<Core::Capability> root(new Core::Capability());
    Common::shared_ptr<Core::Capability> label(new Core::CapabilityClass(
        ATTR_NAME_LABEL, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
        Cap::ATTR_VALUE_CARDINALITY_SINGLE, Cap::ATTR_VALUE_ACTION_ABSOLUTE,
        Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED));
    label->AddChild(Common::shared_ptr<Core::Capability>(
        new Core::CapabilityInstance("alpha", true, false)));
    label->AddChild(Common::shared_ptr<Core::Capability>(
        new Core::CapabilityInstance("beta", false, true)));
    root->AddChild(label);
    return root;
  }

  class FailedDriveFilter : public Core::Filter {
   public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
      Core::FilterReturn result;
      if (device &&
          device->HasAttributeAndIs(ATTR_NAME_FAILED, ATTR_VALUE_FAILED_TRUE)) {
        result.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_FAILED);
      }
      return result;
    }
  };
  Common::shared_ptr<Core::Filter> pFilterImpl() const override {
    return Common::shared_ptr<Core::Filter>(new FailedDriveFilter());
  }

  std::string lastLabelSeen;
};

// ---- Helpers ----------------------------------------------------------------

inline Core::DeviceOperation::Argument Arg(
    const std::string& name, const std::string& value,
    Core::DeviceOperation::EnAction action =
        Core::DeviceOperation::ACTION_EXPLICIT) {
  return Core::DeviceOperation::Argument(action, Core::Attribute(name, value));
}

// The children of a device, in order.
inline Common::list<Common::shared_ptr<Core::Device> > Children(
    const Common::shared_ptr<Core::Device>& device) {
  Common::list<Common::shared_ptr<Core::Device> > out;
  for (Core::Device::ChildIterator it = device->ChildrenBegin();
       it != device->ChildrenEnd(); ++it) {
    out.push_back(*it);
  }
  return out;
}

// The unique ids of a device's children, joined by blanks.
inline std::string ChildIds(const Common::shared_ptr<Core::Device>& device) {
  std::string ids;
  for (Core::Device::ChildIterator it = device->ChildrenBegin();
       it != device->ChildrenEnd(); ++it) {
    if (!ids.empty()) ids += ' ';
    ids += (*it)->GetUniqueId();
  }
  return ids;
}

// The child with that unique id, or empty.
inline Common::shared_ptr<Core::Device> ChildById(
    const Common::shared_ptr<Core::Device>& device, const std::string& id) {
  for (Core::Device::ChildIterator it = device->ChildrenBegin();
       it != device->ChildrenEnd(); ++it) {
    if ((*it)->GetUniqueId() == id) return *it;
  }
  return Common::shared_ptr<Core::Device>();
}

// A discovery as re-enumeration would run it, without its bookkeeping:
// marks the controllers stale, discovers them, drops those not found again,
// then does the same for the drives of each remaining controller.
inline void Discover(const Common::shared_ptr<Core::Device>& root,
                     FakeHardware& hardware) {
  Common::shared_ptr<Core::DeviceOperation> controllers(
      new DiscoverControllers(hardware));
  Common::shared_ptr<Core::DeviceOperation> drives(
      new DiscoverDrives(hardware));

  auto markStale = [](const Common::shared_ptr<Core::Device>& parent) {
    for (Core::Device::ChildIterator it = parent->ChildrenBegin();
         it != parent->ChildrenEnd(); ++it) {
      Listable<Core::DeviceComposite>* node =
          dynamic_cast<Listable<Core::DeviceComposite>*>(it->get());
      if (node != nullptr && (*it)->IsRediscoverable()) node->MarkDeleted(true);
    }
  };
  auto dropStale = [](const Common::shared_ptr<Core::Device>& parent) {
    Core::Device::ChildIterator it = parent->ChildrenBegin();
    while (it != parent->ChildrenEnd()) {
      if ((*it)->IsValid()) {
        ++it;
      } else {
        it = parent->RemoveChild(*it);
      }
    }
  };

  markStale(root);
  root->Perform(controllers);
  dropStale(root);
  Common::list<Common::shared_ptr<Core::Device> > found = Children(root);
  for (Common::list<Common::shared_ptr<Core::Device> >::iterator it =
           found.begin();
       it != found.end(); ++it) {
    markStale(*it);
    (*it)->Perform(drives);
    dropStale(*it);
  }
}

}  // namespace TestSchema

#endif  // QMVLK_CORE_TESTS_TEST_SCHEMA_H_
