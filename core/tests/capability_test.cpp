/*
 * Exercises the tree of capability nodes and the finder that searches it. Small helpers build
 * parameter nodes and value nodes, which the tests join with AddChild, duplicate with CopyTree and
 * query through CapabilityFinder. The finder appends its matches to a list the caller owns, and
 * Values turns such a list into attribute texts in list order. Nodes are held by shared pointer,
 * so several checks compare raw addresses to tell the very same node from another one with equal
 * text.
 */
#include "core/capability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/attributes/nimbmod_capability.h"
#include "core/capability_finder.h"

namespace {

namespace Cap = Interface::NIMBMod::Capability;
using Core::Attribute;
using Core::Capability;
using Core::CapabilityClass;
using Core::CapabilityFinder;
using Core::CapabilityInstance;
typedef Common::shared_ptr<Capability> Node;

// The name given here becomes the key under which values added to the node keep their text: a
// value added to Class("RAID") answers to "RAID".
Node Class(const char* attributeName,
           const char* action = Cap::ATTR_VALUE_ACTION_ABSOLUTE) {
  return Node(new CapabilityClass(attributeName,
                                  Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
                                  Cap::ATTR_VALUE_CARDINALITY_SINGLE, action,
                                  Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED));
}

// Until it joins a parameter the value sits under ATTR_NAME_CAPABILITY_INSTANCE. A current flag
// left false adds no attribute at all, so tests can ask for its presence.
Node Instance(const char* value, bool isDefault = false,
              bool isCurrent = false) {
  return Node(new CapabilityInstance(value, isDefault, isCurrent));
}

// The labels of the nodes, as a reader of the tree would print them.
std::vector<std::string> Values(const CapabilityFinder::Result& nodes,
                                const char* attribute) {
  std::vector<std::string> out;
  for (CapabilityFinder::Result::const_iterator it = nodes.begin();
       it != nodes.end(); ++it) {
    // A node that lacks the attribute yields an empty string, so it still takes a place in the
    // list as "".
    out.push_back((*it)->GetValueFor(attribute));
  }
  return out;
}

// A parameter "RAID" with values 0, 1 (default) and 5 (current), and a
// parameter "SIZE" with "max" (default) under which a parameter "UNIT"
// with "GB" (default) applies.
Node SampleTree() {
  Node root(new Capability());
  Node raid = Class("RAID");
  raid->AddChild(Instance("0"));
  raid->AddChild(Instance("1", true, false));
  raid->AddChild(Instance("5", false, true));
  // RAID has to stay the first child, because later tests fetch it with *root->Begin().
  root->AddChild(raid);
  Node size = Class("SIZE");
  Node max = Instance("max", true, false);
  Node unit = Class("UNIT");
  unit->AddChild(Instance("GB", true, false));
  // A value node can itself carry parameters, which is what produces the five-level path
  // ROOT|SIZE|max|UNIT|GB.
  max->AddChild(unit);
  size->AddChild(max);
  root->AddChild(size);
  return root;
}

TEST(CapabilityTest, NodesAndTheirKinds) {
  Capability root;
  EXPECT_EQ(root.GetType(), Cap::ATTR_NAME_CAPABILITY);
  EXPECT_TRUE(root.Begin() == root.End());
  // Called on the node, Begin and End walk its children; through this reference to the base they
  // walk its attributes. The type of the reference selects the pair.
  const Core::AttributeSource& rootAttributes = root;
  EXPECT_TRUE(rootAttributes.Begin() == rootAttributes.End());

  Node parameter = Class("RAID");
  EXPECT_EQ(parameter->GetType(), Cap::ATTR_NAME_CAPABILITY_CLASS);
  EXPECT_EQ(parameter->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME), "RAID");
  EXPECT_EQ(parameter->GetValueFor(Cap::ATTR_NAME_ACTION),
            Cap::ATTR_VALUE_ACTION_ABSOLUTE);
  EXPECT_EQ(parameter->GetValueFor(Cap::ATTR_NAME_INSTANCE_RANGE),
            Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED);

  Node value = Instance("5", true, false);
  EXPECT_EQ(value->GetType(), Cap::ATTR_NAME_CAPABILITY_INSTANCE);
  EXPECT_EQ(value->GetValueFor(Cap::ATTR_NAME_CAPABILITY_INSTANCE), "5");
  EXPECT_EQ(value->GetValueFor(Cap::ATTR_NAME_DEFAULT_VALUE),
            Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE);
  EXPECT_FALSE(value->HasAttribute(Cap::ATTR_NAME_CURRENT_VALUE));
}

