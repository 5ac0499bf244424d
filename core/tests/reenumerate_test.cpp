#include <unistd.h>

#include <atomic>
#include <future>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/tests/blocked_thread.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/module_switches.h"
#include "core/operation_arguments.h"
#include "core/tests/reenum_schema.h"

namespace {

using namespace ReenumSchema;
using Core::DeviceOperation;
using TestSchema::ChildById;
using TestSchema::ChildIds;

namespace Result = Interface::NIMBMod::OperationReturn;

const char* const kX = "ATTR_NAME_X";
const char* const kY = "ATTR_NAME_Y";

class ReenumerateTest : public ReenumFixture {
 protected:
  // Box discovers shelves; a shelf reads its info (also bottom-up),
  // discovers disks, links an association and offers a write; a disk has
  // a top-down read and a read that is only listed.
  void BuildSchema() {
    Add<Box>("DISCOVER_SHELVES", DeviceOperation::KIND_DISCOVER,
             DeviceOperation::kMaskDefault, DiscoverShelves(hardware));
    readShelf = Add<Shelf>(
        "READ_SHELF", DeviceOperation::KIND_READ,
        DeviceOperation::kMaskWithBottomUp, [this](Core::Device& shelf) {
          ControllerSpec* entry =
              hardware.FindController(shelf.GetValueFor(TestSchema::ATTR_NAME_SLOT));
          if (entry != nullptr) TestSchema::SetAll(shelf, entry->attributes);
          return Core::OperationReturn();
        });
    Add<Shelf>("DISCOVER_DISKS", DeviceOperation::KIND_DISCOVER,
               DeviceOperation::kMaskDefault, DiscoverDisks(hardware));
    Add<Shelf>("ASSOCIATE_SHELF", DeviceOperation::KIND_ASSOCIATION,
               DeviceOperation::kMaskDefault);
    writeShelf = Add<Shelf>("WRITE_SHELF", DeviceOperation::KIND_WRITE,
                            DeviceOperation::kMaskOnDemand);
    Add<Disk>("READ_DISK", DeviceOperation::KIND_READ,
              DeviceOperation::kMaskDefault);
    Add<Disk>("LISTED_ONLY", DeviceOperation::KIND_READ,
              DeviceOperation::kMaskPerformOnly);
  }

  Core::Device::ResultList Full() {
    Core::Device::ReenumeratePredicate all;
    return box->Reenumerate(all);
  }

