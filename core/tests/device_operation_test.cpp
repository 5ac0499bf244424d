/*
 * Tests how an operation keeps its arguments and completes them against the capability tree, which
 * describes the parameters a device allows. TreeOperation returns whatever tree a test hands it;
 * ValidateArguments compares the arguments with that tree, adds defaults and reports the outcome
 * as a number. ArgumentText turns the argument list into one line, so a test can check tags,
 * values and order together. The remaining tests cover an operation's defaults, its use as an
 * undoable command and the context it carries.
 */
#include "core/device_operation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/operation_context.h"
#include "core/tests/test_schema.h"
#include "core/undoable_command.h"

namespace {

namespace Cap = Interface::NIMBMod::Capability;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Core::DeviceOperation;
using TestSchema::Arg;
typedef Common::shared_ptr<Core::Capability> Node;

// An operation whose parameters are whatever tree the test gives it.
class TreeOperation : public DeviceOperation {
 public:
  explicit TreeOperation(Node tree = Node())
      : DeviceOperation(kMaskDefault), m_tree(tree) {}
  std::string nameImpl() const override { return "OPERATION_WRITE_TREE"; }
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Node pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override {
    // An empty handle falls back to the base class, whose answer is a root node without children.
    // That is the "no parameters" case.
    return m_tree ? m_tree : DeviceOperation::pCapabilitiesImpl(device);
  }

