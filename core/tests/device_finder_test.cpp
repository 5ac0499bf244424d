/*
 * Tests the search for devices in a tree and the engine that links devices through named
 * associations. The fixture builds one small tree of shelves and disks. The finder tests walk it
 * in the different modes, narrow the result by criteria, operations, filters and associations, and
 * compare the ids found as one string, so order counts as well as content. The association tests
 * run a predicate over the candidate disks and check three things: the number of links returned,
 * the number of candidates tested and what each side lists afterwards.
 */
#include <gtest/gtest.h>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_mod_root.h"
#include "core/device_association_operation.h"
#include "core/device_finder.h"
#include "core/tests/reenum_schema.h"

namespace {

using namespace ReenumSchema;
using Core::DeviceFinder;
using TestSchema::ChildById;

const char* const ASSOCIATION_SHELF_DISK = "ASSOCIATION_SHELF_DISK";

// box BX
//   shelf SH:1: disks DK:A, DK:B
//   shelf SH:2: disk DK:C
class FinderTest : public ReenumFixture {
 protected:
  void SetUp() override {
    // The base fixture comes first, because the shelves are linked below its box.
    ReenumFixture::SetUp();
    shelf1 = Link(box, new Shelf("1"));
    diskA = Link(shelf1, new Disk("A"));
    diskB = Link(shelf1, new Disk("B"));
    shelf2 = Link(box, new Shelf("2"));
    diskC = Link(shelf2, new Disk("C"));
  }

  // Links the child and returns a handle to it, whatever AddChild answers. Siblings therefore need
  // different ids: an equal child would not be linked, and the returned handle would point outside
  // the tree.
  static Common::shared_ptr<Core::Device> Link(
      const Common::shared_ptr<Core::Device>& parent, Core::Device* child) {
    Common::shared_ptr<Core::Device> handle(child);
    parent->AddChild(handle);
    return handle;
  }

  // Joins the ids in list order with single spaces. An empty list gives an empty string, which is
  // how the tests below state that nothing was found.
  static std::string Ids(const DeviceFinder::DeviceList& devices) {
    std::string ids;
    for (auto it = devices.begin(); it != devices.end(); ++it) {
      if (!ids.empty()) ids += ' ';
      ids += (*it)->GetUniqueId();
    }
    return ids;
  }

  // Searches from the given device instead of the one the finder was built with, and into a new
  // list each time, because results are appended.
  static std::string Found(DeviceFinder& finder,
                           const Common::shared_ptr<Core::Device>& from,
                           int mode) {
    DeviceFinder::DeviceList out;
    finder.FindFrom(from, out, mode);
    return Ids(out);
  }

  Common::shared_ptr<Core::Device> shelf1, shelf2, diskA, diskB, diskC;
};

TEST_F(FinderTest, WalksOfTheThreeModes) {
  DeviceFinder all(box);
  EXPECT_EQ("SH:1", Found(all, shelf1, DeviceFinder::kThisDevice));
  // The upward walk starts with the device itself and ends with the module root.
  EXPECT_EQ("DK:B SH:1 BX " + root->GetUniqueId(),
            Found(all, diskB, DeviceFinder::kUpward));
  // A parent comes before its children, and siblings keep the order in which they were linked.
  EXPECT_EQ("BX SH:1 DK:A DK:B SH:2 DK:C",
            Found(all, box, DeviceFinder::kDepthFirst));
  EXPECT_EQ("SH:1", Found(all, shelf1, 7));  // other values: this device only

  // Find appends without clearing.
  DeviceFinder::DeviceList out;
  // This entry is the first DK:C in the expected text; the last one is the match that Find adds
  // behind it.
  out.push_back(diskC);
  DeviceFinder disks(box);
  disks.AddCriterion(Core::Attribute(DeviceNames::ATTR_NAME_TYPE,
                                     ATTR_VALUE_TYPE_DISK));
  disks.Find(out, DeviceFinder::kDepthFirst);
  EXPECT_EQ("DK:C DK:A DK:B DK:C", Ids(out));
  EXPECT_EQ(diskA.get(), disks.FindFirst(DeviceFinder::kDepthFirst).get());

  // The module root from anywhere below it.
  DeviceFinder rootFinder(diskC);
  rootFinder.AddCriterion(
      Core::Attribute(DeviceNames::ATTR_NAME_TYPE,
                      Interface::NIMBMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT));
  // Upward from DK:C the walk passes SH:2 and BX before it meets the root. Depth first from the
  // same disk covers just the disk, so that search gives an empty handle.
  EXPECT_EQ(root.get(), rootFinder.FindFirst(DeviceFinder::kUpward).get());
  EXPECT_FALSE(rootFinder.FindFirst(DeviceFinder::kDepthFirst));
}

TEST_F(FinderTest, CriteriaCompareExactTextAndReplaceByName) {
  // Only these two disks carry a label. Reading a missing attribute also gives empty text, so the
  // first case shows that the finder asks whether the attribute is there at all.
  diskA->SetAttribute(Core::Attribute("ATTR_NAME_LABEL", ""));
  diskB->SetAttribute(Core::Attribute("ATTR_NAME_LABEL", "b"));
  struct Case {
    const char* first;
    const char* second;
    const char* found;
  } cases[] = {
      {"", nullptr, "DK:A"},   // empty text: only a device that has it
      {"b", nullptr, "DK:B"},
      {"B", nullptr, ""},      // byte for byte
      {"", "b", "DK:B"},       // the second criterion of a name wins
  };
  for (const Case& c : cases) {
    DeviceFinder finder(box);
    // If both criteria of the last case were kept, no device could satisfy "" and "b" together and
    // the result would be empty. Finding DK:B proves the replacement.
    finder.AddCriterion(Core::Attribute("ATTR_NAME_LABEL", c.first));
    if (c.second != nullptr)
      finder.AddCriterion(Core::Attribute("ATTR_NAME_LABEL", c.second));
    EXPECT_EQ(c.found, Found(finder, box, DeviceFinder::kDepthFirst))
        << c.first;
  }
}

class RefuseShelf2 : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    ++calls;
    // A verdict without a reason means available, so SH:1 passes untouched.
    Core::FilterReturn verdict;
    if (device->GetUniqueId() == "SH:2")
      verdict.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_SCRIPTED);
    return verdict;
  }
  int calls = 0;
};