  ScriptOpPtr readShelf;
  ScriptOpPtr writeShelf;
};

// A device class whose registry sits at another place in the object than
// a Shelf's (a base with data of its own comes first), and one without a
// registry at all.
struct Padding {
  virtual ~Padding() = default;
  char bytes[40] = {};
};

class Tray : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Tray>,
             public Padding,
             public DeviceOperationRegistry<Tray> {
 public:
  explicit Tray(const std::string& slot) : m_slot(slot) {}
  Tray(const Tray& other) = default;
  std::string MakeUniqueId() const override { return "TR:" + m_slot; }
  bool IsEqual(Core::Device* other) override {
    Tray* tray = dynamic_cast<Tray*>(other);
    return tray != nullptr && tray->m_slot == m_slot;
  }

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice*) override {
    return Core::OperationReturn(Result::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
  }

 private:
  std::string m_slot;
};

class Plain : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Plain> {
 public:
  explicit Plain(const std::string& slot) : m_slot(slot) {}
  Plain(const Plain& other) = default;
  std::string MakeUniqueId() const override { return "PL:" + m_slot; }
  bool IsEqual(Core::Device* other) override {
    Plain* plain = dynamic_cast<Plain*>(other);
    return plain != nullptr && plain->m_slot == m_slot;
  }

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice*) override {
    return Core::OperationReturn(Result::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
  }

 private:
  std::string m_slot;
};

TEST_F(ReenumerateTest, EachDeviceClassListsTheOperationsOfItsOwnRegistry) {
  struct ClearTrays {
    ~ClearTrays() { DeviceOperationRegistry<Tray>::sm_operations.clear(); }
  } clearTrays;
  Add<Box>("DISCOVER_MIXED", DeviceOperation::KIND_DISCOVER, DeviceOperation::kMaskDefault,
           [](Core::Device& box) {
             // Classes interleaved, the one without a registry first.
             box.AddChild(Common::shared_ptr<Core::Device>(new Plain("1")));
             box.AddChild(Common::shared_ptr<Core::Device>(new Tray("1")));
             box.AddChild(Common::shared_ptr<Core::Device>(new Shelf("1")));
             box.AddChild(Common::shared_ptr<Core::Device>(new Plain("2")));
             box.AddChild(Common::shared_ptr<Core::Device>(new Tray("2")));
             box.AddChild(Common::shared_ptr<Core::Device>(new Shelf("2")));
             return Core::OperationReturn();
           });
  Add<Shelf>("WRITE_SHELF", DeviceOperation::KIND_WRITE, DeviceOperation::kMaskOnDemand);
  Add<Tray>("WRITE_TRAY", DeviceOperation::KIND_WRITE, DeviceOperation::kMaskOnDemand);
  Add<Tray>("READ_TRAY", DeviceOperation::KIND_READ, DeviceOperation::kMaskPerformOnly);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Full();
    ASSERT_EQ("PL:1 TR:1 SH:1 PL:2 TR:2 SH:2", ChildIds(box));
    for (const char* id : {"PL:1", "PL:2"}) EXPECT_EQ("", Listed(ChildById(box, id)));
    for (const char* id : {"TR:1", "TR:2"}) EXPECT_EQ("READ_TRAY WRITE_TRAY", Listed(ChildById(box, id)));
    for (const char* id : {"SH:1", "SH:2"}) EXPECT_EQ("WRITE_SHELF", Listed(ChildById(box, id)));
  }
}

TEST_F(ReenumerateTest, KeepsRediscoveredAddsNewAndRemovesVanished) {
  BuildSchema();
  hardware.AddController("1").drives.push_back(DriveSpec("A"));
  hardware.AddController("2").drives.push_back(DriveSpec("B"));
  Full();
  ASSERT_EQ("SH:1 SH:2", ChildIds(box));
  Common::shared_ptr<Core::Device> shelf1 = ChildById(box, "SH:1");
  Common::shared_ptr<Core::Device> shelf2 = ChildById(box, "SH:2");
  Common::shared_ptr<Core::Device> diskA = ChildById(shelf1, "DK:A");
  Common::shared_ptr<Core::Device> diskB = ChildById(shelf2, "DK:B");
  ASSERT_TRUE(diskA && diskB);

  hardware.RemoveController("2");
  hardware.AddController("3");
  Full();

  EXPECT_EQ("SH:1 SH:3", ChildIds(box));
  EXPECT_EQ(shelf1.get(), ChildById(box, "SH:1").get());
  EXPECT_EQ(diskA.get(), ChildById(shelf1, "DK:A").get());
  EXPECT_TRUE(shelf1->IsValid());
  EXPECT_FALSE(shelf2->IsValid());
  EXPECT_FALSE(diskB->IsValid());
  EXPECT_FALSE(shelf2->HasParent());
  EXPECT_EQ("READ_SHELF DISCOVER_DISKS WRITE_SHELF",
            Listed(ChildById(box, "SH:3")));
}

