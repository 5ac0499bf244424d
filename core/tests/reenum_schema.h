// A registry-based device schema for the re-enumeration tests: a Box (the
// top of the scripted tree, linked below a module root so that it has a
// handle of its own), Shelves keyed by slot and Disks keyed by bay, each
// type with its own operation registry. The hardware is TestSchema's
// FakeHardware: its controllers become shelves, their drives disks.
//
// A Shelf's rediscovery replaces its attributes (what the hardware no
// longer reports disappears); a Disk's keeps old attributes beside the new.
//
// ScriptOp is one operation of any kind and mask for all three types; each
// run appends "name@unique id#pass" to the journal, then runs an optional
// body. Its filter refuses while a refusal reason is set.
//
// Header-only; the registries are process-wide, so ReenumFixture empties
// them around every test.

#ifndef QMVLK_CORE_TESTS_REENUM_SCHEMA_H_
#define QMVLK_CORE_TESTS_REENUM_SCHEMA_H_

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/cloneable_inherit.h"
#include "core/device.h"
#include "core/mod_root.h"
#include "core/operation_registry.h"
#include "core/tests/test_schema.h"
#include "core/typed_accept.h"

namespace ReenumSchema {

using TestSchema::ControllerSpec;
using TestSchema::DriveSpec;
using TestSchema::FakeHardware;

namespace DeviceNames = Interface::NIMBMod::Device;

inline const char* const ATTR_VALUE_TYPE_BOX = "ATTR_VALUE_TYPE_BOX";
inline const char* const ATTR_VALUE_TYPE_SHELF = "ATTR_VALUE_TYPE_SHELF";
inline const char* const ATTR_VALUE_TYPE_DISK = "ATTR_VALUE_TYPE_DISK";
inline const char* const ATTR_VALUE_UNAVAILABLE_REASON_SCRIPTED =
    "ATTR_VALUE_UNAVAILABLE_REASON_SCRIPTED";

class Box;
class Shelf;
class Disk;

class VisitorBox {
 public:
  virtual ~VisitorBox() = default;
  virtual Core::OperationReturn visit(Box& box) = 0;
};
class VisitorShelf {
 public:
  virtual ~VisitorShelf() = default;
  virtual Core::OperationReturn visit(Shelf& shelf) = 0;
};
class VisitorDisk {
 public:
  virtual ~VisitorDisk() = default;
  virtual Core::OperationReturn visit(Disk& disk) = 0;
};

class Box : public Common::CloneableInherit<Core::DeviceComposite,
                                            Common::shared_ptr<Core::Device>,
                                            Box>,
            public DeviceOperationRegistry<Box> {
 public:
  Box() {
    SetAttribute(Core::Attribute(DeviceNames::ATTR_NAME_TYPE,
                                 ATTR_VALUE_TYPE_BOX));
  }
  Box(const Box& other) = default;
  // The mutex of the tree the box is in, for tests that hold it from
  // outside to watch the order in which a call takes its locks.
  Mutex& TreeMutex() { return *m_mutex; }
  std::string MakeUniqueId() const override { return "BX"; }
  bool IsEqual(Core::Device* other) override {
    return dynamic_cast<Box*>(other) != nullptr;
  }
  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override {
    return Core::TypedAccept<VisitorBox>(*this, visitor);
  }
};

class Shelf : public Common::CloneableInherit<Core::DeviceComposite,
                                              Common::shared_ptr<Core::Device>,
                                              Shelf>,
              public DeviceOperationRegistry<Shelf> {
 public:
  explicit Shelf(const std::string& slot) : m_slot(slot) {
    SetAttribute(Core::Attribute(DeviceNames::ATTR_NAME_TYPE,
                                 ATTR_VALUE_TYPE_SHELF));
    SetAttribute(Core::Attribute(TestSchema::ATTR_NAME_SLOT, slot));
  }
  Shelf(const Shelf& other) = default;
  const std::string& slot() const { return m_slot; }
  // As a stale shelf is marked during its parent's discovery.
  void MarkDeleted(bool deleted) { m_deleted = deleted; }
  std::string MakeUniqueId() const override { return "SH:" + m_slot; }
  bool IsEqual(Core::Device* other) override {
    Shelf* shelf = dynamic_cast<Shelf*>(other);
    return shelf != nullptr && shelf->m_slot == m_slot;
  }
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override {
    if (dynamic_cast<Shelf*>(fresh.get()) != nullptr) ClearAttributes();
  }
  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override {
    return Core::TypedAccept<VisitorShelf>(*this, visitor);
  }

 private:
  std::string m_slot;
};

class Disk : public Common::CloneableInherit<Core::DeviceComposite,
                                             Common::shared_ptr<Core::Device>,
                                             Disk>,
             public DeviceOperationRegistry<Disk> {
 public:
  explicit Disk(const std::string& bay) : m_bay(bay) {
    SetAttribute(Core::Attribute(DeviceNames::ATTR_NAME_TYPE,
                                 ATTR_VALUE_TYPE_DISK));
    SetAttribute(Core::Attribute(TestSchema::ATTR_NAME_BAY, bay));
  }
  Disk(const Disk& other) = default;
  std::string MakeUniqueId() const override { return "DK:" + m_bay; }
  bool IsEqual(Core::Device* other) override {
    Disk* disk = dynamic_cast<Disk*>(other);
    return disk != nullptr && disk->m_bay == m_bay;
  }
  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override {
    return Core::TypedAccept<VisitorDisk>(*this, visitor);
  }

 private:
  std::string m_bay;
};

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class ScriptOp : public Core::DeviceOperation,
                 public VisitorBox,
                 public VisitorShelf,
                 public VisitorDisk {
 public:
  typedef std::function<Core::OperationReturn(Core::Device&)> Body;

  ScriptOp(const std::string& name, unsigned int kind, uint32_t mask,
           Body body = Body())
      : Core::DeviceOperation(mask), m_name(name), m_kind(kind),
        m_body(body) {}

  std::string nameImpl() const override { return m_name; }
  unsigned int typeImpl() const override { return m_kind; }

  Core::OperationReturn visit(Box& box) override { return Run(box); }
  Core::OperationReturn visit(Shelf& shelf) override { return Run(shelf); }
  Core::OperationReturn visit(Disk& disk) override { return Run(disk); }
  using Core::VisitorDevice::visit;

  // A refusal reason makes the filter refuse; empty admits.
  std::string refusal;
  int filterCalls = 0;
  // The context's source device id seen by the last run.
  std::string lastSourceId;

  class ScriptFilter : public Core::Filter {
   public:
    explicit ScriptFilter(ScriptOp* op) : m_op(op) {}
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override {
      ++m_op->filterCalls;
      Core::FilterReturn verdict;
      if (!m_op->refusal.empty()) verdict.SetUnavailableReason(m_op->refusal);
      return verdict;
    }

   private:
    ScriptOp* m_op;
  };
  Common::shared_ptr<Core::Filter> pFilterImpl() const override {
    return Common::shared_ptr<Core::Filter>(
        new ScriptFilter(const_cast<ScriptOp*>(this)));
  }

 private:
  Core::OperationReturn Run(Core::Device& device) {
    Common::shared_ptr<Core::OperationContext> context = pContext();
    Journal().push_back(
        m_name + "@" + device.GetUniqueId() + "#" +
        (context ? std::to_string(context->GetPass()) : std::string("-")));
    lastSourceId = context ? context->GetValue(
        Core::OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID) : "";
    return m_body ? m_body(device) : Core::OperationReturn();
  }

  std::string m_name;
  unsigned int m_kind;
  Body m_body;
};

typedef Common::shared_ptr<ScriptOp> ScriptOpPtr;

template <typename T>
ScriptOpPtr Add(const std::string& name, unsigned int kind, uint32_t mask,
                ScriptOp::Body body = ScriptOp::Body()) {
  ScriptOpPtr op(new ScriptOp(name, kind, mask, body));
  DeviceOperationRegistry<T>::sm_operations.push_back(op);
  return op;
}

// Discovery bodies over the hardware.
inline ScriptOp::Body DiscoverShelves(FakeHardware& hardware) {
  return [&hardware](Core::Device& box) {
    for (auto it = hardware.controllers.begin();
         it != hardware.controllers.end(); ++it) {
      Common::shared_ptr<Core::Device> fresh(new Shelf(it->slot));
      TestSchema::SetAll(*fresh, it->attributes);
      box.AddChild(fresh);
    }
    return Core::OperationReturn();
  };
}

inline ScriptOp::Body DiscoverDisks(FakeHardware& hardware) {
  return [&hardware](Core::Device& shelf) {
    ControllerSpec* entry = hardware.FindController(
        shelf.GetValueFor(TestSchema::ATTR_NAME_SLOT));
    if (entry == nullptr) {
      return Core::OperationReturn(
          Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE);
    }
    for (auto it = entry->drives.begin(); it != entry->drives.end(); ++it) {
      Common::shared_ptr<Core::Device> fresh(new Disk(it->bay));
      TestSchema::SetAll(*fresh, it->attributes);
      shelf.AddChild(fresh);
    }
    return Core::OperationReturn();
  };
}

// Empties the registries and the journal around each test, and builds a
// module root with a Box below it.
class ReenumFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    root = (new Schema::ModRoot())->GetSelf();
    box = Common::shared_ptr<Core::Device>(new Box());
    root->AddChild(box);
  }
  void TearDown() override {
    box = Common::shared_ptr<Core::Device>();
    root = Common::shared_ptr<Core::Device>();
    Clear();
  }
  static void Clear() {
    DeviceOperationRegistry<Box>::sm_operations.clear();
    DeviceOperationRegistry<Shelf>::sm_operations.clear();
    DeviceOperationRegistry<Disk>::sm_operations.clear();
    Journal().clear();
  }

  // The names of a device's available operations, joined by blanks.
  static std::string Listed(const Common::shared_ptr<Core::Device>& device) {
    std::string names;
    for (Core::Device::OperationIterator it = device->OperationsBegin();
         it != device->OperationsEnd(); ++it) {
      if (!names.empty()) names += ' ';
      names += (*it)->name();
    }
    return names;
  }

  static std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
      if (!text.empty()) text += ' ';
      text += line;
    }
    return text;
  }

  FakeHardware hardware;
  Common::shared_ptr<Core::Device> root;
  Common::shared_ptr<Core::Device> box;
};

}  // namespace ReenumSchema

#endif  // QMVLK_CORE_TESTS_REENUM_SCHEMA_H_
