// The report property tree: attributes in name order, ownership of
// children, the process-wide root, and the links from a child to the
// pointers that own it and its parent.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "report/tests/sample/sample_report_tree.h"
#include "report/tree/property_composite.h"
#include "report/tree/report_texts.h"
#include "report/writers/html_report_writer.h"
#include "report/writers/text_report_writer.h"

namespace {

using qmvlk_report_test::Add;
using VLKSDL_PRIVATE::Property;
using VLKSDL_PRIVATE::PropertyComposite;
using VLKSDL_PRIVATE::PropertyFactory;
using VLKSDL_PRIVATE::PropertyPtr;

std::vector<std::string> Names(const PropertyPtr& property) {
  std::vector<std::string> names;
  for (const Property::AttributeMap::value_type& attribute : property->Attributes()) names.push_back(attribute.first);
  return names;
}

// Byte order puts upper case before lower case, and a name before a longer one that begins with
// it: B, a, ab. The order of setting differs from the sorted one in each case, so it cannot pass
// for it.
TEST(PropertyTreeTest, AttributesIterateInByteOrderOfTheirNames) {
  struct Case {
    std::vector<std::string> set;
    std::vector<std::string> iterated;
  };
  const Case cases[] = {
      {{"marketingName", "id", "deviceType"}, {"deviceType", "id", "marketingName"}},
      {{"value", "metaValue", "id", "type", "size"}, {"id", "metaValue", "size", "type", "value"}},
      {{"ab", "a", "B"}, {"B", "a", "ab"}},
      // More than a property holds in itself.
      {{"h", "g", "f", "e", "d", "c", "b", "a", "i"}, {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
  };
  // More than a byte counts: every one is held, in order.
  Case many;
  // Adding 1000 gives every number four digits, so byte order and number order agree; without it
  // attribute10 would come before attribute9. Setting from the highest down makes each new name
  // the first in order.
  for (int i = 299; i >= 0; --i) many.set.push_back("attribute" + std::to_string(1000 + i));
  for (int i = 0; i < 300; ++i) many.iterated.push_back("attribute" + std::to_string(1000 + i));
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back(many);
  for (const Case& c : all) {
    PropertyPtr property = PropertyFactory::Create("Device");
    for (const std::string& name : c.set) property->SetAttribute(name, "x");
    EXPECT_EQ(Names(property), c.iterated);
  }
}

// GetAttribute gives the empty text both for a name that was not set and for one set to nothing;
// the iteration tells them apart, as value is still listed there. Names are matched by case, so ID
// does not find id.
TEST(PropertyTreeTest, AbsentAndEmptyAttributesReadEmptyAndSettingAgainReplaces) {
  PropertyPtr property = PropertyFactory::Create("MetaProperty");
  property->SetAttribute("value", "");
  property->SetAttribute("id", "Cache");
  property->SetAttribute("id", "Cache Size");
  EXPECT_EQ(property->GetAttribute("missing"), "");
  EXPECT_EQ(property->GetAttribute("value"), "");
  EXPECT_EQ(property->GetAttribute("id"), "Cache Size");
  EXPECT_EQ(property->GetAttribute("ID"), "");
  EXPECT_EQ(Names(property), (std::vector<std::string>{"id", "value"}));
}

TEST(PropertyTreeTest, ValuesStayWithEveryHolderAndGoWithTheLast) {
  // The store of values is shared by the whole process and may still hold texts from earlier
  // tests, so the counts below are taken relative to this one.
  const std::size_t before = VLKSDL_PRIVATE::ReportTexts::LiveValueCount();
  {
    PropertyPtr a = PropertyFactory::Create("MetaProperty");
    PropertyPtr b = PropertyFactory::Create("MetaProperty");
    for (const char* name : {"id", "size", "type", "value", "metaValue", "status", "offset", "variation"}) {
      a->SetAttribute(name, std::string("shared ") + name);
      b->SetAttribute(name, std::string("shared ") + name);
    }
    // Old and new value are one text here, so the exchange must leave the number of holds even.
    // One hold too few would let the text go with a, while b still reads it further down.
    a->SetAttribute("id", a->GetAttribute("id"));  // set to its own value
    b->SetAttribute("value", "only b");
    b->SetAttribute("value", "only b, again");
    // Eight texts are shared by both properties. Replacing value in b adds one, and its first
    // replacement goes as soon as the second takes its place: 8 + 1 = 9. The text "shared value"
    // stays because a still holds it.
    EXPECT_EQ(VLKSDL_PRIVATE::ReportTexts::LiveValueCount(), before + 9);
    a = PropertyPtr();
    EXPECT_EQ(b->GetAttribute("id"), "shared id");
    EXPECT_EQ(b->GetAttribute("variation"), "shared variation");
    EXPECT_EQ(b->GetAttribute("value"), "only b, again");
  }
  EXPECT_EQ(VLKSDL_PRIVATE::ReportTexts::LiveValueCount(), before);
}

// InternValue takes a hold on a text and returns its number; ReleaseValues gives holds back, and
// the text goes with its last one. LiveValueCount counts texts, not holds. A number stays good as
// long as a hold on it lasts, whatever happens to other texts.
TEST(PropertyTreeTest, HeldValuesKeepTheirNumbersWhileOthersComeAndGo) {
  using VLKSDL_PRIVATE::ReportTexts;
  constexpr int kValues = 3000;  // enough for the store to grow its index several times
  const std::size_t before = ReportTexts::LiveValueCount();
  const auto Text = [](int i) { return "held value " + std::to_string(i); };
  std::vector<ReportTexts::ValueId> ids;
  for (int i = 0; i < kValues; ++i) ids.push_back(ReportTexts::InternValue(Text(i)));
  // Two of every three go, last first: the ones left must still be found.
  for (int i = kValues - 1; i >= 0; --i) {
    // Drops 1, 2, 4, 5 and so on, 2000 of the 3000 texts, and leaves the 1000 multiples of three.
    if (i % 3 != 0) ReportTexts::ReleaseValues(&ids[i], 1);
  }
  EXPECT_EQ(ReportTexts::LiveValueCount(), before + kValues / 3);
  for (int i = 0; i < kValues; i += 3) {
    const ReportTexts::ValueId again = ReportTexts::InternValue(Text(i));
    // Interning a held text returns the number it has but also takes another hold, which the
    // release below gives back; the hold from the first loop remains until the end of the test.
    EXPECT_EQ(again, ids[i]) << Text(i);
    EXPECT_EQ(ReportTexts::Value(again), Text(i));
    ReportTexts::ReleaseValues(&again, 1);
  }
  EXPECT_EQ(ReportTexts::LiveValueCount(), before + kValues / 3);
  // A text that went is held anew, once however often it is interned.
  const ReportTexts::ValueId back = ReportTexts::InternValue(Text(1));
  EXPECT_EQ(ReportTexts::InternValue(Text(1)), back);
  EXPECT_EQ(ReportTexts::Value(back), Text(1));
  EXPECT_EQ(ReportTexts::LiveValueCount(), before + kValues / 3 + 1);
  // The two calls of InternValue took two holds on one text, so its number is given back twice;
  // one release would leave the last count too high by one.
  const ReportTexts::ValueId twice[] = {back, back};
  ReportTexts::ReleaseValues(twice, 2);
  for (int i = 0; i < kValues; i += 3) ReportTexts::ReleaseValues(&ids[i], 1);
  EXPECT_EQ(ReportTexts::LiveValueCount(), before);
}

// These constants are fixed numbers, and interning the name must give the same one, or a value set
// by its name would not be found by its number.
TEST(PropertyTreeTest, TheWritersNamesReadByNumberAsByText) {
  using VLKSDL_PRIVATE::ReportTexts;
  struct Case {
    ReportTexts::NameId number;
    const char* name;
  };
  const Case cases[] = {{ReportTexts::kNameId, "id"},
                        {ReportTexts::kNameValue, "value"},
                        {ReportTexts::kNameMetaValue, "metaValue"},
                        {ReportTexts::kNameMarketingName, "marketingName"},
                        {ReportTexts::kNameVariation, "variation"},
                        {ReportTexts::kNameSeverity, "severity"},
                        {ReportTexts::kNameMessage, "message"},
                        {ReportTexts::kNameDeviceType, "deviceType"}};
  PropertyPtr property = PropertyFactory::Create("Device");
  property->SetAttribute("size", "not looked up");
  for (const Case& c : cases) property->SetAttribute(c.name, std::string("of ") + c.name);
  for (const Case& c : cases) {
    EXPECT_EQ(property->AttributeText(c.number), std::string("of ") + c.name) << c.name;
    EXPECT_EQ(ReportTexts::InternName(c.name), c.number) << c.name;
  }
  const PropertyPtr bare = PropertyFactory::Create("Device");
  EXPECT_EQ(bare->AttributeText(ReportTexts::kNameId), "");
}

TEST(PropertyTreeTest, NamesInternedOnSeveralThreadsAtOnceGetOneNumberEach) {
  using VLKSDL_PRIVATE::ReportTexts;
  constexpr int kThreads = 6;
  constexpr int kNames = 401;  // a prime: every stride below visits each name once
  std::vector<std::string> names;
  for (int i = 0; i < kNames; ++i) names.push_back("concurrentName" + std::to_string(i));
  // Sized in full before the threads start. Each thread writes to its own row and just reads the
  // names, so the test needs no lock of its own and InternName is where the threads meet.
  std::vector<std::vector<ReportTexts::NameId>> numbers(kThreads, std::vector<ReportTexts::NameId>(kNames));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread goes through the names in an order of its own, so
      // that first uses meet on the way.
      for (int k = 0; k < kNames; ++k) {
        // Thread t starts at name 37 * t and steps by 2 * t + 1. Thread 1 goes 37, 40, 43 up to
        // 400 and then wraps to 2, while thread 0 goes straight from 0 to 400.
        const int i = (k * (2 * t + 1) + 37 * t) % kNames;
        numbers[t][i] = ReportTexts::InternName(names[i]);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // One flag for each number from 0 to 65535. Agreement between the threads would not reveal two
  // names that share a number; a flag found already set does.
  std::vector<bool> taken(1u << 16, false);
  for (int i = 0; i < kNames; ++i) {
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(numbers[t][i], numbers[0][i]) << names[i];
    EXPECT_FALSE(taken[numbers[0][i]]) << names[i];
    taken[numbers[0][i]] = true;
    EXPECT_EQ(ReportTexts::Name(numbers[0][i]), names[i]);
  }
}

// The name does not look up an older root: asking twice for YRNReport gives two trees. The factory
// keeps the newer one, so after the second call this test alone holds the first.
TEST(PropertyTreeTest, GetRootWithANameStartsANewTreeAndTheEmptyNameReturnsIt) {
  const PropertyPtr first = PropertyFactory::GetRoot("YRNReport");
  const PropertyPtr second = PropertyFactory::GetRoot("YRNReport");
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(PropertyFactory::GetRoot("").get(), second.get());
  EXPECT_EQ(second->GetName(), "YRNReport");
  EXPECT_EQ(first.use_count(), 1u);  // released by the factory
}

TEST(PropertyTreeTest, GetRootWithTheEmptyNameBeforeAnyReportMakesAnEmptyNamedRoot) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no root yet
  // The statement runs in the child process and reports through its exit code, 0 when both checks
  // hold. CurrentRoot has to be asked first, since GetRoot with the empty name makes the root it
  // would then find.
  EXPECT_EXIT(
      {
        const bool none = !PropertyFactory::CurrentRoot();
        const PropertyPtr root = PropertyFactory::GetRoot("");
        const bool made = root && root->GetName().empty() && PropertyFactory::GetRoot("").get() == root.get();
        std::exit(none && made ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(PropertyTreeTest, ChildrenKeepTheirOrderAndTheSameChildMayBeListedTwice) {
  PropertyPtr parent = PropertyFactory::Create("Device");
  EXPECT_TRUE(parent->ChildrenBegin() == parent->ChildrenEnd());  // never touched: no children
  PropertyPtr a = PropertyFactory::Create("A");
  PropertyPtr b = PropertyFactory::Create("B");
  EXPECT_TRUE(parent->AddChild(a));
  EXPECT_TRUE(parent->AddChild(b));
  EXPECT_TRUE(parent->AddChild(a));
  std::vector<std::string> names;
  for (Property::ChildIterator it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it) {
    names.push_back((*it)->GetName());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_EQ(a.use_count(), 3u);
}

// A property that holds no children, as a plain property does.
class Leaf : public Property {
 public:
  Leaf() : Property("Leaf") {}
  void Write(Common::OutputStream&, int32_t, bool, uint32_t) override {}
};

// A composite that accepts a child without listing it.
class Forgetful : public PropertyComposite {
 public:
  Forgetful() : PropertyComposite("Forgetful") {}
  // AddChild goes by this answer: on true it sets the child's parent, whether or not the child was
  // listed. The result is a child that has a parent but no owning pointer there.
  bool DoAddChild(const PropertyPtr&) override { return true; }
};

// The refusal must leave the child as it was: a parent link would point to a property that does
// not own it.
TEST(PropertyTreeTest, APlainPropertyTakesNoChildren) {
  PropertyPtr leaf(new Leaf);
  PropertyPtr child = PropertyFactory::Create("Child");
  EXPECT_FALSE(leaf->AddChild(child));
  EXPECT_FALSE(child->HasParent());
  EXPECT_TRUE(leaf->ChildrenBegin() == leaf->ChildrenEnd());
}

TEST(PropertyTreeTest, SelfAndParentAreTheOwningPointers) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  const PropertyPtr device = Add(root, "Device", {{"id", "1"}});
  const PropertyPtr section = Add(device, "MetaStructure", {{"id", "S"}});
  EXPECT_EQ(root->GetSelf().get(), root.get());
  EXPECT_EQ(root->GetSelf().use_count(), root.use_count() + 1);  // shares the root's count
  EXPECT_FALSE(root->HasParent());
  EXPECT_FALSE(root->GetParent());
  EXPECT_EQ(section->GetSelf().get(), section.get());
  EXPECT_EQ(section->GetParent().get(), device.get());
  EXPECT_EQ(device->GetParent().get(), root.get());

  PropertyPtr forgetful(new Forgetful);
  PropertyPtr unlisted = PropertyFactory::Create("Child");
  EXPECT_TRUE(forgetful->AddChild(unlisted));
  EXPECT_TRUE(unlisted->HasParent());
  EXPECT_FALSE(unlisted->GetSelf());  // the parent does not list it

  // A property without a parent answers with the current report root,
  // whether it is the root or not; so does GetParent of a child of a
  // composite not yet in the tree.
  const PropertyPtr loose = PropertyFactory::Create("Device");
  EXPECT_EQ(loose->GetSelf().get(), root.get());
  const PropertyPtr looseChild = Add(loose, "MetaStructure", {{"id", "S"}});
  EXPECT_TRUE(looseChild->HasParent());
  // The child's HasParent is true because of loose, yet GetParent gives what loose answers for
  // itself, and that is the current root. While a composite stands outside the tree, the result of
  // GetParent is therefore not the property that lists the child.
  EXPECT_EQ(looseChild->GetParent().get(), root.get());
  EXPECT_EQ(looseChild->GetSelf().get(), looseChild.get());
  const PropertyPtr next = PropertyFactory::GetRoot("TelvarSSDWearGaugeReport");
  EXPECT_EQ(loose->GetSelf().get(), next.get());  // the root of the moment
}

TEST(PropertyTreeTest, AnEmptyChildPointerIsListedWithoutAParentToSet) {
  PropertyPtr parent = PropertyFactory::Create("Device");
  EXPECT_TRUE(parent->AddChild(PropertyPtr()));
  // Ends the test if the list is empty, since the next line reads its first place. A walk over
  // children can meet an empty pointer, as AddChild does not refuse one.
  ASSERT_EQ(parent->ChildrenEnd() - parent->ChildrenBegin(), 1);
  EXPECT_FALSE(*parent->ChildrenBegin());
}

TEST(PropertyTreeTest, AChildThatOutlivesItsParentLosesTheLinkAndRendersClean) {
  PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  PropertyPtr device = Add(root, "Device", {{"id", "D"}, {"marketingName", "Corvex RX-1"}});
  PropertyPtr section = Add(device, "MetaStructure", {{"id", "S"}});
  Add(section, "MetaProperty", {{"id", "Cache Size"}, {"value", "512"}});
  PropertyPtr errors = Add(device, "Errors", {});
  Add(errors, "Message", {{"id", "D"}, {"marketingName", "Corvex RX-1"}, {"severity", "Info"}, {"message", "m"}});
  // Two holders must let go before the old root is destroyed: this pointer and the factory's,
  // which the next named GetRoot replaces. A child's link does not keep its parent alive; it is
  // cleared when the parent goes.
  root = PropertyPtr();
  PropertyFactory::GetRoot("Next");  // the old root goes; the device stays, held here
  EXPECT_FALSE(device->HasParent());
  EXPECT_FALSE(device->GetParent());
  EXPECT_TRUE(section->HasParent());

  Common::OutputStreamToBuffer text;
  VLKSDL_PRIVATE::WriteYRNTextProperty(text, device, 0);
  EXPECT_NE(text.getBuffer().find("\r\nCorvex RX-1 : S\r\n"), std::string::npos);
  Common::OutputStreamToBuffer html;
  VLKSDL_PRIVATE::WriteHtmlProperty(html, device);
  EXPECT_NE(html.getBuffer().find("<caption><a style"), std::string::npos);  // the top link

  // section and errors are still held here, but neither keeps the device alive. Without a parent
  // the title is just the section's id, S, where it was "Corvex RX-1 : S" before.
  device = PropertyPtr();  // now the section's parent goes too
  EXPECT_FALSE(section->HasParent());
  EXPECT_FALSE(section->GetParent());
  Common::OutputStreamToBuffer again;
  VLKSDL_PRIVATE::WriteYRNTextProperty(again, section, 0);
  VLKSDL_PRIVATE::WriteHtmlProperty(again, section);
  EXPECT_NE(again.getBuffer().find("\r\nS\r\n"), std::string::npos);
}

// Equal ids count as ordered, so true means "not after" and not "strictly before"; a caller that
// needs a strict order has to allow for that. Z is 0x5A and comes before a, 0x61, and AB comes
// after its own beginning A.
TEST(PropertyTreeTest, PropertyIdOrderComparesIdsByBytes) {
  struct Case {
    const char* a;
    const char* b;
    bool ordered;
  };
  const Case cases[] = {{"A", "B", true}, {"B", "A", false}, {"A", "A", true},
                        {"AB", "A", false}, {"A", "AB", true}, {"Z", "a", true}};
  for (const Case& c : cases) {
    const PropertyPtr a = Add(PropertyFactory::Create("X"), "Device", {{"id", c.a}});
    const PropertyPtr b = Add(PropertyFactory::Create("X"), "Device", {{"id", c.b}});
    EXPECT_EQ(VLKSDL_PRIVATE::PropertyIdOrder(&a, &b), c.ordered) << c.a << " " << c.b;
  }
}

}  // namespace