TEST_F(ReenumerateTest, AttributeNoLongerReportedDisappearsWhenClassReplaces) {
  BuildSchema();
  ControllerSpec& controller = hardware.AddController("1");
  controller.attributes.insert(TestSchema::Attributes::value_type(kX, "x"));
  controller.attributes.insert(TestSchema::Attributes::value_type(kY, "y"));
  DriveSpec drive("A");
  drive.attributes.insert(TestSchema::Attributes::value_type(kX, "x"));
  controller.drives.push_back(drive);
  Full();
  Common::shared_ptr<Core::Device> shelf = ChildById(box, "SH:1");
  Common::shared_ptr<Core::Device> disk = ChildById(shelf, "DK:A");
  ASSERT_TRUE(shelf->HasAttribute(kX));
  ASSERT_TRUE(disk->HasAttribute(kX));

  ControllerSpec* entry = hardware.FindController("1");
  entry->attributes.erase(kX);
  entry->drives.begin()->attributes.clear();
  Full();

  EXPECT_FALSE(shelf->HasAttribute(kX));
  EXPECT_EQ("y", shelf->GetValueFor(kY));
  EXPECT_EQ("SH:1", shelf->GetValueFor(DeviceNames::ATTR_NAME_UNIQUE_ID));
  EXPECT_EQ(ATTR_VALUE_TYPE_SHELF,
            shelf->GetValueFor(DeviceNames::ATTR_NAME_TYPE));
  // A disk's class keeps old attributes beside the new.
  EXPECT_TRUE(disk->HasAttribute(kX));
}

TEST_F(ReenumerateTest, PassesRunInOrderUnderTheirMasks) {
  BuildSchema();
  hardware.AddController("1").drives.push_back(DriveSpec("A"));
  Core::Device::ResultList results = Full();

  EXPECT_EQ(
      "DISCOVER_SHELVES@BX#1 READ_SHELF@SH:1#1 DISCOVER_DISKS@SH:1#1 "
      "READ_DISK@DK:A#1 ASSOCIATE_SHELF@SH:1#- READ_SHELF@SH:1#2",
      Joined(Journal()));
  EXPECT_EQ("BX", readShelf->lastSourceId);
  EXPECT_EQ(Core::Device::sm_idleContext.get(), readShelf->pContext().get());

  std::vector<std::string> records;
  for (auto it = results.begin(); it != results.end(); ++it) {
    records.push_back(it->GetValueFor(Result::ATTR_NAME_OPERATION_NAME) + "@" +
                      it->GetValueFor(Result::ATTR_NAME_UNIQUE_ID));
  }
  EXPECT_EQ(
      "DISCOVER_SHELVES@BX READ_SHELF@SH:1 DISCOVER_DISKS@SH:1 READ_DISK@DK:A "
      "ASSOCIATE_SHELF@SH:1 READ_SHELF@SH:1 OPERATION_DEVICE_INTERFACE@BX",
      Joined(records));
  Core::OperationReturn summary;
  for (auto it = results.begin(); it != results.end(); ++it) summary = *it;
  EXPECT_TRUE(summary.IsSuccess());
  EXPECT_FALSE(summary.HasAttribute(Result::ATTR_NAME_PERFORM_TIME));

  Common::shared_ptr<Core::Device> shelf = ChildById(box, "SH:1");
  EXPECT_EQ("READ_SHELF DISCOVER_DISKS WRITE_SHELF", Listed(shelf));
  EXPECT_EQ("READ_DISK LISTED_ONLY", Listed(ChildById(shelf, "DK:A")));
}

TEST_F(ReenumerateTest, ReadOutsideTheBottomUpPassEndsWithTheIdleContext) {
  BuildSchema();
  hardware.AddController("1").drives.push_back(DriveSpec("A"));
  // Refused while the top-down pass lists the shelf's operations, admitted
  // once the shelf's association has run: only the bottom-up pass can give
  // it the idle context back.
  ScriptOpPtr late = Add<Shelf>("READ_LATE", DeviceOperation::KIND_READ, DeviceOperation::kMaskDefault);
  late->refusal = ATTR_VALUE_UNAVAILABLE_REASON_SCRIPTED;
  Add<Shelf>("ASSOCIATE_LATE", DeviceOperation::KIND_ASSOCIATION, DeviceOperation::kMaskDefault,
             [late](Core::Device&) {
               late->refusal.clear();
               return Core::OperationReturn();
             });
  const Common::shared_ptr<Core::OperationContext> stranger(new Core::OperationContext());
  late->SetContext(stranger);
  const Common::shared_ptr<Core::DeviceOperation> readDisk = (*DeviceOperationRegistry<Disk>::sm_operations.begin());
  ScriptOp& disk = static_cast<ScriptOp&>(*readDisk);
  Full();
  EXPECT_EQ(Core::Device::sm_idleContext.get(), late->pContext().get());
  // A read that holds the idle context already is not filtered again.
  EXPECT_EQ(1, disk.filterCalls);
}

