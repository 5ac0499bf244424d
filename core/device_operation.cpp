#include "core/device_operation.h"

#include "core/attributes/nimbmod_capability.h"
#include "core/capability_finder.h"
#include "core/device.h"
#include "core/operation_arguments.h"

namespace Core {

namespace {

namespace Names = Interface::NIMBMod::Capability;

bool SameArgument(const DeviceOperation::Argument& a,
                  const DeviceOperation::Argument& b) {
  if (a.first != b.first || a.second.first != b.second.first) return false;
  const Common::Any::ValueInterface* x = a.second.second.GetHolder();
  const Common::Any::ValueInterface* y = b.second.second.GetHolder();
  return x != nullptr && y != nullptr && x->equals(y);
}

bool IsDefaultInstance(Capability& instance) {
  return instance.HasAttributeAndIs(Names::ATTR_NAME_DEFAULT_VALUE,
                                    Names::ATTR_VALUE_DEFAULT_VALUE_TRUE);
}

}  // namespace

DevicePublisher::~DevicePublisher() = default;

DeviceOperation::DeviceOperation(uint32_t passMask)
    : m_passMask(passMask), m_runDepth(0) {}

DeviceOperation::~DeviceOperation() = default;

bool DeviceOperation::operator==(const DeviceOperation& other) const {
  return name() == other.name() && type() == other.type();
}

void DeviceOperation::SetArgument(const Argument& argument) {
  for (ArgumentIterator it = m_arguments.begin(); it != m_arguments.end();
       ++it) {
    if (SameArgument(*it, argument)) {
      m_arguments.erase(it);
      break;
    }
  }
  m_arguments.push_back(argument);
}

bool DeviceOperation::HasArgument(const std::string& name) const {
  for (Arguments::const_iterator it = m_arguments.begin();
       it != m_arguments.end(); ++it) {
    if (it->second.first == name) return true;
  }
  return false;
}

std::string DeviceOperation::GetArgument(const std::string& name) const {
  return GetArgumentValue(name).GetText();
}

bool DeviceOperation::HasArgumentAndIs(const std::string& name,
                                       const std::string& text) const {
  return HasArgument(name) && GetArgument(name) == text;
}

AttributeValue DeviceOperation::GetArgumentValue(
    const std::string& name) const {
  for (Arguments::const_iterator it = m_arguments.begin();
       it != m_arguments.end(); ++it) {
    if (it->second.first == name) return it->second.second;
  }
  return AttributeValue();
}

Common::shared_ptr<Capability> DeviceOperation::pCapabilitiesImpl(
    Common::shared_ptr<Device> /*device*/) {
  return Common::shared_ptr<Capability>(new Capability());
}

Common::shared_ptr<Filter> DeviceOperation::pFilterImpl() const {
  return SharedFilter<NullFilter>();
}

int DeviceOperation::ValidateArguments(Common::shared_ptr<Device> device) {
  int result = kArgumentsValid;
  Common::shared_ptr<Capability> capabilities = pCapabilitiesImpl(device);
  if (capabilities) Complete(*capabilities, result);
  return result;
}

void DeviceOperation::Complete(Capability& node, int& result) {
  for (Capability::Iterator c = node.Begin(); c != node.End(); ++c) {
    Common::shared_ptr<Capability> parameter = *c;
    if (parameter->GetType() != Names::ATTR_NAME_CAPABILITY_CLASS) continue;
    const std::string name =
        parameter->GetValueFor(Names::ATTR_NAME_ATTRIBUTE_NAME);
    const std::string action = parameter->GetValueFor(Names::ATTR_NAME_ACTION);

    if (HasArgument(name)) {
      // The completion below may add arguments, so walk a copy of the
      // values given.
      Common::list<std::string> given;
      for (ArgumentIterator a = m_arguments.begin(); a != m_arguments.end();
           ++a) {
        if (a->second.first == name)
          given.push_back(a->second.second.GetText());
      }
      for (Common::list<std::string>::iterator v = given.begin();
           v != given.end(); ++v) {
        CapabilityFinder finder(parameter);
        finder.AddCriterion(Attribute(name, *v));
        Common::shared_ptr<Capability> instance = finder.FindFirst();
        if (instance) {
          Complete(*instance, result);
        } else {
          result = kArgumentInvalid;
        }
      }
    } else if (action == Names::ATTR_VALUE_ACTION_ABSOLUTE ||
               action == Names::ATTR_VALUE_ACTION_BOTH) {
      CapabilityFinder finder(parameter);
      finder.AddCriterion(Attribute(Names::ATTR_NAME_DEFAULT_VALUE,
                                    Names::ATTR_VALUE_DEFAULT_VALUE_TRUE));
      CapabilityFinder::Result defaults;
      finder.FindChildren(defaults);
      if (defaults.empty() && result == kArgumentsValid) {
        result = kArgumentMissing;
      }
      for (CapabilityFinder::Result::iterator d = defaults.begin();
           d != defaults.end(); ++d) {
        SetExplicitArgument(*this, name, (*d)->GetValueFor(name));
        Complete(**d, result);
      }
    } else if (action == Names::ATTR_VALUE_ACTION_RELATIVE) {
      for (Capability::Iterator i = parameter->Begin(); i != parameter->End();
           ++i) {
        Common::shared_ptr<Capability> instance = *i;
        const EnAction tag = IsDefaultInstance(*instance)
                                 ? ACTION_RELATIVE_DEFAULT
                                 : ACTION_RELATIVE_OTHER;
        SetActionArgument(*this, tag, name, instance->GetValueFor(name));
        Complete(*instance, result);
      }
    } else {
      for (Capability::Iterator i = parameter->Begin(); i != parameter->End();
           ++i) {
        Common::shared_ptr<Capability> instance = *i;
        if (IsDefaultInstance(*instance)) Complete(*instance, result);
      }
    }
  }
}

DeviceOperation::RunScope::RunScope(DeviceOperation& operation)
    : m_operation(operation), m_nested(operation.m_runDepth > 0) {
  if (m_nested) m_saved = operation.m_arguments;
  ++operation.m_runDepth;
}

DeviceOperation::RunScope::~RunScope() {
  --m_operation.m_runDepth;
  // A nested run gives the arguments back rather than clearing them: an
  // operation that performs itself on each of a controller's drives and
  // then reads its own label argument would, cleared, label the second
  // drive and the controller "" (a wrong result, data lost).
  if (m_nested) {
    m_operation.m_arguments = m_saved;
  } else {
    m_operation.ClearArguments();
  }
}

}  // namespace Core