// The twin is found by the value's text: a number and its digits are
// twins, and an empty value is the twin of an instance that has none.
TEST(CapabilityTest, AnInstancesTwinIsFoundByItsTextWhateverItsValueHolds) {
  Node sizes = Class("STRIP");
  // This value is held as a number, not as text, and is later matched against the string "16".
  Node sixteen(new CapabilityInstance(Core::AttributeValue::Of<unsigned int>(16), false, false));
  sizes->AddChild(sixteen);
  sizes->AddChild(Instance("32"));
  Node bare(new Capability());  // appended as it is: no STRIP of its own
  sizes->AddChild(bare);
  // Its text equals that of the numeric 16 at the front, so that node is dropped and this one goes
  // to the end: 16, 32, bare becomes 32, bare, 16.
  Node digits = Instance("16", true, false);
  sizes->AddChild(digits);
  CapabilityFinder::Result all;
  CapabilityFinder(sizes).FindChildren(all);
  EXPECT_EQ(Values(all, "STRIP"), (std::vector<std::string>{"32", "", "16"}));
  // The text alone could not tell the two nodes of value 16 apart; the address shows that the
  // newer one stayed.
  EXPECT_EQ((--all.end())->get(), digits.get());

  // The bare node reads as "" under STRIP, so this empty value counts as its twin and replaces it,
  // leaving 32, 16 and "".
  Node empty = Instance("");
  sizes->AddChild(empty);
  CapabilityFinder::Result now;
  CapabilityFinder(sizes).FindChildren(now);
  EXPECT_EQ(Values(now, "STRIP"), (std::vector<std::string>{"32", "16", ""}));
  EXPECT_EQ((--now.end())->get(), empty.get());
}

TEST(CapabilityTest, AnInstanceJoiningItsClassIsRekeyedAndReplacesItsTwin) {
  Node raid = Class("RAID");
  Node five = Instance("5", false, true);
  raid->AddChild(Instance("1"));
  raid->AddChild(five);
  // Joining moves the text from the general instance name to the parameter's own name; the current
  // flag is kept.
  EXPECT_EQ(five->GetValueFor("RAID"), "5");
  EXPECT_FALSE(five->HasAttribute(Cap::ATTR_NAME_CAPABILITY_INSTANCE));
  EXPECT_TRUE(five->HasAttribute(Cap::ATTR_NAME_CURRENT_VALUE));

  // A twin is not updated in place: the old "1" goes and the new one is appended, so the order 1,
  // 5 turns into 5, 1.
  Node again = Instance("1", true, false);
  raid->AddChild(again);
  CapabilityFinder::Result all;
  CapabilityFinder(raid).FindChildren(all);
  EXPECT_EQ(Values(all, "RAID"), (std::vector<std::string>{"5", "1"}));
  EXPECT_EQ((--all.end())->get(), again.get());

  // Anywhere else a node is appended as it is.
  Node root(new Capability());
  Node loose = Instance("7");
  root->AddChild(loose);
  EXPECT_EQ(loose->GetValueFor(Cap::ATTR_NAME_CAPABILITY_INSTANCE), "7");

  // Adding looks for a twin by text, but removing does not: a node that merely reads the same
  // leaves both children where they are.
  raid->RemoveChild(Instance("5"));  // a different node of the same text
  // FindChildren appends to what is there, so a reused list has to be emptied first or the old
  // matches would be counted again.
  all.clear();
  CapabilityFinder(raid).FindChildren(all);
  EXPECT_EQ(all.size(), 2u);
  raid->RemoveChild(five);
  all.clear();
  CapabilityFinder(raid).FindChildren(all);
  EXPECT_EQ(Values(all, "RAID"), std::vector<std::string>{"1"});
}

TEST(CapabilityTest, CopyTreeMakesNewNodesOfTheSameKinds) {
  Node source = SampleTree();
  Node copy = source->CopyTree();
  ASSERT_NE(copy.get(), source.get());
  EXPECT_EQ(copy->GetType(), Cap::ATTR_NAME_CAPABILITY);

  Node copiedRaid = *copy->Begin();
  Node sourceRaid = *source->Begin();
  EXPECT_NE(copiedRaid.get(), sourceRaid.get());
  EXPECT_EQ(copiedRaid->GetType(), Cap::ATTR_NAME_CAPABILITY_CLASS);
  // The copy reports the type name of a parameter without being a CapabilityClass object, so code
  // that handles copied trees must ask GetType and not rely on a cast.
  EXPECT_EQ(dynamic_cast<CapabilityClass*>(copiedRaid.get()), nullptr);
  copiedRaid->SetAttribute(Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, "CHANGED"));
  EXPECT_EQ(sourceRaid->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME), "RAID");

  CapabilityFinder::Result values;
  // The copied values still answer to "RAID", the key they got when they first joined, although
  // the copied parameter is now named CHANGED.
  CapabilityFinder(copiedRaid).FindChildren(values);
  EXPECT_EQ(Values(values, "RAID"), (std::vector<std::string>{"0", "1", "5"}));

  // The plain copy constructor shares the children instead.
  Capability shallow(*sourceRaid);
  // Equal addresses mean one child under two parents: a change made through either is seen through
  // both.
  EXPECT_EQ(shallow.Begin()->get(), sourceRaid->Begin()->get());
}

