/*
 * Builds JSON text piece by piece from a property tree, passing the nesting depth down the calls.
 * In the wear-gauge file an object or list ends without comma or line end, and whoever writes the
 * next element puts the separator in front of it. WriteWearGaugeJavaScript takes the root's
 * children in one forward walk, and WriteJsonDevice calls itself for the devices below a device.
 * Names and values from the tree go through EscapeJsonString on their way out.
 */
#include "report/writers/json_report_writer.h"

#include <cstdio>

#include "report/tree/stream_text.h"

namespace VLKSDL_PRIVATE {

using enum ReportTexts::KnownName;

namespace {

const char kLineEnd[] = "\r\n";

// Three blanks a level: depth 2 gives six.
std::string Indent(uint32_t depth) { return std::string(3 * static_cast<std::size_t>(depth), ' '); }

// The inside of an attribute object: its name and value pairs, each on its
// own line, separated by commas.
void WriteAttributePairs(const Property& property, Common::OutputStream& out, uint32_t depth) {
  bool first = true;
  for (const auto& attribute : property.Attributes()) {
    // Written ahead of each pair but the first, so the last line stays open for the caller to add
    // a comma or the closing brace.
    if (!first) out << "," << kLineEnd;
    first = false;
    out << Indent(depth) << "\"" << EscapeJsonString(attribute.first) << "\" : \""
        << EscapeJsonString(attribute.second) << "\"";
  }
}

// The list key of a section the data file carries; empty for the others.
std::string SectionKey(const std::string& id) {
  // The ids are matched exactly; a section with any other id is left out by WriteJsonDevice.
  if (id == "TelvarSSD Wear Gauge") return "TelvarSSDWearGauge";
  if (id == "Physical Drive Status") return "PhysicalDriveStatus";
  if (id == "Physical Drive Info") return "PhysicalDriveInfo";
  if (id == "Identify Controller") return "IdentifyController";
  return std::string();
}

}  // namespace

std::string EscapeJsonString(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    // Compared as unsigned: where char is signed, a UTF-8 byte such as 0xC3 would be negative and
    // pass for a control byte.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      escaped.push_back('\\');
      escaped.push_back(c);
    } else if (byte < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04X", byte);
      escaped.append(code);
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

void WriteJsonKey(Common::OutputStream& out, const std::string& key) {
  out << "\"" << EscapeJsonString(key) << "\" : ";
}

// Writes the attributes alone; children of the property are not visited.
void WriteJsonAttributes(const Property& property, Common::OutputStream& out, uint32_t depth) {
  out << Indent(depth) << "{" << kLineEnd;
  WriteAttributePairs(property, out, depth + 1);
  out << kLineEnd << Indent(depth) << "}";
}

void WriteJsonMetaPropertyList(Property& property, Common::OutputStream& out, int32_t format, uint32_t depth,
                               const std::string& key) {
  // Both are empty for other format codes, so the same insertions serve both layouts. The objects
  // inside the list keep their line ends and indent either way, since WriteJsonAttributes knows no
  // format.
  const std::string lineEnd = format == 6 ? kLineEnd : "";
  const std::string indent = format == 6 ? Indent(depth) : std::string();
  // The list brings its own leading comma, so the enclosing object must already hold a pair and
  // the caller adds none.
  out << "," << lineEnd << indent;
  WriteJsonKey(out, key);
  out << lineEnd << indent << "[" << lineEnd;
  bool first = true;
  for (Property::ChildIterator it = property.ChildrenBegin(); it != property.ChildrenEnd(); ++it) {
    // Skipped before first is touched, so children of other names leave no stray comma.
    if ((*it)->GetName() != "MetaProperty") continue;
    if (!first) out << ", " << lineEnd;
    first = false;
    WriteJsonAttributes(**it, out, depth + 1);
  }
  out << lineEnd << indent << "]";
}

void WriteJsonDevice(Property& device, Common::OutputStream& out, int32_t format, uint32_t depth) {
  out << Indent(depth) << "{" << kLineEnd;
  WriteAttributePairs(device, out, depth + 1);
  uint32_t sectionDepth = depth + 1;
  bool devices = false;
  for (Property::ChildIterator it = device.ChildrenBegin(); it != device.ChildrenEnd(); ++it) {
    const std::string& name = (*it)->GetName();
    if (name == "Device") {
      // The list opens at the first attached device, so a device without any has no "DeviceList"
      // key.
      if (!devices) {
        out << "," << kLineEnd << Indent(depth + 1);
        WriteJsonKey(out, "DeviceList");
        out << kLineEnd << Indent(depth + 1) << "[" << kLineEnd;
        // Attached devices stand two levels below their owner: for a device at depth 3, the
        // brackets are at 4 and the devices at 5.
        sectionDepth = depth + 2;
        devices = true;
      } else {
        out << "," << kLineEnd;
      }
      WriteJsonDevice(**it, out, format, sectionDepth);
    } else if (name == "MetaStructure") {
      const std::string key = SectionKey((*it)->AttributeText(kNameId));
      if (!key.empty()) WriteJsonMetaPropertyList(**it, out, format, sectionDepth, key);
    }
  }
  if (devices) out << kLineEnd << Indent(depth + 1) << "]";
  out << kLineEnd << Indent(depth) << "}";
}

void WriteWearGaugeJavaScript(Property& root, Common::OutputStream& out, int32_t format, uint32_t depth) {
  out << Indent(depth) << "var TelvarSSDWearGaugeReportJSON = { " << kLineEnd;
  out << Indent(depth + 1);
  WriteJsonKey(out, "TelvarSSDWearGaugeReport");
  out << kLineEnd << Indent(depth + 1) << "{" << kLineEnd;
  Property::ChildIterator it = root.ChildrenBegin();
  // A root without children gives an empty object; with children, both lists are written, even if
  // one has no elements.
  if (it != root.ChildrenEnd()) {
    out << Indent(depth + 2);
    WriteJsonKey(out, "MetaPropertyList");
    out << kLineEnd << Indent(depth + 2) << "[" << kLineEnd;
    // The iterator is shared with the device loop below, which goes on where this one stops. The
    // children must therefore be a run of "MetaProperty" followed directly by a run of "Device"; a
    // child of another name ends the walk.
    for (bool first = true; it != root.ChildrenEnd() && (*it)->GetName() == "MetaProperty"; ++it, first = false) {
      if (!first) out << ", " << kLineEnd;
      WriteJsonAttributes(**it, out, depth + 3);
    }
    out << kLineEnd << Indent(depth + 2) << "]," << kLineEnd;
    out << Indent(depth + 2);
    WriteJsonKey(out, "DeviceList");
    out << kLineEnd << Indent(depth + 2) << "[" << kLineEnd;
    for (bool first = true; it != root.ChildrenEnd() && (*it)->GetName() == "Device"; ++it, first = false) {
      if (!first) out << ", " << kLineEnd;
      WriteJsonDevice(**it, out, format, depth + 3);
    }
    out << kLineEnd << Indent(depth + 2) << "]" << kLineEnd;
  }
  out << Indent(depth + 1) << "}" << kLineEnd;
  out << Indent(depth) << "}";
}

void WriteJsonProperty(Property&, Common::OutputStream&, int32_t, uint32_t) {}

void WriteJsonReportHeader(Property& property, Common::OutputStream& out, int32_t format, uint32_t depth) {
  const std::string lineEnd = format == 6 ? kLineEnd : "";
  const std::string indent = format == 6 ? Indent(depth) : std::string();
  const std::string& name = property.GetName();
  // Quoted once for both forms below: the name is a key in the first and a value in the second.
  std::string quotedName(1, '"');
  quotedName += EscapeJsonString(name);
  quotedName += '"';
  if (name == "TelvarSSDWearGaugeReport" || name == "YRNReport") {
    out << indent << "{ " << quotedName << " : [";
  } else {
    out << indent << "{ \"type\" : " << quotedName;
  }
  for (const auto& attribute : property.Attributes())
    out << ", \"" << EscapeJsonString(attribute.first) << "\" : \"" << EscapeJsonString(attribute.second) << "\"";
  if (property.ChildrenBegin() == property.ChildrenEnd()) {
    out << "}" << lineEnd;
    return;
  }
  if (depth != 0) out << ", " << lineEnd;
  for (Property::ChildIterator it = property.ChildrenBegin(); it != property.ChildrenEnd(); ++it)
    WriteJsonProperty(**it, out, format, depth + 1);
  out << indent << "}," << lineEnd;
}

}  // namespace VLKSDL_PRIVATE
