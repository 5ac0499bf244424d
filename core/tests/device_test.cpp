#include "core/device.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/cloneable_inherit.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device_association.h"
#include "core/tests/test_schema.h"

namespace {

namespace DeviceNames = Interface::NIMBMod::Device;
using Common::shared_ptr;
using Core::Attribute;
using Core::Device;
using TestSchema::Controller;
using TestSchema::ControllerSpec;
using TestSchema::Drive;
using TestSchema::DriveSpec;
using TestSchema::Root;
typedef shared_ptr<Device> Handle;

// A root with two controllers: slot 1 with drives A and B, slot 2 with
// drive D.
class DeviceTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ControllerSpec& one = hw.AddController("1");
    one.firmware = "1.00";
    one.attributes["ATTR_NAME_MODEL"] = "Corvex C100";
    one.attributes["ATTR_NAME_CACHE"] = "ATTR_VALUE_CACHE_PRESENT";
    one.drives.push_back(DriveSpec("A"));
    one.drives.push_back(DriveSpec("B"));
    hw.AddController("2").drives.push_back(DriveSpec("D"));
    TestSchema::Discover(root, hw);
  }

  TestSchema::FakeHardware hw;
  Handle root{new Root()};
};

TEST_F(DeviceTreeTest, DiscoveryLinksChildrenUnderTheRootsMutex) {
  EXPECT_EQ(TestSchema::ChildIds(root), "TC:1 TC:2");
  Handle one = TestSchema::ChildById(root, "TC:1");
  ASSERT_TRUE(one);
  EXPECT_EQ(TestSchema::ChildIds(one), "TD:A TD:B");
  EXPECT_EQ(one->GetValueFor(DeviceNames::ATTR_NAME_UNIQUE_ID), "TC:1");
  EXPECT_TRUE(one->HasParent());
  EXPECT_EQ(one->GetSelf().get(), one.get());

  Handle drive = TestSchema::ChildById(one, "TD:A");
  EXPECT_EQ(drive->GetParent().get(), one.get());
  EXPECT_EQ(dynamic_cast<Drive&>(*drive).MutexIdentity(),
            dynamic_cast<Root&>(*root).MutexIdentity());
  EXPECT_TRUE(one->HasChild(Handle(new Drive("B"))));
  EXPECT_FALSE(one->HasChild(Handle(new Drive("D"))));
}

TEST_F(DeviceTreeTest, RediscoveryKeepsTheNodeAndMergesItsAttributes) {
  Handle one = TestSchema::ChildById(root, "TC:1");
  Handle driveA = TestSchema::ChildById(one, "TD:A");
  driveA->SetAttribute(Attribute("ATTR_NAME_OLD", "kept"));
  shared_ptr<Core::DeviceAssociation> spares(
      new Core::DeviceAssociation("ASSOCIATION_SPARE"));
  spares->AddDevice(driveA);
  one->AddAssociation(spares);

  // Drives merge: a fresh object equal to A adds its attributes; A keeps
  // its own, its children and associations, and the fresh object is not
  // linked.
  Handle fresh(new Drive("A"));
  fresh->SetAttribute(Attribute("ATTR_NAME_NEW", "added"));
  dynamic_cast<Drive&>(*driveA).MarkDeleted(true);
  EXPECT_FALSE(one->AddChild(fresh));
  EXPECT_TRUE(driveA->IsValid());
  EXPECT_EQ(driveA->GetValueFor("ATTR_NAME_OLD"), "kept");
  EXPECT_EQ(driveA->GetValueFor("ATTR_NAME_NEW"), "added");
  EXPECT_EQ(driveA->GetValueFor(DeviceNames::ATTR_NAME_UNIQUE_ID), "TD:A");
  EXPECT_FALSE(fresh->HasParent());
  EXPECT_EQ(TestSchema::ChildIds(one), "TD:A TD:B");

  // Controllers replace: the rediscovered node is the same object, with
  // the new firmware, and what the hardware no longer reports is gone.
  ASSERT_TRUE(one->HasAttribute("ATTR_NAME_CACHE"));  // cached lookup
  ControllerSpec& entry = *hw.FindController("1");
  entry.firmware = "2.00";
  entry.attributes.erase("ATTR_NAME_CACHE");
  entry.attributes["ATTR_NAME_MODEL"] = "Corvex C200";
  TestSchema::Discover(root, hw);

  EXPECT_EQ(TestSchema::ChildById(root, "TC:1").get(), one.get());
  EXPECT_EQ(dynamic_cast<Controller&>(*one).firmware(), "2.00");
  EXPECT_FALSE(one->HasAttribute("ATTR_NAME_CACHE"));
  EXPECT_EQ(one->GetValueFor("ATTR_NAME_CACHE"), "");
  EXPECT_EQ(one->GetValueFor("ATTR_NAME_MODEL"), "Corvex C200");
  EXPECT_EQ(one->GetValueFor(DeviceNames::ATTR_NAME_UNIQUE_ID), "TC:1");
  EXPECT_EQ(one->GetValueFor(TestSchema::ATTR_NAME_SLOT), "1");
  EXPECT_TRUE(one->HasAssociation("ASSOCIATION_SPARE"));
  EXPECT_EQ(TestSchema::ChildById(one, "TD:A").get(), driveA.get());
}

