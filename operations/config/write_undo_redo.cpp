#include "operations/config/write_undo_redo.h"

#include "core/attributes/configmod_undo.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/command_manager.h"
#include "core/filter.h"

namespace Operations {

namespace {

namespace AC = Interface::ConfigMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
typedef Common::shared_ptr<Core::Device> Handle;

std::string ControllerId(const Core::Device& device) {
  return device.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
}

// Available while the controller's undo (or redo) stack holds a change:
// `WriteUndoFilter` and `WriteRedoFilter`.
class HistoryFilter : public Core::Filter {
 public:
  explicit HistoryFilter(bool undo) : m_undo(undo) {}
  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    const std::string id = device ? ControllerId(*device) : std::string();
    const unsigned count = m_undo ? ConfigMod::CommandManager.CanUndo(id) : ConfigMod::CommandManager.CanRedo(id);
    if (count == 0)
      result.SetUnavailableReason(m_undo ? Reason::ATTR_VALUE_UNAVAILABLE_REASON_NO_UNDOS
                                         : Reason::ATTR_VALUE_UNAVAILABLE_REASON_NO_REDOS);
    return result;
  }

 private:
  bool m_undo;
};

Core::OperationReturn Outcome(bool done) {
  return Core::OperationReturn(done ? Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS
                                    : AC::ATTR_VALUE_STATUS_FAILED);
}

}  // namespace

Core::OperationReturn WriteUndo::visit(Schema::ArrayController& controller) {
  return Outcome(ConfigMod::CommandManager.Undo(ControllerId(controller)));
}

Common::shared_ptr<Core::Capability> WriteUndo::pCapabilitiesImpl(Handle device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  const std::string description =
      device ? ConfigMod::CommandManager.GetUndoDescription(ControllerId(*device)) : std::string();
  Common::shared_ptr<Core::Capability> command(new Core::CapabilityClass(
      Core::AttributeValue(AC::ATTR_NAME_UNDO_COMMAND), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  command->AddChild(Common::shared_ptr<Core::Capability>(
      new Core::CapabilityInstance(Core::AttributeValue(description), false, false)));
  root->AddChild(command);
  return root;
}

std::string WriteUndo::nameImpl() const { return AC::OPERATION_WRITE_UNDO; }

Common::shared_ptr<Core::Filter> WriteUndo::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new HistoryFilter(true));
}

Core::OperationReturn WriteRedo::visit(Schema::ArrayController& controller) {
  return Outcome(ConfigMod::CommandManager.Redo(ControllerId(controller)));
}

Common::shared_ptr<Core::Capability> WriteRedo::pCapabilitiesImpl(Handle) {
  return Common::shared_ptr<Core::Capability>(new Core::Capability());
}

std::string WriteRedo::nameImpl() const { return AC::OPERATION_WRITE_REDO; }

Common::shared_ptr<Core::Filter> WriteRedo::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new HistoryFilter(false));
}

}  // namespace Operations
