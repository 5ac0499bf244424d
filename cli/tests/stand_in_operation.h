// Stand-ins for the write operations of controllers, arrays, logical and
// physical drives in the in-process command tests: each takes the place of
// the real operation of its name, publishes the capability tree the test
// gives it, records every run with its arguments and succeeds or fails as
// the test says, so a test sees what a command hands the operation without
// a controller doing it. The builders below make the capability trees; the
// questions a command asks are recorded and answered by the test.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/facade/device_names.h"
#include "cli/session/interaction.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/capability.h"
#include "core/device_operation.h"
#include "core/filter.h"
#include "core/operation_registry.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace qmvlk_test {


namespace Cap = Interface::NIMBMod::Capability;
using CapabilityHandle = Common::shared_ptr<Core::Capability>;
using Arguments = std::vector<std::pair<std::string, std::string>>;

// One run of a stand-in operation: its name, the device's type and
// number-or-slot text (ATTR_NAME_TYPE, its display name), the arguments.
struct Run {
  std::string operation;
  std::string device;
  Arguments arguments;
};

inline CapabilityHandle Parameter(const std::string& attribute, bool closed) {
  return CapabilityHandle(new Core::CapabilityClass(
      Core::AttributeValue(attribute), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(closed ? Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED : Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN)));
}

inline CapabilityHandle Value(const std::string& value) {
  return CapabilityHandle(new Core::CapabilityInstance(Core::AttributeValue(value), false, false));
}

// A text parameter with the given limits ("" leaves a limit out).
inline CapabilityHandle Text(const std::string& attribute, const std::string& minimum, const std::string& maximum) {
  CapabilityHandle node = Parameter(attribute, false);
  if (!minimum.empty()) node->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MINIMUM_VALUE, minimum));
  if (!maximum.empty()) node->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MAXIMUM_VALUE, maximum));
  node->AddChild(Value(""));
  return node;
}

inline CapabilityHandle Choice(const std::string& attribute, const std::vector<std::string>& values) {
  CapabilityHandle node = Parameter(attribute, true);
  for (const std::string& value : values) node->AddChild(Value(value));
  return node;
}

inline CapabilityHandle Root(std::vector<CapabilityHandle> parameters) {
  CapabilityHandle root(new Core::Capability());
  for (const CapabilityHandle& parameter : parameters) root->AddChild(parameter);
  return root;
}

// An availability filter that offers a stand-in only where offered answers
// true (everywhere without one).
class OfferedFilter : public Core::Filter {
 public:
  explicit OfferedFilter(std::function<bool(const Common::shared_ptr<Core::Device>&)> offered)
      : m_offered(std::move(offered)) {}
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (m_offered && !m_offered(device)) result.SetUnavailableReason("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    return result;
  }

 private:
  std::function<bool(const Common::shared_ptr<Core::Device>&)> m_offered;
};

class StandInOperation : public Core::DeviceOperation,
                         public Schema::VisitorArrayController,
                         public Schema::VisitorArray,
                         public Schema::VisitorLogicalDrive,
                         public Schema::VisitorPhysicalDrive,
                         public Core::CapabilityPublisher {
 public:
  using Tree = std::function<CapabilityHandle(const Common::shared_ptr<Core::Device>&)>;

  StandInOperation(std::string name, Tree tree, std::vector<Run>& runs)
      : Core::DeviceOperation(kMaskOnDemand), m_name(std::move(name)), m_tree(std::move(tree)), m_runs(runs) {}

  // The next runs fail.
  bool m_fail = false;
  // When set, the operation is offered only where it answers true.
  std::function<bool(const Common::shared_ptr<Core::Device>&)> m_offered;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override { return Record(controller); }
  Core::OperationReturn visit(Schema::Array& array) override { return Record(array); }
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override { return Record(drive); }
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override { return Record(drive); }
  CapabilityHandle pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override { return m_tree(device); }
  std::string nameImpl() const override { return m_name; }
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override {
    return Common::shared_ptr<Core::Filter>(new OfferedFilter(m_offered));
  }

 private:
  Core::OperationReturn Record(Core::Device& device) {
    Run run{m_name, device.GetValueFor("ATTR_NAME_TYPE"), {}};
    if (device.HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"))
      run.device = GetLogicalDriveDisplayName(device.GetSelf(), 0);
    if (device.HasAttributeAndIs("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"))
      run.device = GetPhysicalDriveDisplayName(device.GetSelf(), 0, false);
    for (ArgumentIterator it = ArgumentsBegin(); it != ArgumentsEnd(); ++it)
      run.arguments.push_back({it->second.first, it->second.second.GetText()});
    m_runs.push_back(run);
    return Core::OperationReturn(m_fail ? Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_FAILURE
                                        : Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
  }

  std::string m_name;
  Tree m_tree;
  std::vector<Run>& m_runs;
};

// The questions of a command: recorded, and answered with m_answer.
struct Questions {
  static inline std::vector<std::string> asked;
  static inline bool answer = true;
  static bool Handle(VLKSCL_PRIVATE::SCLStatus, std::string& text, uintptr_t&, VLKSCL_PRIVATE::SCLAbortReason& reason) {
    asked.push_back(text);
    if (!answer) reason = VLKSCL_PRIVATE::kAbortUserDeclined;
    return answer;
  }
};

}  // namespace qmvlk_test
