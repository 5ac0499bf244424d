#include "core/debug_xml_visitor.h"

#include "core/attributes/nimbmod_device.h"
#include "core/device.h"

namespace {

namespace DeviceNames = Interface::NIMBMod::Device;

const char kQuote = '"';

// A value's text up to its first NUL byte.
std::string ValueText(const Core::AttributeValue& value) {
  const std::string text = value.GetText();
  const std::string::size_type nul = text.find('\0');
  return nul == std::string::npos ? text : text.substr(0, nul);
}

}  // namespace

VisitorDebugXML::VisitorDebugXML(
    Common::shared_ptr<Common::OutputStream> output)
    : m_output(output) {}

VisitorDebugXML::~VisitorDebugXML() = default;

void VisitorDebugXML::Write(const std::string& text) {
  if (!m_output || text.empty()) return;
  const uint32_t size = static_cast<uint32_t>(text.size());
  m_output->write(text.data(), size);
}

Core::OperationReturn VisitorDebugXML::visit(Core::Device& device) {
  const std::string type = device.GetValueFor(DeviceNames::ATTR_NAME_TYPE);
  Write("<" + type + ">");

  for (Core::AttributeSource::ConstIterator it =
           static_cast<const Core::AttributeSource&>(device).Begin();
       it != static_cast<const Core::AttributeSource&>(device).End(); ++it) {
    Write("<Attribute " + it->first.str() + "=" + kQuote + ValueText(it->second) +
          kQuote + " />");
  }

  Common::shared_ptr<Core::Device> self = device.GetSelf();
  for (Core::Device::OperationIterator it = device.OperationsBegin();
       it != device.OperationsEnd(); ++it) {
    Common::shared_ptr<Core::DeviceOperation> operation = *it;
    Write("<Operation Name=" + std::string(1, kQuote) + operation->name() +
          kQuote + ">");
    Common::shared_ptr<Core::Capability> capabilities =
        operation->pCapabilitiesImpl(self);
    if (capabilities && capabilities->Begin() != capabilities->End()) {
      WriteCapability(*capabilities);
    }
    Write("</Operation>");
  }

  for (Core::Device::UnavailableIterator it =
           device.UnavailableOperationsBegin();
       it != device.UnavailableOperationsEnd(); ++it) {
    std::string element = "<UnavailableOperation ";
    for (Core::AttributeSource::ConstIterator a =
             static_cast<const Core::AttributeSource&>(**it).Begin();
         a != static_cast<const Core::AttributeSource&>(**it).End(); ++a) {
      element += " " + a->first.str() + "=" + kQuote + ValueText(a->second) + kQuote;
    }
    Write(element + "/>");
  }

  for (Core::Device::AssociationIterator it = device.AssociationsBegin();
       it != device.AssociationsEnd(); ++it) {
    Common::shared_ptr<Core::DeviceAssociation> association = *it;
    Write("<Association name=" + std::string(1, kQuote) +
          association->GetName() + kQuote + ">");
    for (Core::DeviceSubscriber::DeviceIterator d = association->Begin();
         d != association->End(); ++d) {
      Write(std::string("<device ") + DeviceNames::ATTR_NAME_UNIQUE_ID + "=" +
            kQuote +
            ValueText((*d)->GetValue(DeviceNames::ATTR_NAME_UNIQUE_ID)) +
            kQuote + " />");
    }
    Write("</Association>");
  }

  for (Core::Device::ChildIterator it = device.ChildrenBegin();
       it != device.ChildrenEnd(); ++it) {
    Common::shared_ptr<Core::Device> child = *it;
    visit(*child);
  }

  Write("</" + type + ">");
  return Core::OperationReturn();
}

void VisitorDebugXML::WriteCapability(Core::Capability& capability) {
  std::string element = "<";
  element += capability.GetType();
  const Core::AttributeSource& attributes = capability;
  for (Core::AttributeSource::ConstIterator it = attributes.Begin();
       it != attributes.End(); ++it) {
    element += " " + it->first.str() + "=" + kQuote + ValueText(it->second) + kQuote;
  }
  Write(element + ">");
  for (Core::Capability::Iterator it = capability.Begin();
       it != capability.End(); ++it) {
    Common::shared_ptr<Core::Capability> child = *it;
    WriteCapability(*child);
  }
  Write("</" + capability.GetType() + ">");
}