TEST_F(FinderTest, OperationsFiltersAndAssociationsInThatOrder) {
  // The write is deferred by the predicate below and stays pending on the shelves until the finder
  // asks for it.
  ScriptOpPtr write = Add<Shelf>("WRITE_SHELF", Core::DeviceOperation::KIND_WRITE,
                                 Core::DeviceOperation::kMaskOnDemand);
  // Lists the shelves' operations; nothing discovers, so the tree is kept
  // by not marking it stale.
  class NoStale : public Core::Device::ReenumeratePredicate {
   public:
    bool ShouldMarkChildrenStale(Common::shared_ptr<Core::Device>) override {
      return false;
    }
    bool ShouldDeferWriteOperations() override { return true; }
  } predicate;
  box->Reenumerate(predicate);

  // Both shelves get an association of this name, so the association requirement alone would
  // accept both. Only the filter keeps SH:2 out.
  Common::shared_ptr<Core::DeviceAssociation> link(
      new Core::DeviceAssociation(ASSOCIATION_SHELF_DISK));
  link->AddDevice(diskA);
  shelf1->AddAssociation(link);
  shelf2->AddAssociation(Common::shared_ptr<Core::DeviceAssociation>([&] {
    Core::DeviceAssociation* other =
        new Core::DeviceAssociation(ASSOCIATION_SHELF_DISK);
    other->AddDevice(diskC);
    return other;
  }()));

  Common::shared_ptr<RefuseShelf2> filter(new RefuseShelf2());
  DeviceFinder finder(box);
  finder.AddRequiredOperation("WRITE_SHELF");  // completes pending writes
  finder.AddFilter(filter);
  finder.AddRequiredAssociation(ASSOCIATION_SHELF_DISK);
  // BX and the disks do not offer WRITE_SHELF and drop out before the filter. SH:1 and SH:2 reach
  // it, which makes two calls, and SH:2 is refused there.
  EXPECT_EQ("SH:1", Found(finder, box, DeviceFinder::kDepthFirst));
  // The filter runs only on devices that offer the operation.
  EXPECT_EQ(2, filter->calls);
  // The write's own filter also ran once for each shelf, when the pending writes were completed.
  EXPECT_EQ(2, write->filterCalls);

  DeviceFinder missing(box);
  missing.AddRequiredAssociation("ASSOCIATION_NONE");
  EXPECT_EQ("", Found(missing, box, DeviceFinder::kDepthFirst));
}

