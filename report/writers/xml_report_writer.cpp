#include "report/writers/xml_report_writer.h"

#include <string>
#include <typeinfo>

#include "report/tree/property_composite.h"
#include "report/tree/stream_text.h"
#include "report/writers/markup_escape.h"

namespace VLKSDL_PRIVATE {

using enum ReportTexts::KnownName;
namespace {

// A value escaped whole: a quote, "<" or a stray byte in a name a
// controller reported would otherwise break the file.
void WriteAttribute(GatheredText& out, const std::string& name, std::string_view value) {
  out << " " << name << "=\"";
  WriteEscapedXmlAttribute(out, value);
  out << "\"";
}

// A section's value as it stands: a section's id and variation are the
// names this program gives its sections, never a text a controller reports.
void WriteSectionAttribute(GatheredText& out, const std::string& name, std::string_view value) {
  out << " " << name << "=\"" << value << "\"";
}

// Writes property and its subtree into out. A child that is a plain
// composite is written here at once, as its Write would write it with
// format 2 and no wear gauge; any other child through its own Write.
void WriteElement(Property& property, GatheredText& out, int32_t format, bool wearGauge, uint32_t depth) {
  const size_t indent = 3 * static_cast<size_t>(depth);
  const std::string& name = property.GetName();
  const bool structure = name == "MetaStructure";
  WriteBlanks(out, indent);
  out << "<" << name;
  for (const Property::AttributeMap::value_type& attribute : property.Attributes()) {
    if (structure) {
      if (attribute.first == "variation") continue;
      const std::string& variation = property.AttributeText(kNameVariation);
      if (attribute.first == "id" && !variation.empty()) {
        WriteSectionAttribute(out, attribute.first, attribute.second + " (" + variation + ")");
      } else {
        WriteSectionAttribute(out, attribute.first, attribute.second);
      }
      continue;
    }
    WriteAttribute(out, attribute.first, attribute.second);
  }
  Property::ChildIterator child = property.ChildrenBegin();
  const Property::ChildIterator end = property.ChildrenEnd();
  if (child == end) {
    out << "/>\r\n";
    return;
  }
  out << ">\r\n";
  const bool composed = format == 2 && !wearGauge;
  for (; child != end; ++child) {
    Property& current = **child;
    if (composed && typeid(current) == typeid(PropertyComposite)) {
      WriteElement(current, out, format, wearGauge, depth + 1);
    } else {
      current.Write(out, format, wearGauge, depth + 1);
    }
  }
  WriteBlanks(out, indent);
  out << "</" << name << ">\r\n";
}

}  // namespace

void WriteXmlProperty(Property& property, Common::OutputStream& out, int32_t format,
                      bool wearGauge, uint32_t depth) {
  GatheredText gathered(out);
  WriteElement(property, gathered, format, wearGauge, depth);
}

}  // namespace VLKSDL_PRIVATE
