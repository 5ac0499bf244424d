#include "core/attribute_composite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Core::AttributeComposite;
using Core::AttributeValue;
typedef Common::shared_ptr<AttributeComposite> Node;

std::vector<std::string> ChildNames(AttributeComposite& node) {
  std::vector<std::string> names;
  for (AttributeComposite::Iterator it = node.Begin(); it != node.End(); ++it) {
    names.push_back((*it)->first);
  }
  return names;
}

// Counts its own destruction, to show which nodes a release takes along.
class CountedNode : public AttributeComposite {
 public:
  CountedNode(const std::string& name, int& destroyed)
      : AttributeComposite(name, AttributeValue("")), m_destroyed(destroyed) {}
  ~CountedNode() override { ++m_destroyed; }

 private:
  int& m_destroyed;
};

TEST(AttributeCompositeTest, NameValueAndNoChildren) {
  AttributeComposite empty;
  EXPECT_EQ(empty.first, "");
  EXPECT_EQ(empty.second.GetText(), "");
  EXPECT_TRUE(empty.Begin() == empty.End());
  EXPECT_EQ(static_cast<Common::Convertible&>(empty).toString(), "");

  AttributeComposite member("OFFSET", AttributeValue::Of<unsigned int>(16));
  EXPECT_EQ(member.second.GetText(), "16");

  AttributeComposite nothing(
      "NOTHING",
      AttributeValue(static_cast<Common::Any::ValueInterface*>(nullptr)));
  EXPECT_FALSE(nothing.second.HoldsValue());
  AttributeComposite fromRecord(Core::Attribute("SIZE", "4"));
  EXPECT_EQ(fromRecord.first, "SIZE");
  EXPECT_EQ(fromRecord.second.GetText(), "4");
}

TEST(AttributeCompositeTest, ChildrenKeepInsertionOrderAndRemoveFirstOnly) {
  AttributeComposite parent("STRUCT", AttributeValue(""));
  Node a(new AttributeComposite("A", AttributeValue("1")));
  Node b(new AttributeComposite("B", AttributeValue("2")));
  parent.AddChild(a);
  parent.AddChild(b);
  parent.AddChild(a);
  EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"A", "B", "A"}));

  AttributeComposite::Iterator next = parent.RemoveChild(a);
  EXPECT_EQ(next->get(), b.get());
  EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"B", "A"}));

  Node stranger(new AttributeComposite("A", AttributeValue("1")));
  EXPECT_TRUE(parent.RemoveChild(stranger) == parent.End());
  EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"B", "A"}));
}

TEST(AttributeCompositeTest, CopiesShareChildrenButNotNameOrValue) {
  AttributeComposite source("LOG", AttributeValue("v1"));
  Node entry(new AttributeComposite("ENTRY", AttributeValue("")));
  source.AddChild(entry);

  AttributeComposite copy(source);
  copy.first = "COPY";
  copy.second = AttributeValue("v2");
  (*copy.Begin())
      ->AddChild(Node(new AttributeComposite("FIELD", AttributeValue("x"))));
  EXPECT_EQ(source.first, "LOG");
  EXPECT_EQ(source.second.GetText(), "v1");
  EXPECT_EQ(ChildNames(*entry), std::vector<std::string>{"FIELD"});

  AttributeComposite assigned;
  assigned.AddChild(Node(new AttributeComposite("OLD", AttributeValue(""))));
  assigned = source;
  EXPECT_EQ(assigned.first, "LOG");
  EXPECT_EQ(ChildNames(assigned), std::vector<std::string>{"ENTRY"});
  assigned = assigned;
  EXPECT_EQ(ChildNames(assigned), std::vector<std::string>{"ENTRY"});
}

TEST(AttributeCompositeTest, ReleasingTheRootFreesAllButSharedNodes) {
  int destroyed = 0;
  Node kept(new CountedNode("KEPT", destroyed));
  {
    Node root(new CountedNode("ROOT", destroyed));
    Node middle(new CountedNode("MIDDLE", destroyed));
    middle->AddChild(kept);
    middle->AddChild(Node(new CountedNode("LEAF", destroyed)));
    root->AddChild(middle);
  }
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(kept->first, "KEPT");
}

}  // namespace