 private:
  Node m_tree;
};

// The arguments as "tag:name=value" words, in list order.
std::string ArgumentText(DeviceOperation& op) {
  // The tag is printed as its number: 8 is ACTION_EXPLICIT and 4 is ACTION_RELATIVE_OTHER. A value
  // that holds nothing prints as empty text, as in "8:N=".
  std::string text;
  for (DeviceOperation::ArgumentIterator it = op.ArgumentsBegin();
       it != op.ArgumentsEnd(); ++it) {
    if (!text.empty()) text += ' ';
    text += std::to_string(it->first) + ":" + it->second.first + "=" +
            it->second.second.GetText();
  }
  return text;
}

Node Class(const char* name, const char* action) {
  return Node(
      new Core::CapabilityClass(name, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
                                Cap::ATTR_VALUE_CARDINALITY_SINGLE, action,
                                Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED));
}

Node Value(const char* text, bool isDefault = false) {
  return Node(new Core::CapabilityInstance(text, isDefault, false));
}

// Builds one parameter with its allowed values as children. A value may in turn have parameters
// below it, which matter only when that value is chosen.
Node Parameter(const char* name, const char* action,
               std::initializer_list<Node> values) {
  Node parameter = Class(name, action);
  for (const Node& v : values) parameter->AddChild(v);
  return parameter;
}

TEST(DeviceOperationTest, SetArgumentDropsOnlyExactDuplicates) {
  TreeOperation op;
  op.SetArgument(Arg("A", "1"));
  op.SetArgument(Arg("B", "2"));
  // Tag, name and value all equal the first argument, so the old entry is dropped and the new one
  // goes to the end.
  op.SetArgument(Arg("A", "1"));  // moves to the end
  EXPECT_EQ(ArgumentText(op), "8:B=2 8:A=1");

  op.SetArgument(Arg("A", "3"));  // other value
  op.SetArgument(
      Arg("A", "1", DeviceOperation::ACTION_RELATIVE_OTHER));  // other tag
  EXPECT_EQ(ArgumentText(op), "8:B=2 8:A=1 8:A=3 4:A=1");
  // Three arguments are named A by now; the first in list order answers.
  EXPECT_EQ(op.GetArgument("A"), "1");

  // Another holder type with the same text is another value.
  op.SetArgument(DeviceOperation::Argument(
      DeviceOperation::ACTION_EXPLICIT,
      Core::Attribute("B", Core::AttributeValue::Of<int>(2))));
  // The text "2" and the number 2 print alike, yet both stay in the list.
  EXPECT_EQ(ArgumentText(op), "8:B=2 8:A=1 8:A=3 4:A=1 8:B=2");

  op.ClearArguments();
  EXPECT_TRUE(op.ArgumentsBegin() == op.ArgumentsEnd());
}

TEST(DeviceOperationTest, ArgumentsHoldingNothing) {
  TreeOperation op;
  // The cast selects the constructor that takes a value pointer, which leaves the attribute named
  // but without a value.
  const DeviceOperation::Argument nothing(
      DeviceOperation::ACTION_EXPLICIT,
      Core::Attribute("N",
                      Core::AttributeValue(
                          static_cast<Common::Any::ValueInterface*>(nullptr))));
  op.SetArgument(nothing);
  op.SetArgument(nothing);  // equal to nothing, so never dropped
  EXPECT_EQ(ArgumentText(op), "8:N= 8:N=");
  EXPECT_TRUE(op.HasArgument("N"));
  EXPECT_EQ(op.GetArgument("N"), "");
  // Present without a value and missing altogether both read as empty text. Only HasArgument and
  // HasArgumentAndIs tell them apart, as the checks on M show.
  EXPECT_TRUE(op.HasArgumentAndIs("N", ""));
  EXPECT_FALSE(op.GetArgumentValue("N").HoldsValue());

  EXPECT_FALSE(op.HasArgument("M"));
  EXPECT_EQ(op.GetArgument("M"), "");
  EXPECT_FALSE(op.HasArgumentAndIs("M", ""));
  EXPECT_TRUE(op.GetArgumentValue("M") == "");
}

TEST(DeviceOperationTest, CompletionAgainstTheCapabilityTree) {
  const char* ABS = Cap::ATTR_VALUE_ACTION_ABSOLUTE;
  const char* BOTH = Cap::ATTR_VALUE_ACTION_BOTH;
  const char* REL = Cap::ATTR_VALUE_ACTION_RELATIVE;
  const char* NONE = Cap::ATTR_VALUE_ACTION_NONE;
  struct Case {
    const char* what;
    std::function<Node()> tree;
    std::string given;  // "name=value" words
    // What ValidateArguments returns: 0 when the arguments are complete, 1 when a required one is
    // missing, 2 when a given value is not allowed.
    int result;
    std::string arguments;
  } cases[] = {
      {"no parameters", [] { return Node(); }, "", 0, ""},
      {"required with a default",
       [&] {
         Node r(new Core::Capability());
         r->AddChild(Parameter("RAID", ABS, {Value("0"), Value("1", true)}));
         return r;
       },
       "", 0, "8:RAID=1"},
      {"required both ways with a default",
       [&] {
         Node r(new Core::Capability());
         r->AddChild(Parameter("RAID", BOTH, {Value("1", true)}));
         return r;
       },
       "", 0, "8:RAID=1"},
      {"required without a default",
       [&] {
         Node r(new Core::Capability());
         r->AddChild(Parameter("RAID", ABS, {Value("0"), Value("1")}));
         return r;
       },
       "", 1, ""},
      {"given and allowed",
       [&] {
         Node r(new Core::Capability());
         r->AddChild(Parameter("RAID", ABS, {Value("0"), Value("1", true)}));
         return r;
       },
       "RAID=0", 0, "8:RAID=0"},
      {"given but not allowed; the other classes still complete",
       [&] {
         // RAID=7 fails, but the walk goes on and SIZE still receives its default. The refused
         // argument stays in the list.
         Node r(new Core::Capability());
         r->AddChild(Parameter("RAID", ABS, {Value("0")}));
         r->AddChild(Parameter("SIZE", ABS, {Value("max", true)}));
         return r;
       },
       "RAID=7", 2, "8:RAID=7 8:SIZE=max"},
      {"invalid wins over missing",
       [&] {
         // RAID alone would give 2 and SIZE alone 1. The result is 2, whatever else is missing.
         Node r(new Core::Capability());
         r->AddChild(Parameter("RAID", ABS, {Value("0")}));
         r->AddChild(Parameter("SIZE", ABS, {Value("max")}));
         return r;
       },
       "RAID=7", 2, "8:RAID=7"},
      {"relative, not given",
       [&] {
         // A relative parameter that was not given gets an argument for every value: tag 4 for the
         // ordinary one and tag 1 for the default.
         Node r(new Core::Capability());
         r->AddChild(
             Parameter("CACHE", REL, {Value("on"), Value("off", true)}));
         return r;
       },
       "", 0, "4:CACHE=on 1:CACHE=off"},
      {"no action: the default's own parameters only",
       [&] {
         // SHOW itself never becomes an argument. Its default "yes" is followed downwards, and the
         // UNIT found there is completed.
         Node r(new Core::Capability());
         Node shown = Value("yes", true);
         shown->AddChild(Parameter("UNIT", ABS, {Value("GB", true)}));
         r->AddChild(Parameter("SHOW", NONE, {Value("no"), shown}));
         return r;
       },
       "", 0, "8:UNIT=GB"},
      {"a given value opens its own parameters",
       [&] {
         // STRIPE belongs to the value 5, so it is completed because RAID=5 was given. The default
         // 1 plays no part here.
         Node r(new Core::Capability());
         Node five = Value("5");
         five->AddChild(Parameter("STRIPE", ABS, {Value("64", true)}));
         r->AddChild(Parameter("RAID", ABS, {Value("1", true), five}));
         return r;
       },
       "RAID=5", 0, "8:RAID=5 8:STRIPE=64"},
      {"a multi-valued parameter checks every value",
       [&] {
         // The first DRIVE is allowed and the second is not, so looking at just one of them would
         // miss the error.
         Node r(new Core::Capability());
         r->AddChild(Parameter("DRIVE", ABS, {Value("a"), Value("b")}));
         return r;
       },
       "DRIVE=a DRIVE=c", 2, "8:DRIVE=a 8:DRIVE=c"},
  };
  Common::shared_ptr<Core::Device> drive(new TestSchema::Drive("A"));
  for (const Case& c : cases) {
    // A new operation for each case, so that no arguments carry over from the one before.
    TreeOperation op(c.tree());
    std::string given = c.given;
    while (!given.empty()) {
      const std::string word = given.substr(0, given.find(' '));
      // The last word has no space behind it. The size check then ends the loop, where substr
      // would throw for a start beyond the end.
      given = given.size() > word.size() ? given.substr(word.size() + 1) : "";
      const size_t eq = word.find('=');
      op.SetArgument(Arg(word.substr(0, eq), word.substr(eq + 1)));
    }
    // Validation adds the completed arguments to the operation, so it has to run before the list
    // is compared.
    EXPECT_EQ(op.ValidateArguments(drive), c.result) << c.what;
    EXPECT_EQ(ArgumentText(op), c.arguments) << c.what;
  }
}

TEST(DeviceOperationTest, DefaultsAndIdentity) {
  TreeOperation op;
  Common::shared_ptr<Core::Device> drive(new TestSchema::Drive("A"));
  Node tree = op.pCapabilities(drive);
  ASSERT_TRUE(tree);
  // The default tree is a real root node with no parameters, not an empty handle.
  EXPECT_TRUE(tree->Begin() == tree->End());
  EXPECT_TRUE(op.pFilter()->Apply(drive).IsAvailable());
  EXPECT_FALSE(op.pContext());
  EXPECT_EQ(op.GetPassMask(), DeviceOperation::kMaskDefault);

  // An operation that handles no drive: the visit reaches nothing.
  Core::OperationReturn result =
      static_cast<Core::VisitorDevice&>(op).visit(*drive);
  // The inherited visit reports a status of its own, so a caller can tell an unhandled device from
  // a successful run.
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS),
            Ret::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);

  TreeOperation same;
  TestSchema::WriteDriveLabel other;
  // Two separate objects of the same kind compare equal; equality does not mean identity here.
  EXPECT_TRUE(op == same);
  EXPECT_FALSE(op == other);
}