TEST_F(FinderTest, DeletedDevicesAndTheirSubtreesAreSkipped) {
  static_cast<Shelf&>(*shelf1).MarkDeleted(true);
  DeviceFinder all(box);
  // The disks of SH:1 are not marked themselves, but the walk does not go below a deleted device.
  EXPECT_EQ("BX SH:2 DK:C", Found(all, box, DeviceFinder::kDepthFirst));
  // As the starting point, DK:A is still found: its own mark counts, not its parent's.
  EXPECT_EQ("DK:A", Found(all, diskA, DeviceFinder::kThisDevice));
  // Upward through a deleted parent stops there.
  EXPECT_EQ("DK:A", Found(all, diskA, DeviceFinder::kUpward));

  DeviceFinder disks(box);
  disks.AddCriterion(Core::Attribute(DeviceNames::ATTR_NAME_TYPE,
                                     ATTR_VALUE_TYPE_DISK));
  EXPECT_EQ(diskC.get(), disks.FindFirst(DeviceFinder::kDepthFirst).get());

  Core::DeletedDeviceFinder deleted(box);
  DeviceFinder::DeviceList out;
  deleted.Find(out, DeviceFinder::kDepthFirst);
  // This finder's depth-first Find walks through deleted devices and lists them beside the living
  // ones.
  EXPECT_EQ("BX SH:1 DK:A DK:B SH:2 DK:C", Ids(out));
  Core::DeletedDeviceFinder deletedShelf(shelf1);
  // FindFirst on the marked shelf itself gives an empty handle, although the Find above lists that
  // shelf.
  EXPECT_FALSE(deletedShelf.FindFirst(DeviceFinder::kThisDevice));
}

// Links each shelf with the disks whose bay the shelf's label names.
class LinkLabelled : public Core::DeviceAssociationOperation {
 public:
  // The type passed to the base selects the candidates, here the disks.
  LinkLabelled() : Core::DeviceAssociationOperation(ATTR_VALUE_TYPE_DISK) {}
  std::string nameImpl() const override { return "ASSOCIATE_LABELLED"; }

  class ByLabel : public AssociationPredicate {
   public:
    // The direction is a set of bits: 2 lists the target on the source, 3 fills both sides and 0
    // fills neither.
    explicit ByLabel(uint32_t direction)
        : AssociationPredicate(ASSOCIATION_SHELF_DISK, direction) {}
    bool Test(Common::shared_ptr<Core::Device> source,
              Common::shared_ptr<Core::Device> candidate) override {
      // Counted before the comparison, so tests tells how many candidates were offered, not how
      // many matched.
      ++tests;
      // A match means that the bay text occurs somewhere in the label: "AC" takes bays A and C but
      // not B. A source without a label reads as empty text and matches no named bay.
      return source->GetValueFor("ATTR_NAME_LABEL")
                 .find(candidate->GetValueFor(TestSchema::ATTR_NAME_BAY)) !=
             std::string::npos;
    }
    int tests = 0;
  };
};

TEST_F(FinderTest, AssociationEngineLinksBothSidesOnce) {
  shelf1->SetAttribute(Core::Attribute("ATTR_NAME_LABEL", "AC"));
  LinkLabelled op;
  LinkLabelled::ByLabel both(3);
  // Two disks match and each is linked on both sides, which makes 4. The return value counts
  // links, not devices.
  EXPECT_EQ(4u, op.Associate(shelf1, both, Common::shared_ptr<Core::Device>()));
  EXPECT_EQ(3, both.tests);
  // Again: counted again, listed once.
  EXPECT_EQ(4u, op.Associate(shelf1, both, Common::shared_ptr<Core::Device>()));

  Common::shared_ptr<Core::DeviceAssociation> onShelf =
      shelf1->GetAssociation(ASSOCIATION_SHELF_DISK);
  ASSERT_TRUE(onShelf);
  EXPECT_EQ(2u, onShelf->Size());
  EXPECT_EQ(diskA.get(), onShelf->Begin()->get());
  // The other side of the link: the disk lists the shelf.
  EXPECT_EQ(shelf1.get(),
            diskC->GetAssociation(ASSOCIATION_SHELF_DISK)->Begin()->get());
  EXPECT_FALSE(diskB->HasAssociation(ASSOCIATION_SHELF_DISK));

  // Direction 0 tests but links nothing; a root limits the candidates.
  LinkLabelled::ByLabel none(0);
  EXPECT_EQ(0u, op.Associate(shelf2, none, Common::shared_ptr<Core::Device>()));
  EXPECT_EQ(3, none.tests);
  LinkLabelled::ByLabel sourceOnly(2);
  shelf2->SetAttribute(Core::Attribute("ATTR_NAME_LABEL", "AC"));
  // With SH:2 as the root only DK:C lies in reach, hence one test and one link.
  Common::shared_ptr<Core::Device> below = shelf2;
  LinkLabelled::PredicateList predicates;
  // The list holds pointers, so the predicates have to live until the call is over.
  predicates.push_back(&sourceOnly);
  EXPECT_EQ(1u, op.AssociateFromRoot(shelf2, predicates, below));
  EXPECT_EQ(1, sourceOnly.tests);
  EXPECT_EQ(1u, shelf2->GetAssociation(ASSOCIATION_SHELF_DISK)->Size());
  Common::shared_ptr<Core::Device> empty;
  // The root handle is passed by reference. An empty one is filled with the module root, so that a
  // later call could reuse it.
  op.AssociateFromRoot(shelf2, predicates, empty);
  EXPECT_EQ(root.get(), empty.get());
}