TEST_F(DeviceTreeTest, AddingAChildItsOwnNodeAgainLosesNothing) {
  Handle one = TestSchema::ChildById(root, "TC:1");
  EXPECT_FALSE(root->AddChild(one));
  EXPECT_EQ(one->GetValueFor("ATTR_NAME_MODEL"), "Corvex C100");
  EXPECT_EQ(TestSchema::ChildIds(root), "TC:1 TC:2");
}

TEST_F(DeviceTreeTest, DevicesThatAreNotRediscoveredArePruned) {
  Handle two = TestSchema::ChildById(root, "TC:2");
  Handle driveD = TestSchema::ChildById(two, "TD:D");
  hw.RemoveController("2");
  hw.AddController("3");
  TestSchema::Discover(root, hw);

  EXPECT_EQ(TestSchema::ChildIds(root), "TC:1 TC:3");
  EXPECT_FALSE(two->IsValid());
  EXPECT_FALSE(two->HasParent());
  EXPECT_FALSE(two->GetParent());
  EXPECT_FALSE(driveD->IsValid());
  EXPECT_FALSE(driveD->HasParent());
  EXPECT_TRUE(TestSchema::ChildIds(two).empty());
}

TEST_F(DeviceTreeTest, RemoveChildMarksTheSubtreeButNotTheChild) {
  // A controller below a controller gives the tree some depth.
  Handle one = TestSchema::ChildById(root, "TC:1");
  Handle inner(new Controller("9"));
  one->AddChild(inner);
  Handle deep(new Drive("Z"));
  inner->AddChild(deep);
  Handle driveA = TestSchema::ChildById(one, "TD:A");

  Device::ChildIterator next = root->RemoveChild(one);
  EXPECT_EQ(next->get(), TestSchema::ChildById(root, "TC:2").get());
  EXPECT_TRUE(one->IsValid());
  EXPECT_FALSE(one->HasParent());
  for (const Handle& d : {driveA, inner, deep}) {
    EXPECT_FALSE(d->IsValid()) << d->GetUniqueId();
    EXPECT_FALSE(d->HasParent()) << d->GetUniqueId();
  }

  // A device that is not a child is left alone.
  Handle stranger(new Controller("7"));
  EXPECT_TRUE(root->RemoveChild(stranger) == root->ChildrenEnd());
  EXPECT_TRUE(root->RemoveChild(driveA) == root->ChildrenEnd());
  EXPECT_EQ(TestSchema::ChildIds(root), "TC:2");
}