TEST(CapabilityFinderTest, MatchingAndFirstMatch) {
  Node root = SampleTree();
  Node raid = *root->Begin();

  // Without criteria each child matches, so all three values come back and FindFirst gives the one
  // added first, "0".
  CapabilityFinder any(raid);
  CapabilityFinder::Result all;
  any.FindChildren(all);
  EXPECT_EQ(all.size(), 3u);
  EXPECT_EQ(any.FindFirst()->GetValueFor("RAID"), "0");
  // A node without children gives an empty pointer, which callers have to test before using the
  // result.
  EXPECT_FALSE(CapabilityFinder(Instance("x")).FindFirst());

  CapabilityFinder defaults(raid);
  defaults.AddCriterion(Attribute(Cap::ATTR_NAME_DEFAULT_VALUE,
                                  Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE));
  EXPECT_EQ(defaults.FindFirst()->GetValueFor("RAID"), "1");

  // A criterion on an attribute the node lacks never matches, even for "".
  CapabilityFinder missing(raid);
  missing.AddCriterion(Attribute("NOT_THERE", ""));
  EXPECT_FALSE(missing.FindFirst());

  // A name given again takes the new text.
  CapabilityFinder value(raid);
  value.AddCriterion(Attribute("RAID", "0"));
  value.AddCriterion(Attribute("RAID", "5"));
  // Had both texts been kept as criteria, nothing could match, since no value is "0" and "5" at
  // once.
  EXPECT_EQ(value.FindFirst()->GetValueFor("RAID"), "5");

  CapabilityFinder::Result kept;
  kept.push_back(raid);
  // The list already holds raid and the single match "5" is added behind it, which makes two.
  value.FindChildren(kept);
  EXPECT_EQ(kept.size(), 2u);  // appended, never cleared
}

TEST(CapabilityFinderTest, DescendantsStopOneLevelBelowANonMatch) {
  Node root(new Capability());
  Node a = Class("A");
  a->AddChild(Instance("a1"));
  a->AddChild(Instance("a2"));
  Node b = Class("B");
  b->AddChild(Instance("b1"));
  root->AddChild(a);
  root->AddChild(b);

  CapabilityFinder onlyB(root);
  onlyB.AddCriterion(Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, "B"));
  CapabilityFinder::Result found;
  // A does not match, so its children a1 and a2 are taken in its place without being tested
  // against the name themselves. B matches and is taken alone, without b1. That gives a1, a2, B.
  onlyB.FindDescendants(found);
  ASSERT_EQ(found.size(), 3u);
  CapabilityFinder::Result::iterator it = found.begin();
  EXPECT_EQ((*it++)->GetValueFor("A"), "a1");
  EXPECT_EQ((*it++)->GetValueFor("A"), "a2");
  EXPECT_EQ(it->get(), b.get());
}

TEST(CapabilityFinderTest, PathsNameEveryLevel) {
  Node root = SampleTree();
  // One search of the sample tree and the paths it should give. A parameter adds its name to a
  // path and a value adds its text, joined by bars from ROOT down. GB is a default value too, but
  // it lies below max, which has already matched, so the search for defaults gives two paths and
  // not three.
  struct Case {
    const char* attribute;
    const char* text;
    std::vector<std::string> paths;
  } cases[] = {
      {"RAID", "5", {"ROOT|RAID|5"}},
      {"UNIT", "GB", {"ROOT|SIZE|max|UNIT|GB"}},
      {Cap::ATTR_NAME_DEFAULT_VALUE,
       Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE,
       {"ROOT|RAID|1", "ROOT|SIZE|max"}},  // no descent below a match
      {"RAID", "9", {}},
  };
  for (const Case& c : cases) {
    CapabilityFinder finder(root);
    finder.AddCriterion(Attribute(c.attribute, c.text));
    CapabilityFinder::Result nodes;
    CapabilityFinder::Paths paths;
    // Unlike FindDescendants, this search goes on through several levels that do not match: GB is
    // reached by way of SIZE, max and UNIT. Each node found has one path.
    finder.FindDescendantPaths(nodes, paths);
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.end()), c.paths)
        << c.attribute << "=" << c.text;
    EXPECT_EQ(nodes.size(), c.paths.size());
  }
}

}  // namespace
