// The undo history as a controller offers it: availability from the
// controller's own stacks, the description of the next undo, and the
// status of an undo or redo that cannot be carried out.

#include <string>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/configmod_undo.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/command_manager.h"
#include "core/filter.h"
#include "core/mod_root.h"
#include "operations/config/write_undo_redo.h"
#include "schema/array_controller.h"

namespace {

namespace AC = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;

class Change : public ConfigMod::Command {
 public:
  explicit Change(bool& works) : m_works(works) {}
  bool Undo() override { return m_works; }
  bool Redo() override { return m_works; }
  std::string GetDescription() override { return "Create Logical Drive 3"; }

 private:
  bool& m_works;
};

std::string UndoDescription(const Handle& controller) {
  Operations::WriteUndo undo;
  const auto root = undo.pCapabilitiesImpl(controller);
  for (auto c = root->Begin(); c != root->End(); ++c)
    for (auto i = (*c)->Begin(); i != (*c)->End(); ++i) return (*i)->GetValueFor(AC::ATTR_NAME_UNDO_COMMAND);
  return "(none)";
}

TEST(UndoRedoTest, TheControllersHistoryDecidesAvailabilityAndOutcome) {
  qmvlk_test::FakeControllerScope scope;
  Handle root = (new Schema::ModRoot())->GetSelf();
  Handle controller(new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, 128, "K"));
  root->AddChild(controller);
  const std::string id = controller->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
  ASSERT_FALSE(id.empty());
  Operations::WriteUndo undo;
  Operations::WriteRedo redo;

  EXPECT_FALSE(undo.pFilterImpl()->Apply(controller).IsAvailable());
  EXPECT_FALSE(redo.pFilterImpl()->Apply(controller).IsAvailable());
  EXPECT_EQ("", UndoDescription(controller)) << "one instance, empty";
  EXPECT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteRedo()))
                  .HasAttributeAndIs(Ret::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_FAILED));

  bool works = true;
  ConfigMod::CommandManager.AddCommand(id, new Change(works));
  ConfigMod::CommandManager.AddCommand("another controller", new Change(works));
  EXPECT_TRUE(undo.pFilterImpl()->Apply(controller).IsAvailable());
  EXPECT_FALSE(redo.pFilterImpl()->Apply(controller).IsAvailable());
  EXPECT_EQ("Create Logical Drive 3", UndoDescription(controller));

  // A failed undo moves its change to the redo stack all the same.
  works = false;
  EXPECT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo()))
                  .HasAttributeAndIs(Ret::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_FAILED));
  EXPECT_FALSE(undo.pFilterImpl()->Apply(controller).IsAvailable()) << "that was the only change";
  EXPECT_TRUE(redo.pFilterImpl()->Apply(controller).IsAvailable());
  EXPECT_EQ("", UndoDescription(controller));
  works = true;
  EXPECT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteRedo())).IsSuccess());
  EXPECT_TRUE(undo.pFilterImpl()->Apply(controller).IsAvailable());
  EXPECT_FALSE(redo.pFilterImpl()->Apply(controller).IsAvailable());
  EXPECT_TRUE(controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteUndo())).IsSuccess());
  EXPECT_FALSE(undo.pFilterImpl()->Apply(controller).IsAvailable());
  EXPECT_TRUE(redo.pFilterImpl()->Apply(controller).IsAvailable());
  EXPECT_EQ(1u, ConfigMod::CommandManager.CanUndo("another controller")) << "the other controller's history stays";
}

}  // namespace
