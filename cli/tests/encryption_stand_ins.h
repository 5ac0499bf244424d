// Stand-ins for what the encryption keywords of "modify" call but this
// build does not have: the encryption operations of controllers and
// logical drives (with the capability trees those operations publish) and
// the encryption login. Each records every run with its arguments; the
// login records every call with the parameters it was given, and can
// succeed, fail or be absent. The questions a command asks are recorded
// and answered by the test.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/dispatch/encryption_login_port.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/device_names.h"
#include "cli/session/interaction.h"
#include "cli/words/cli_error.h"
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
  class OfferedFilter : public Core::Filter {
   public:
    explicit OfferedFilter(std::function<bool(const Common::shared_ptr<Core::Device>&)> offered)
        : m_offered(std::move(offered)) {}
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
      Core::FilterReturn result;
      if (m_offered && !m_offered(device))
        result.SetUnavailableReason("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
      return result;
    }

   private:
    std::function<bool(const Common::shared_ptr<Core::Device>&)> m_offered;
  };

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

// The login: kSucceed publishes a crypto officer (or, with m_role "user",
// a user) login on the controller and takes "user" and "password" out of
// the parameters; kFail prints a refusal and sets the failed flag; kAbsent
// does nothing and answers no.
class StandInLogin : public EncryptionLoginPort {
 public:
  enum Mode { kSucceed, kFail, kAbsent };
  struct Call {
    bool implicit;
    Arguments parameters;  // as the login found them
    std::string target;    // the first selected device's type
  };

  Mode m_mode = kAbsent;
  std::string m_role = "crypto";
  std::vector<Call> m_calls;
  // (controller serial number, master key) of every record printed.
  std::vector<std::pair<std::string, std::string>> m_records;

  bool Login(StorageCLI& cli, bool implicit, bool& loginFailed) override {
    StorageUTILS& utils = *cli.GetUtils();
    Call call{implicit, {}, ""};
    for (const auto& parameter : utils.m_parameters) call.parameters.push_back({parameter.first, parameter.second});
    const Common::shared_ptr<Core::Device> first =
        utils.m_selectedDevices.empty() ? Common::shared_ptr<Core::Device>() : utils.m_selectedDevices.front().first;
    if (first) call.target = first->GetValueFor("ATTR_NAME_TYPE");
    m_calls.push_back(call);
    const Common::shared_ptr<Core::Device> controller = first ? GetControllerOfDevice(first) : first;
    if (m_mode == kFail) {
      CError::PrintError(utils.m_printer, "Stand-in login refused.", "", 1);
      loginFailed = true;
      return false;
    }
    if (m_mode == kAbsent || !controller) return false;
    TakeParameterValue(utils.m_parameters, "user", "");
    TakeParameterValue(utils.m_parameters, "password", "");
    controller->SetAttribute(Core::Attribute(
        "ATTR_NAME_ENCRYPTION_LOGIN_STATUS",
        m_role == "crypto" ? "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO" : "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER"));
    return true;
  }

  void PrintMasterKeyInfo(StorageCLI& cli, const Common::shared_ptr<Core::Device>& controller,
                          const std::string& masterKey) override {
    m_records.push_back({controller->GetValueFor("ATTR_NAME_CONTROLLER_SERIAL_NUMBER"), masterKey});
    cli.GetUtils()->m_printer.PrintLine("Master Key Info: (stand-in record)");
  }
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
