#include "report/writers/xml_report_writer.h"

#include <string>

#include "report/tree/stream_text.h"
#include "report/writers/markup_escape.h"

namespace VLKSDL_PRIVATE {

void WriteXmlProperty(Property& property, Common::OutputStream& out, int32_t format,
                      bool wearGauge, uint32_t depth) {
  const size_t indent = 3 * static_cast<size_t>(depth);
  const std::string& name = property.GetName();
  const bool structure = name == "MetaStructure";
  WriteBlanks(out, indent);
  out << "<" << name;
  for (const Property::AttributeMap::value_type& attribute : property.Attributes()) {
    if (structure) {
      if (attribute.first == "variation") continue;
      if (attribute.first == "id") {
        const std::string& variation = property.AttributeText(ReportTexts::kNameVariation);
        if (!variation.empty()) {
          out << " " << attribute.first << "=\"";
          WriteEscapedXmlAttribute(out, attribute.second + " (" + variation + ")");
          out << "\"";
          continue;
        }
      }
    }
    out << " " << attribute.first << "=\"";
    WriteEscapedXmlAttribute(out, attribute.second);
    out << "\"";
  }
  Property::ChildIterator child = property.ChildrenBegin();
  if (child == property.ChildrenEnd()) {
    out << "/>\r\n";
    return;
  }
  out << ">\r\n";
  for (; child != property.ChildrenEnd(); ++child) {
    const PropertyPtr& current = *child;
    current->Write(out, format, wearGauge, depth + 1);
  }
  WriteBlanks(out, indent);
  out << "</" << name << ">\r\n";
}

}  // namespace VLKSDL_PRIVATE