TEST_F(DeviceTreeTest, AssociationsAreKeptOnePerName) {
  Handle one = TestSchema::ChildById(root, "TC:1");
  Handle driveA = TestSchema::ChildById(one, "TD:A");
  Handle driveB = TestSchema::ChildById(one, "TD:B");

  shared_ptr<Core::DeviceAssociation> first(
      new Core::DeviceAssociation("ASSOCIATION_DATA"));
  first->AddDevice(driveA);
  EXPECT_TRUE(one->AddAssociation(first));
  shared_ptr<Core::DeviceAssociation> second(
      new Core::DeviceAssociation("ASSOCIATION_DATA"));
  second->AddDevice(driveB);
  second->AddDevice(driveB);  // duplicates are kept
  EXPECT_TRUE(one->AddAssociation(second));
  EXPECT_EQ(one->GetAssociation("ASSOCIATION_DATA").get(), second.get());
  EXPECT_EQ(second->Size(), 2u);
  EXPECT_TRUE(second->RemoveDevice(driveA) == second->End());

  // An empty association only removes the old one.
  EXPECT_FALSE(one->AddAssociation(shared_ptr<Core::DeviceAssociation>(
      new Core::DeviceAssociation("ASSOCIATION_DATA"))));
  EXPECT_FALSE(one->HasAssociation("ASSOCIATION_DATA"));
  EXPECT_FALSE(one->GetAssociation("ASSOCIATION_DATA"));

  one->AddAssociation(first);
  driveA->AddAssociation(second);
  one->RemoveAllAssociations(true);
  EXPECT_TRUE(one->AssociationsBegin() == one->AssociationsEnd());
  EXPECT_TRUE(driveA->AssociationsBegin() == driveA->AssociationsEnd());
}

TEST_F(DeviceTreeTest, AcceptVisitsChildrenBeforeTheirParent) {
  class Recorder : public Core::VisitorDevice {
   public:
    Core::OperationReturn visit(Device& device) override {
      order += (order.empty() ? "" : " ") + device.GetUniqueId();
      return Core::OperationReturn();
    }
    std::string order;
  } recorder;
  root->Accept(recorder);
  EXPECT_EQ(recorder.order, "TD:A TD:B TC:1 TD:D TC:2 TR:0");
}

TEST_F(DeviceTreeTest, CloneTreeIsADetachedSnapshot) {
  Handle one = TestSchema::ChildById(root, "TC:1");
  shared_ptr<Core::DeviceAssociation> data(
      new Core::DeviceAssociation("ASSOCIATION_DATA"));
  data->AddDevice(TestSchema::ChildById(one, "TD:A"));
  one->AddAssociation(data);
  dynamic_cast<Controller&>(*one).ListOperation(
      shared_ptr<Core::DeviceOperation>(
          new TestSchema::ReadControllerInfo(hw)));

  Handle copy = root->CloneTree();
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->HasParent());
  EXPECT_EQ(TestSchema::ChildIds(copy), "TC:1 TC:2");
  Handle copiedOne = TestSchema::ChildById(copy, "TC:1");
  EXPECT_NE(copiedOne.get(), one.get());
  EXPECT_EQ(TestSchema::ChildIds(copiedOne), "TD:A TD:B");
  EXPECT_EQ(copiedOne->GetValueFor("ATTR_NAME_MODEL"), "Corvex C100");
  EXPECT_EQ(dynamic_cast<Controller&>(*copiedOne).firmware(), "1.00");
  EXPECT_TRUE(copiedOne->OperationsBegin() == copiedOne->OperationsEnd());
  EXPECT_TRUE(copiedOne->AssociationsBegin() == copiedOne->AssociationsEnd());

  Handle copiedA = TestSchema::ChildById(copiedOne, "TD:A");
  EXPECT_EQ(copiedA->GetParent().get(), copiedOne.get());
  EXPECT_NE(copiedA.get(), TestSchema::ChildById(one, "TD:A").get());
  const void* copyMutex = dynamic_cast<Root&>(*copy).MutexIdentity();
  EXPECT_EQ(dynamic_cast<Drive&>(*copiedA).MutexIdentity(), copyMutex);
  EXPECT_NE(dynamic_cast<Root&>(*root).MutexIdentity(), copyMutex);

  copiedA->SetAttribute(Attribute("ATTR_NAME_MODEL", "changed"));
  EXPECT_FALSE(
      TestSchema::ChildById(one, "TD:A")->HasAttribute("ATTR_NAME_MODEL"));

  // A subtree copies as well, and its top has no parent.
  Handle subtree = one->CloneTree();
  EXPECT_FALSE(subtree->HasParent());
  EXPECT_EQ(TestSchema::ChildIds(subtree), "TD:A TD:B");
}