// The association pass performs an association without touching its
// context: one that never had a context runs without one, one given
// another context runs in it, and both keep it afterwards.
TEST_F(ReenumerateTest, AssociationKeepsTheContextItHas) {
  BuildSchema();
  hardware.AddController("1");
  const Common::shared_ptr<Core::OperationContext> stranger(new Core::OperationContext());
  const struct {
    const char* what;
    Common::shared_ptr<Core::OperationContext> given;
  } cases[] = {{"never had one", Common::shared_ptr<Core::OperationContext>()}, {"another context", stranger}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptOpPtr associate;
    Core::OperationContext unseen;
    Core::OperationContext* seen = &unseen;
    associate = Add<Shelf>(std::string("ASSOCIATE_KEEPING_") + (c.given ? "GIVEN" : "NONE"),
                           DeviceOperation::KIND_ASSOCIATION, DeviceOperation::kMaskDefault,
                           [&](Core::Device&) {
                             seen = associate->pContext().get();
                             return Core::OperationReturn();
                           });
    if (c.given) associate->SetContext(c.given);
    Full();
    EXPECT_EQ(c.given.get(), seen);
    EXPECT_EQ(c.given.get(), associate->pContext().get());
  }
}

TEST_F(ReenumerateTest, FailedOperationIsRecordedAndPassesGoOn) {
  BuildSchema();
  hardware.AddController("1");
  Add<Shelf>("FAILING_READ", DeviceOperation::KIND_READ,
             DeviceOperation::kMaskDefault, [](Core::Device&) {
               return Core::OperationReturn(Result::ATTR_VALUE_STATUS_FAILURE);
             });
  Core::Device::ResultList results = Full();
  int failures = 0;
  for (auto it = results.begin(); it != results.end(); ++it) {
    if (!it->IsSuccess()) {
      ++failures;
      EXPECT_EQ("FAILING_READ", it->GetValueFor(Result::ATTR_NAME_OPERATION_NAME));
    }
  }
  EXPECT_EQ(1, failures);
  EXPECT_EQ("READ_SHELF@SH:1#2", Journal().back());
}

TEST_F(ReenumerateTest, ChildrenAFailedDiscoveryDidNotFindAgainAreRemoved) {
  BuildSchema();
  bool failDisks = false;
  Add<Shelf>("DISCOVER_MORE_DISKS", DeviceOperation::KIND_DISCOVER,
             DeviceOperation::kMaskDefault, [&failDisks](Core::Device&) {
               return Core::OperationReturn(failDisks ? Result::ATTR_VALUE_STATUS_FAILURE
                                                      : Result::ATTR_VALUE_STATUS_SUCCESS);
             });
  ControllerSpec& controller = hardware.AddController("1");
  controller.drives.push_back(DriveSpec("A"));
  controller.drives.push_back(DriveSpec("B"));
  Full();
  Common::shared_ptr<Core::Device> shelf = ChildById(box, "SH:1");
  Common::shared_ptr<Core::Device> diskB = ChildById(shelf, "DK:B");
  ASSERT_TRUE(diskB);

  // B is not reported and a discovery of the shelf failed: B is removed
  // all the same, the failure stays in the results.
  controller.drives.clear();
  controller.drives.push_back(DriveSpec("A"));
  failDisks = true;
  Full();
  EXPECT_EQ("DK:A", ChildIds(shelf));
  EXPECT_FALSE(diskB->IsValid());
}