// A source of the target type is its own candidate; a deleted device and
// what lies below it are never offered.
TEST_F(FinderTest, AssociationEngineOffersTheSourceButNoDeletedDevice) {
  // The label names all three bays, so only the deletion of SH:2 can keep DK:C out.
  diskA->SetAttribute(Core::Attribute("ATTR_NAME_LABEL", "ABC"));
  static_cast<Shelf&>(*shelf2).MarkDeleted(true);
  LinkLabelled op;
  LinkLabelled::ByLabel sourceOnly(LinkLabelled::ByLabel::SOURCE_LISTS_TARGET);
  // Hides the fixture's member of the same name, which is why the comparison further down writes
  // this->root.
  Common::shared_ptr<Core::Device> root;
  EXPECT_EQ(2u, op.Associate(diskA, sourceOnly, root));
  EXPECT_FALSE(root);  // the caller's handle stays empty
  EXPECT_EQ(2, sourceOnly.tests);  // DK:A and DK:B, not DK:C
  Common::shared_ptr<Core::DeviceAssociation> own = diskA->GetAssociation(ASSOCIATION_SHELF_DISK);
  ASSERT_TRUE(own);
  ASSERT_EQ(2u, own->Size());
  EXPECT_EQ(diskA.get(), own->Begin()->get());
  EXPECT_FALSE(diskB->HasAssociation(ASSOCIATION_SHELF_DISK));

  // Two predicates of one name fill one association, each device once.
  LinkLabelled::ByLabel again(LinkLabelled::ByLabel::SOURCE_LISTS_TARGET |
                              LinkLabelled::ByLabel::TARGET_LISTS_SOURCE);
  LinkLabelled::PredicateList predicates;
  predicates.push_back(&sourceOnly);
  predicates.push_back(&again);
  // The first predicate counts 2 links, the second 2 disks times 2 sides, together 6. The lists do
  // not grow by that: DK:A still holds two devices, itself and DK:B.
  EXPECT_EQ(6u, op.AssociateFromRoot(diskA, predicates, root));
  EXPECT_EQ(root.get(), this->root.get());
  EXPECT_EQ(2u, diskA->GetAssociation(ASSOCIATION_SHELF_DISK)->Size());
  EXPECT_EQ(1u, diskB->GetAssociation(ASSOCIATION_SHELF_DISK)->Size());
}

TEST_F(FinderTest, ReenumerationRebuildsAssociations) {
  shelf1->SetAttribute(Core::Attribute("ATTR_NAME_LABEL", "A"));
  // Runs the engine from inside a reenumeration, with each visited shelf as the source.
  class Op : public LinkLabelled, public VisitorShelf {
   public:
    Core::OperationReturn visit(Shelf& shelf) override {
      ByLabel both(3);
      Associate(shelf.GetSelf(), both, Common::shared_ptr<Core::Device>());
      return Core::OperationReturn();
    }
    using Core::VisitorDevice::visit;
  };
  DeviceOperationRegistry<Shelf>::sm_operations.push_back(
      Common::shared_ptr<Core::DeviceOperation>(new Op()));
  class NoStale : public Core::Device::ReenumeratePredicate {
   public:
    // Nothing in this test discovers shelves, so marking them stale would lose the tree.
    bool ShouldMarkChildrenStale(Common::shared_ptr<Core::Device>) override {
      return false;
    }
  } predicate;
  box->Reenumerate(predicate);
  // The second run must leave one entry on each side, not two.
  box->Reenumerate(predicate);
  EXPECT_EQ(1u, shelf1->GetAssociation(ASSOCIATION_SHELF_DISK)->Size());
  EXPECT_EQ(1u, diskA->GetAssociation(ASSOCIATION_SHELF_DISK)->Size());
  // SH:2 was visited as well, but without a label it matches no disk, and no empty association is
  // left behind.
  EXPECT_FALSE(shelf2->HasAssociation(ASSOCIATION_SHELF_DISK));
  // The association operation runs during the reenumeration and is not offered on the shelf
  // afterwards.
  EXPECT_FALSE(shelf1->HasOperation("ASSOCIATE_LABELLED"));
}

}  // namespace