// A write operation that can be undone: the undo manager finds the command
// side on the operation's handle.
class UndoableLabel : public TestSchema::WriteDriveLabel,
                      public ConfigMod::Command {
 public:
  // Counts the call and reports success in one step, since the count is above zero after the
  // increment.
  bool Undo() override { return ++undone > 0; }
  bool Redo() override { return true; }
  std::string GetDescription() override { return "Write Drive Label"; }
  int undone = 0;
};

TEST(DeviceOperationTest, AnOperationMayAlsoBeAnUndoableCommand) {
  Common::shared_ptr<Core::DeviceOperation> op(new UndoableLabel());
  Common::shared_ptr<Core::Device> drive(new TestSchema::Drive("A"));
  op->SetArgument(Arg(TestSchema::ATTR_NAME_LABEL, "beta"));
  EXPECT_TRUE(drive->Perform(op).IsSuccess());

  // The two bases are unrelated, so this is a cast across the object. It works because the object
  // is both, and gives null for an operation without a command side, as the plain one below shows.
  ConfigMod::Command* command = dynamic_cast<ConfigMod::Command*>(op.get());
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->GetDescription(), "Write Drive Label");
  EXPECT_TRUE(command->Undo());
  // The cast back arrives at the very operation the handle holds.
  EXPECT_EQ(dynamic_cast<Core::DeviceOperation*>(command), op.get());
  TreeOperation plain;
  EXPECT_EQ(dynamic_cast<ConfigMod::Command*>(
                static_cast<Core::DeviceOperation*>(&plain)),
            nullptr);
}

TEST(OperationContextTest, PassAndValues) {
  Core::OperationContext context;
  EXPECT_EQ(context.GetPass(), 1u);
  EXPECT_FALSE(context.IsBottomUp());
  context.SetPass(Core::OperationContext::kBottomUpPass);
  EXPECT_TRUE(context.IsBottomUp());

  const std::string& key =
      Core::OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID;
  EXPECT_FALSE(context.HasValue(key));
  EXPECT_EQ(context.GetValue(key), "");
  // A missing key reads as empty text, so HasValue is needed to tell it from a stored empty one.
  // Setting the key a second time replaces the value.
  context.SetValue(key, "TR:0");
  context.SetValue(key, "TC:1");
  EXPECT_TRUE(context.HasValue(key));
  EXPECT_EQ(context.GetValue(key), "TC:1");

  TreeOperation op;
  // Pass 2 is the bottom-up pass, while a context built without a number starts at pass 1.
  Common::shared_ptr<Core::OperationContext> shared(
      new Core::OperationContext(2));
  op.SetContext(shared);
  EXPECT_TRUE(op.pContext()->IsBottomUp());
}

}  // namespace