TEST(DeviceTest, UnlinkedDevices) {
  Handle lone(new Controller("5"));
  EXPECT_FALSE(lone->GetSelf());
  EXPECT_FALSE(lone->GetParent());
  EXPECT_TRUE(lone->IsValid());
  EXPECT_TRUE(lone->IsRediscoverable());
  EXPECT_EQ(lone->GetUniqueId(), "TC:5");
  EXPECT_FALSE(
      lone->HasAttribute(DeviceNames::ATTR_NAME_UNIQUE_ID));  // set on linking

  // A copy takes the attributes, not the place in a tree.
  Handle parent(new Root());
  parent->AddChild(lone);
  Handle copy = lone->Clone();
  EXPECT_FALSE(copy->HasParent());
  EXPECT_EQ(copy->GetValueFor(DeviceNames::ATTR_NAME_UNIQUE_ID), "TC:5");
}

TEST(DeviceTest, ALinkedSubtreeRunsUnderItsNewRootsMutex) {
  shared_ptr<Controller> controller(new Controller("1"));
  shared_ptr<Drive> drive(new Drive("A"));
  controller->AddChild(drive);
  shared_ptr<Root> root(new Root());
  ASSERT_NE(drive->MutexIdentity(), root->MutexIdentity());
  root->AddChild(controller);
  EXPECT_EQ(controller->MutexIdentity(), root->MutexIdentity());
  EXPECT_EQ(drive->MutexIdentity(), root->MutexIdentity());
}

TEST_F(DeviceTreeTest, ThreadsLockOneTreeAtOnce) {
  // Each accessor takes the tree's mutex; taking it must not touch state
  // that the other threads share unlocked.
  Handle drive = TestSchema::ChildById(TestSchema::ChildById(root, "TC:1"),
                                       "TD:A");
  ASSERT_TRUE(drive);
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&drive] {
      for (int i = 0; i < 20000; ++i) ASSERT_TRUE(drive->IsValid());
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(drive->IsValid());
}

TEST(DeviceTest, AChildOutlivingItsParentForgetsIt) {
  Handle child(new Drive("A"));
  {
    Handle parent(new Controller("1"));
    parent->AddChild(child);
    ASSERT_TRUE(child->HasParent());
  }
  EXPECT_FALSE(child->HasParent());
  EXPECT_FALSE(child->GetParent());
  EXPECT_FALSE(child->GetSelf());
}

// A device that takes no children: Core::Device's own LinkChild.
class Leaf : public Common::CloneableInherit<Core::Device, Handle, Leaf> {
 public:
  std::string MakeUniqueId() const override { return "TL:1"; }
  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice*) override { return Core::OperationReturn(); }
};

TEST(DeviceTest, ADeviceThatTakesNoChildrenIsNoChildsParent) {
  // Pointed at its parent although not linked, the drive would keep the
  // pointer once the leaf is gone, and its parent read would read freed
  // memory.
  Handle drive(new Drive("A"));
  {
    Handle leaf(new Leaf());
    EXPECT_FALSE(leaf->AddChild(drive));
    EXPECT_FALSE(drive->HasParent());
    EXPECT_EQ(drive->GetValueFor(DeviceNames::ATTR_NAME_UNIQUE_ID), "TD:A");
  }
  EXPECT_FALSE(drive->HasParent());
  EXPECT_FALSE(drive->GetParent());
}