// A discovery refused, whether or not a read of the device failed in the
// same visit (a controller that could not be identified is not OK, and its
// discoveries refuse), finds nothing again: the stale children go.
TEST_F(ReenumerateTest, DiscoveryRefusedAfterAFailedReadRemovesTheChildren) {
  const struct {
    const char* label;
    bool readFails;
    const char* children;
  } cases[] = {
      {"read failed", true, ""},
      {"reads good", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Clear();
    hardware = FakeHardware();
    bool failRead = false;
    Add<Box>("DISCOVER_SHELVES", DeviceOperation::KIND_DISCOVER, DeviceOperation::kMaskDefault,
             DiscoverShelves(hardware));
    Add<Shelf>("READ_SHELF", DeviceOperation::KIND_READ, DeviceOperation::kMaskDefault, [&failRead](Core::Device&) {
      return Core::OperationReturn(failRead ? Result::ATTR_VALUE_STATUS_FAILURE : Result::ATTR_VALUE_STATUS_SUCCESS);
    });
    ScriptOpPtr discoverDisks =
        Add<Shelf>("DISCOVER_DISKS", DeviceOperation::KIND_DISCOVER, DeviceOperation::kMaskDefault,
                   DiscoverDisks(hardware));
    ControllerSpec& controller = hardware.AddController("1");
    controller.drives.push_back(DriveSpec("A"));
    controller.drives.push_back(DriveSpec("B"));
    Full();
    Common::shared_ptr<Core::Device> shelf = ChildById(box, "SH:1");
    ASSERT_EQ("DK:A DK:B", ChildIds(shelf));

    failRead = c.readFails;
    discoverDisks->refusal = ATTR_VALUE_UNAVAILABLE_REASON_SCRIPTED;
    Full();
    EXPECT_EQ(c.children, ChildIds(shelf));
    EXPECT_TRUE(shelf->HasUnavailableOperation("DISCOVER_DISKS"));
  }
}

TEST_F(ReenumerateTest, RefusedOperationIsRecordedNotListedNotPerformed) {
  BuildSchema();
  hardware.AddController("1");
  readShelf->refusal = ATTR_VALUE_UNAVAILABLE_REASON_SCRIPTED;
  writeShelf->refusal = ATTR_VALUE_UNAVAILABLE_REASON_SCRIPTED;
  Full();
  Common::shared_ptr<Core::Device> shelf = ChildById(box, "SH:1");

  EXPECT_EQ("DISCOVER_DISKS", Listed(shelf));
  for (const char* name : {"READ_SHELF", "WRITE_SHELF"}) {
    Common::shared_ptr<Core::AttributeSource> entry =
        shelf->GetUnavailableOperation(name);
    ASSERT_TRUE(entry) << name;
    EXPECT_EQ(ATTR_VALUE_UNAVAILABLE_REASON_SCRIPTED,
              entry->GetValueFor(
                  Interface::NIMBMod::UnavailableOperationReason::
                      ATTR_NAME_UNAVAILABLE_REASON));
  }
  for (const std::string& line : Journal()) {
    EXPECT_EQ(std::string::npos, line.find("READ_SHELF")) << line;
  }
}

// Asks nothing to be read, and goes no further than the shelves.
class ShelvesOnly : public Core::Device::ReenumeratePredicate {
 public:
  bool ShouldRead(Common::shared_ptr<Core::Device>,
                  const std::string& name) override {
    asked.push_back("read " + name);
    return false;
  }
  bool ShouldDescend(Common::shared_ptr<Core::Device> device,
                     bool) override {
    return device->GetValueFor(DeviceNames::ATTR_NAME_TYPE) !=
           ATTR_VALUE_TYPE_SHELF;
  }
  std::vector<std::string> asked;
};

TEST_F(ReenumerateTest, PredicateDecidesReadsAndDepth) {
  BuildSchema();
  hardware.AddController("1").drives.push_back(DriveSpec("A"));
  ShelvesOnly predicate;
  box->Reenumerate(predicate);

  // The disk is discovered by its shelf, but no pass reaches it.
  EXPECT_EQ(
      "DISCOVER_SHELVES@BX#1 DISCOVER_DISKS@SH:1#1 ASSOCIATE_SHELF@SH:1#-",
      Joined(Journal()));
  EXPECT_EQ("read READ_SHELF read READ_SHELF", Joined(predicate.asked));
  Common::shared_ptr<Core::Device> disk =
      ChildById(ChildById(box, "SH:1"), "DK:A");
  ASSERT_TRUE(disk);
  EXPECT_EQ("", Listed(disk));
}

TEST_F(ReenumerateTest, RefreshRereadsOneDeviceAndLeavesChildren) {
  BuildSchema();
  hardware.AddController("1").drives.push_back(DriveSpec("A"));
  Full();
  Common::shared_ptr<Core::Device> shelf = ChildById(box, "SH:1");
  Common::shared_ptr<Core::Device> disk = ChildById(shelf, "DK:A");
  hardware.FindController("1")->drives.clear();
  Journal().clear();

  shelf->Refresh();

  EXPECT_EQ("READ_SHELF@SH:1#1 ASSOCIATE_SHELF@SH:1#- READ_SHELF@SH:1#2",
            Joined(Journal()));
  EXPECT_EQ(disk.get(), ChildById(shelf, "DK:A").get());
  EXPECT_TRUE(disk->IsValid());
  EXPECT_EQ("READ_DISK LISTED_ONLY", Listed(disk));
  EXPECT_EQ("READ_SHELF DISCOVER_DISKS WRITE_SHELF", Listed(shelf));
}

TEST_F(ReenumerateTest, ResetRemovesChildrenAndWriteOperations) {
  BuildSchema();
  hardware.AddController("1").drives.push_back(DriveSpec("A"));
  Full();
  Common::shared_ptr<Core::Device> shelf = ChildById(box, "SH:1");
  Common::shared_ptr<Core::Device> disk = ChildById(shelf, "DK:A");
  Journal().clear();

  Core::Device::ResultList results = shelf->Reset();

  EXPECT_EQ("", ChildIds(shelf));
  EXPECT_FALSE(disk->IsValid());
  EXPECT_EQ("READ_SHELF DISCOVER_DISKS", Listed(shelf));
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(1u, results.size());
}

class DeferWrites : public Core::Device::ReenumeratePredicate {
 public:
  bool ShouldDeferWriteOperations() override { return true; }
};

TEST_F(ReenumerateTest, DeferredWritesRegisterOnFirstListAccess) {
  BuildSchema();
  hardware.AddController("1");
  DeferWrites predicate;
  box->Reenumerate(predicate);
  Common::shared_ptr<Core::Device> shelf = ChildById(box, "SH:1");
  EXPECT_EQ(0, writeShelf->filterCalls);

  EXPECT_TRUE(shelf->HasOperation("WRITE_SHELF"));
  EXPECT_EQ(1, writeShelf->filterCalls);
  EXPECT_TRUE(shelf->HasOperation("WRITE_SHELF"));
  EXPECT_EQ(1, writeShelf->filterCalls);
}

TEST_F(ReenumerateTest, RefreshWriteOperationsReevaluatesOnlyWrites) {
  BuildSchema();
  hardware.AddController("1");
  Full();
  Common::shared_ptr<Core::Device> shelf = ChildById(box, "SH:1");
  const int readFilterCalls = readShelf->filterCalls;
  writeShelf->refusal = ATTR_VALUE_UNAVAILABLE_REASON_SCRIPTED;

  shelf->RefreshWriteOperations();

  EXPECT_EQ("READ_SHELF DISCOVER_DISKS", Listed(shelf));
  EXPECT_TRUE(shelf->HasUnavailableOperation("WRITE_SHELF"));
  EXPECT_EQ(readFilterCalls, readShelf->filterCalls);

  writeShelf->refusal.clear();
  shelf->RefreshWriteOperations();
  EXPECT_EQ("READ_SHELF DISCOVER_DISKS WRITE_SHELF", Listed(shelf));
  EXPECT_FALSE(shelf->HasUnavailableOperation("WRITE_SHELF"));
}

// A filter that asks its own device for its operations while the write
// operations are being registered must not start the registration again.
TEST_F(ReenumerateTest, FilterAskingForOperationsDuringRegistration) {
  hardware.AddController("1");
  Add<Box>("DISCOVER_SHELVES", DeviceOperation::KIND_DISCOVER,
           DeviceOperation::kMaskDefault, DiscoverShelves(hardware));
  class AskingFilter : public Core::Filter {
   public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
      ++calls;
      if (device) device->HasOperation("OTHER");
      return Core::FilterReturn();
    }
    int calls = 0;
  };
  static AskingFilter* filter = nullptr;
  class AskingWrite : public ScriptOp {
   public:
    AskingWrite()
        : ScriptOp("ASKING_WRITE", KIND_WRITE, kMaskOnDemand),
          m_filter(new AskingFilter()) {
      filter = static_cast<AskingFilter*>(m_filter.get());
    }
    Common::shared_ptr<Core::Filter> pFilterImpl() const override {
      return m_filter;
    }

   private:
    Common::shared_ptr<Core::Filter> m_filter;
  };
  DeviceOperationRegistry<Shelf>::sm_operations.push_back(
      Common::shared_ptr<Core::DeviceOperation>(new AskingWrite()));
  DeferWrites predicate;
  box->Reenumerate(predicate);

  Common::shared_ptr<Core::Device> shelf = ChildById(box, "SH:1");
  EXPECT_EQ("ASKING_WRITE", Listed(shelf));
  EXPECT_EQ(1, filter->calls);
}

