// VisitorDebugXML: writes a device and its whole subtree as one XML text,
// for people who debug discovery (the module's debug XML file).
//
// Each device becomes an element named after its type, holding its
// attributes, its available operations (with their capability trees), its
// unavailable-operation entries, its associations (by unique id) and the
// elements of its children. Nothing is escaped and there are no line
// breaks: texts with quotes or angle brackets make the file malformed,
// which is acceptable for a file that nothing reads back.

#ifndef QMVLK_CORE_DEBUG_XML_VISITOR_H_
#define QMVLK_CORE_DEBUG_XML_VISITOR_H_

#include <string>

#include "common/output_stream.h"
#include "common/shared_ptr.h"
#include "core/capability.h"
#include "core/operation_return.h"
#include "core/visitor_device.h"

class VisitorDebugXML : public Core::VisitorDevice {
 public:
  explicit VisitorDebugXML(Common::shared_ptr<Common::OutputStream> output);
  ~VisitorDebugXML() override;

  // Writes device's element; always a success.
  Core::OperationReturn visit(Core::Device& device) override;

 private:
  void Write(const std::string& text);
  void WriteCapability(Core::Capability& capability);

  Common::shared_ptr<Common::OutputStream> m_output;
};

#endif  // QMVLK_CORE_DEBUG_XML_VISITOR_H_