TEST(DeviceTest, ASelfIsTheHandleTheParentsListHoldsAndNoneOnceTheChildIsRemoved) {
  // Linked below a root, each controller has a handle of its own too, so
  // a drive's parent handle is the root list's.
  Handle root(new Root());
  Handle parent(new Controller("1"));
  root->AddChild(parent);
  std::vector<Handle> drives;
  for (int i = 0; i < 40; ++i) {
    drives.push_back(Handle(new Drive("bay" + std::to_string(i))));
    parent->AddChild(drives.back());
  }
  for (const Handle& drive : {drives.front(), drives[20], drives.back()}) {
    // The self counts with the list's handle and the test's: one owner
    // more, never a second owner that would delete the drive on its own.
    const unsigned int owners = drive.use_count();
    {
      const Handle self = drive->GetSelf();
      EXPECT_EQ(self.get(), drive.get());
      EXPECT_EQ(drive.use_count(), owners + 1);
      EXPECT_EQ(drive->GetParent().get(), parent.get());
    }
    EXPECT_EQ(drive.use_count(), owners);
  }

  // Removed, a drive has no place and so no self; linked elsewhere, it is
  // the new list's handle.
  const Handle removed = drives[20];
  parent->RemoveChild(removed);
  EXPECT_FALSE(removed->GetSelf());
  EXPECT_FALSE(removed->GetParent());
  EXPECT_EQ(drives.back()->GetSelf().get(), drives.back().get());
  Handle other(new Controller("2"));
  root->AddChild(other);
  other->AddChild(removed);
  EXPECT_EQ(removed->GetSelf().get(), removed.get());
  EXPECT_EQ(removed->GetParent().get(), other.get());

  // The children of a copied tree are the copy's handles, not the
  // originals'.
  Handle copy = parent->CloneTree();
  int children = 0;
  for (Device::ChildIterator it = copy->ChildrenBegin(); it != copy->ChildrenEnd(); ++it, ++children) {
    const Handle self = (*it)->GetSelf();
    EXPECT_EQ(self.get(), it->get());
    EXPECT_EQ(self.use_count(), it->use_count());
  }
  EXPECT_EQ(children, 39);
}