// A write that re-enumerates its own device in its visit: the registration
// hands the same operation object out again, without arguments, also while
// it runs.
TEST_F(ReenumerateTest, WriteThatReenumeratesInItsVisitIsHandedOutWithoutArguments) {
  BuildSchema();
  hardware.AddController("1");
  std::string before, after;
  ScriptOpPtr write;
  write = Add<Shelf>("REENUMERATING_WRITE", DeviceOperation::KIND_WRITE, DeviceOperation::kMaskOnDemand,
                     [&](Core::Device& shelf) {
                       before = write->GetArgument(kX);
                       shelf.Refresh();
                       after = write->GetArgument(kX);
                       return Core::OperationReturn();
                     });
  Full();
  Common::shared_ptr<Core::Device> shelf = ChildById(box, "SH:1");
  ASSERT_TRUE(shelf->HasOperation("REENUMERATING_WRITE"));

  Core::SetExplicitArgument(*write, kX, "7");
  EXPECT_TRUE(shelf->Perform(write).IsSuccess());

  EXPECT_EQ("7", before);
  EXPECT_EQ("", after);
  EXPECT_TRUE(shelf->HasOperation("REENUMERATING_WRITE"));
  // The run's end still hands the operation back without arguments.
  EXPECT_FALSE(write->HasArgument(kX));
}

TEST_F(ReenumerateTest, ProfilingStampsEveryRecordWithSeconds) {
  BuildSchema();
  hardware.AddController("1");
  Interface::NIMBMod::m_enableProfiling = true;
  Core::Device::ResultList results = Full();
  Interface::NIMBMod::m_enableProfiling = false;

  const std::regex seconds("[0-9]+\\.[0-9]{6}");
  ASSERT_GT(results.size(), 1u);
  for (auto it = results.begin(); it != results.end(); ++it) {
    EXPECT_TRUE(std::regex_match(
        it->GetValueFor(Result::ATTR_NAME_PERFORM_TIME), seconds))
        << it->GetValueFor(Result::ATTR_NAME_OPERATION_NAME);
  }
}

// An operation performed by a re-enumeration that starts another one on
// the same thread.
void AddNestedRefresh(Common::shared_ptr<Core::Device>& box,
                      Core::Device::ResultList& inner) {
  Add<Shelf>("READ_THAT_REFRESHES", DeviceOperation::KIND_READ,
             DeviceOperation::kMaskDefault,
             [&box, &inner](Core::Device&) {
               inner = box->Refresh();
               return Core::OperationReturn();
             });
}

#ifndef NDEBUG
TEST_F(ReenumerateTest, NestedReenumerationStopsDebugBuildsLoudly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  BuildSchema();
  hardware.AddController("1");
  Core::Device::ResultList inner;
  AddNestedRefresh(box, inner);
  EXPECT_DEATH(Full(), "nested re-enumeration of BX");
}
#else
TEST_F(ReenumerateTest, NestedReenumerationIsRefused) {
  BuildSchema();
  hardware.AddController("1");
  Core::Device::ResultList inner;
  AddNestedRefresh(box, inner);
  Full();
  ASSERT_EQ(1u, inner.size());
  EXPECT_FALSE(inner.begin()->IsSuccess());
}
#endif