// A parent finds the child that a fresh device equals by its key; the
// answer must follow every change of its list and, among twins (linked
// directly), be the first one in list order, as a comparison with each
// child in turn would give.
TEST(DeviceTest, AFreshDeviceMergesIntoTheFirstEqualChildThroughEveryChangeOfTheList) {
  Handle parent(new Controller("P"));
  std::map<std::string, Handle> nodes;
  const auto node = [&](const std::string& name) -> Handle& { return nodes[name]; };
  for (const char* name : {"a1", "b1", "c2", "d2", "e3"}) {
    nodes[name] = Handle(new Drive(std::string(1, name[1])));
    nodes[name]->SetAttribute(Attribute("ATTR_NAME_NODE", name));
  }
  struct Step {
    const char* action;  // "link" (directly), "add", "remove", "clone"
    const char* node;
    // For bays 1, 2 and 3: the node a fresh drive merges into, "-" when
    // none is equal.
    const char* merges[3];
  };
  const Step steps[] = {
      {"link", "a1", {"a1", "-", "-"}},
      {"link", "b1", {"a1", "-", "-"}},  // a twin behind a1
      {"add", "c2", {"a1", "c2", "-"}},
      {"remove", "a1", {"b1", "c2", "-"}},
      {"link", "a1", {"b1", "c2", "-"}},  // back, now behind its twin
      {"remove", "b1", {"a1", "c2", "-"}},
      {"remove", "c2", {"a1", "-", "-"}},
      {"add", "d2", {"a1", "d2", "-"}},  // replaces c2
      {"add", "e3", {"a1", "d2", "e3"}},
      {"remove", "e3", {"a1", "d2", "-"}},
      {"clone", "", {"a1", "d2", "-"}},  // the copy's own list
  };
  Handle probed = parent;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.action) + " " + step.node);
    const std::string action = step.action;
    if (action == "link") {
      ASSERT_TRUE(parent->LinkChild(node(step.node)));
    } else if (action == "add") {
      ASSERT_TRUE(parent->AddChild(node(step.node)));
    } else if (action == "remove") {
      parent->RemoveChild(node(step.node));
    } else {
      probed = parent->CloneTree();
    }
    for (int bay = 0; bay < 3; ++bay) {
      const std::string expected = step.merges[bay];
      Handle fresh(new Drive(std::to_string(bay + 1)));
      EXPECT_EQ(probed->HasChild(fresh), expected != "-");
      if (expected == "-") continue;
      // Merging leaves the merged node's name as it was and adds the
      // fresh device's mark, which tells which node took it.
      const std::string mark = std::string(step.action) + step.node;
      fresh->SetAttribute(Attribute("ATTR_NAME_MARK", mark));
      EXPECT_FALSE(probed->AddChild(fresh));
      int marked = 0;
      std::string taker;
      for (Device::ChildIterator it = probed->ChildrenBegin(); it != probed->ChildrenEnd(); ++it) {
        if ((*it)->GetValueFor("ATTR_NAME_MARK") != mark) continue;
        ++marked;
        taker = (*it)->GetValueFor("ATTR_NAME_NODE");
      }
      EXPECT_EQ(marked, 1);
      EXPECT_EQ(taker, expected);
      for (Device::ChildIterator it = probed->ChildrenBegin(); it != probed->ChildrenEnd(); ++it) {
        (*it)->RemoveAttribute("ATTR_NAME_MARK");
      }
    }
  }
}

TEST(DeviceTest, OperationListsAndPendingWriteOperations) {
  shared_ptr<Controller> controller(new Controller("1"));
  TestSchema::FakeHardware hw;
  shared_ptr<Core::DeviceOperation> read(
      new TestSchema::ReadControllerInfo(hw));
  shared_ptr<Core::DeviceOperation> write(new TestSchema::WriteDriveLabel());
  controller->ListOperation(read);
  shared_ptr<Core::AttributeSource> refused(new Core::AttributeSource());
  refused->SetAttribute(
      Attribute("ATTR_NAME_OPERATION_NAME", "OPERATION_WRITE_REFUSED"));
  controller->ListUnavailable(refused);

  EXPECT_EQ(controller->GetOperation(TestSchema::OPERATION_READ_CONTROLLER_INFO)
                .get(),
            read.get());
  EXPECT_FALSE(controller->GetOperation(
      "OPERATION_READ_CONTROLLER"));  // whole names only
  EXPECT_TRUE(controller->HasUnavailableOperation("OPERATION_WRITE_REFUSED"));
  EXPECT_EQ(
      controller->GetUnavailableOperation("OPERATION_WRITE_REFUSED").get(),
      refused.get());
  EXPECT_EQ(controller->ensureCalls, 0);

  // Deferred write operations are registered by the first list access.
  controller->pendingWrites.push_back(write);
  controller->SetWriteOperationsPending(true);
  EXPECT_TRUE(
      controller->HasOperation(TestSchema::OPERATION_WRITE_DRIVE_LABEL));
  EXPECT_FALSE(controller->WriteOperationsPending());
  EXPECT_EQ(controller->ensureCalls, 1);
  EXPECT_TRUE(
      controller->HasOperation(TestSchema::OPERATION_WRITE_DRIVE_LABEL));
  EXPECT_EQ(controller->ensureCalls, 1);

  controller->ClearUnavailableOperations();
  EXPECT_TRUE(controller->UnavailableOperationsBegin() ==
              controller->UnavailableOperationsEnd());
}

}  // namespace