// Refresh takes the re-enumeration lock before the tree's mutex, like every
// other re-enumeration: while it waits for the first, the tree stays free.
TEST_F(ReenumerateTest, RefreshWaitsForReenumerationLockWithoutHoldingTree) {
  BuildSchema();
  hardware.AddController("1");
  Full();
  Core::Device::reenumMutex->lock();
  std::atomic<pid_t> refresherId{0};
  std::thread refresher([this, &refresherId] {
    refresherId = ::gettid();
    box->Refresh();
  });
  // The refresher is seen asleep on a lock before the tree is tried.
  qmvlk_test::WaitUntil([&] { return qmvlk_test::WaitsOnAFutex(refresherId.load()); });

  // A refresher that held the tree would leave this read waiting for good
  // (the runner's time-out reports it).
  std::future<bool> treeFree =
      std::async(std::launch::async, [this] { return box->IsValid(); });
  treeFree.wait();
  Core::Device::reenumMutex->unlock();
  refresher.join();
  EXPECT_TRUE(treeFree.get());
}

// Perform takes the re-enumeration lock before the tree's, as every
// re-enumeration does: one that took the tree first would hold it while it
// waits for a re-enumeration, which in turn waits for the tree. The test
// holds the tree, so a Perform started now takes the re-enumeration lock
// and waits for the tree while holding it, which the test sees.
TEST_F(ReenumerateTest, PerformTakesReenumerationLockBeforeTree) {
  BuildSchema();
  hardware.AddController("1");
  Add<Shelf>("REFRESHING_WRITE", DeviceOperation::KIND_WRITE, DeviceOperation::kMaskOnDemand,
             [](Core::Device& shelf) {
               shelf.Refresh();
               return Core::OperationReturn();
             });
  Full();
  Common::shared_ptr<Core::Device> shelf = ChildById(box, "SH:1");
  Common::shared_ptr<Core::DeviceOperation> write = shelf->GetOperation("REFRESHING_WRITE");
  ASSERT_TRUE(write);

  Core::Device::Mutex& tree = dynamic_cast<Box&>(*box).TreeMutex();
  tree.lock();
  std::future<bool> performed =
      std::async(std::launch::async, [&] { return shelf->Perform(write).IsSuccess(); });
  // The re-enumeration lock is free until the Perform takes it; a Perform
  // that waits for the tree first never does while the test holds the tree,
  // and the runner's time-out reports it.
  qmvlk_test::WaitUntil([] {
    if (!Core::Device::reenumMutex->try_lock()) return true;
    Core::Device::reenumMutex->unlock();
    return false;
  });
  tree.unlock();
  EXPECT_TRUE(performed.get());
}

}  // namespace
