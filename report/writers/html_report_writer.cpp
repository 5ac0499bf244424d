/*
 * Turns a property tree into HTML by choosing a writer from each property's element name; the
 * device and structure writers hand their children back to that same choice, so the tree's nesting
 * is followed by recursion. Errors, sections and members are written as bare table rows and count
 * on the table of the enclosing device being open. Ids from the tree serve both as element ids and
 * as arguments of the scroll calls, escaped differently for each use. One flag shared by the whole
 * process carries the row striping from each member row to the next.
 */
#include "report/writers/html_report_writer.h"

#include <atomic>
#include <cstdint>

#include "report/tree/stream_text.h"
#include "report/writers/markup_escape.h"
#include "report/writers/text_layout.h"

namespace VLKSDL_PRIVATE {

using enum ReportTexts::KnownName;

const char kHtmlBreadcrumbSeparator[] = "&#160;&#8594;&#160;";

namespace {

// Ends in a blank, so that the onclick attribute can follow directly.
const char kDeviceLinkStart[] =
    "<a style=\"cursor:hand;cursor:pointer;\" title=\"Click to scroll to this device\" ";
const char kRisHexDumpNote[] =
    "Not displayed.  Note: The configuration metadata has been captured but it is too large to "
    "display in this application. A complete report, including the metadata, is available by "
    "clicking on the \"Save Report\" button below.";

HtmlEscaped Attr(const PropertyPtr& property, ReportTexts::NameId name) {
  return HtmlEscaped{property->AttributeText(name)};
}

// For a single-quoted script string inside an onclick attribute. The text is escaped for the
// script first and for HTML second, because the browser undoes them in the opposite order: the id
// a'b becomes a\&#39;b, which the script sees as a\'b.
std::string ScriptArg(const PropertyPtr& property, ReportTexts::NameId name) {
  return EscapeHtmlScriptArgument(property->AttributeText(name));
}

// Starts from an empty path, which BuildHtmlBreadcrumb needs in order to put the bare separator,
// not a link, for property itself.
std::string Breadcrumb(const PropertyPtr& property) {
  std::string path;
  BuildHtmlBreadcrumb(property, path, kHtmlBreadcrumbSeparator);
  return path;
}

// " (variation)" when the property has one.
std::string Variation(const PropertyPtr& property) {
  const std::string& variation = property->AttributeText(kNameVariation);
  if (variation.empty()) return std::string();
  return " (" + EscapeHtml(variation) + ")";
}

// Whether the next member row of the process is an alternate one. One
// report is rendered at a time; the renderings beside the HTML one do not
// touch it.
std::atomic<bool> g_alternateRow{true};

// Flips the flag for the row after this one. A member table takes one turn as a whole, since its
// inner rows do not come through here.
void WriteRowStart(Common::OutputStream& out) {
  const bool alternate = g_alternateRow.load();
  g_alternateRow.store(!alternate);
  out << (alternate ? "<tr class=\"altRowColor\">" : "<tr>");
}

// Goes over the children three times: for the section links, for the links of the attached
// devices, and for the content itself, so that the links stand above what they lead to.
void WriteDevice(Common::OutputStream& out, const PropertyPtr& device) {
  out << "<table id=\"" << Attr(device, kNameId)
      << "\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\" class=\"dataTable\">\n";
  out << "<caption>" << Breadcrumb(device) << Attr(device, kNameMarketingName) << "</caption>";
  out << "<tr>" << "<td nowrap=\"1\" width=\"20%\" align=\"right\">Report Section(s):</td>"
      << "<td colspan=\"2\">";
  bool anySection = false;
  uint32_t attached = 0;
  for (Property::ChildIterator it = device->ChildrenBegin(), itEnd = device->ChildrenEnd(); it != itEnd; ++it) {
    const PropertyPtr& child = *it;
    // Counted ahead because the label cell's rowspan must be known before the first attached row
    // is written. With three attached devices the first row holds a label spanning 3 rows, and the
    // other two hold a link cell only.
    if (child->GetName() == "Device") ++attached;
    if (child->GetName() != "MetaStructure") continue;
    if (anySection) out << "<br/>";
    anySection = true;
    out << "<a style=\"cursor:hand;cursor:pointer;\" onclick=\"ScrollToYRNReportDeviceSection('"
        << ScriptArg(device, kNameId) << "','" << ScriptArg(child, kNameId) << "');\">" << Attr(child, kNameId)
        << Variation(child) << "</a>";
  }
  if (!anySection) out << "<a style=\"cursor:hand;cursor:pointer;\">None<br/></a>";
  out << "</td>" << "</tr>";
  bool first = true;
  for (Property::ChildIterator it = device->ChildrenBegin(), itEnd = device->ChildrenEnd(); it != itEnd; ++it) {
    const PropertyPtr& child = *it;
    if (child->GetName() != "Device") continue;
    out << "<tr>";
    if (first) {
      out << "<td nowrap=\"1\" align=\"right\" valign=\"top\"" << " rowspan=\"" << std::to_string(attached)
          << "\">" << "Attached Device(s):" << "</td>";
      first = false;
    }
    out << "<td colspan=\"2\">";
    WriteHtmlDeviceLinkTree(child, out);
    out << "</td>" << "</tr>";
  }
  // Content follows the order of the children. An attached device comes back into WriteDevice from
  // here and gets a table of its own.
  for (Property::ChildIterator it = device->ChildrenBegin(), itEnd = device->ChildrenEnd(); it != itEnd; ++it) {
    const PropertyPtr& child = *it;
    WriteHtmlProperty(out, child);
  }
  out << "</table>";
}

void WriteErrors(Common::OutputStream& out, const PropertyPtr& errors) {
  bool first = true;
  for (Property::ChildIterator it = errors->ChildrenBegin(), itEnd = errors->ChildrenEnd(); it != itEnd; ++it) {
    const PropertyPtr& message = *it;
    if (message->GetName() != "Message") continue;
    // The headings wait for the first "Message", so an element without one leaves no empty error
    // section.
    if (first) {
      out << "<tr class=\"captionRow\">" << "<th colspan=\"3\">" << Breadcrumb(errors)
          << "Device Error Report</th>" << "</tr>" << "<tr>" << "<th>Device</th>"
          << "<th align=\"left\">Status</th>" << "</tr>";
      first = false;
    }
    // The message's id is passed as the device id to scroll to, so it has to match the id
    // WriteDevice gives that device's table.
    out << "<tr>" << "<td nowrap>" << kDeviceLinkStart << "onclick=\"ScrollToYRNReportDevice('"
        << ScriptArg(message, kNameId) << "');\">" << Attr(message, kNameMarketingName) << "</a>" << "</td>";
    out << "<td>" << "<span><img align=\"absmiddle\" style=\"border:none;height:12px;width:12px;\" src=\""
        << HtmlSeverityIcon(message->AttributeText(kNameSeverity)) << "\"/></span>&#160;" << Attr(message, kNameMessage)
        << "</td>" << "</tr>";
  }
}

// The caption row's id is the one the section links of WriteDevice pass as their second argument;
// both must stay the same attribute.
void WriteStructure(Common::OutputStream& out, const PropertyPtr& structure) {
  out << "<tr class=\"captionRow\" id=\"" << Attr(structure, kNameId) << "\">" << "<th colspan=\"3\">"
      << Breadcrumb(structure) << Attr(structure, kNameId) << Variation(structure) << "</th></tr>" << "\r\n";
  for (Property::ChildIterator it = structure->ChildrenBegin(), itEnd = structure->ChildrenEnd(); it != itEnd; ++it) {
    const PropertyPtr& child = *it;
    WriteHtmlProperty(out, child);
  }
}

void WriteMember(Common::OutputStream& out, const PropertyPtr& member) {
  WriteRowStart(out);
  const std::string& id = member->AttributeText(kNameId);
  out << "<td width=\"20%\">" << HtmlEscaped{id} << "</td>" << "<td width=\"80%\" colspan=\"2\">";
  // The value of this member is not even fetched; the fixed note takes its place.
  if (id == "RIS Hex Dump") {
    out << kRisHexDumpNote;
  } else {
    std::string scratch;
    out << HtmlEscaped{PropertyValueText(*member, scratch)};
  }
  out << "</td></tr>";
}

// One outer row holding a nested table. The headings are the ids of the first child row's cells,
// and later rows are matched to them by position alone, so each row needs the same cells in the
// same order.
void WriteMemberTable(Common::OutputStream& out, const PropertyPtr& table) {
  WriteRowStart(out);
  out << "<td>" << Attr(table, kNameId) << "</td>" << "<td colspan=\"2\">";
  std::string scratch;
  const std::string_view valueText = PropertyValueText(*table, scratch);
  // The literal text "empty" is left out, so that only the nested table shows. valueText is used
  // up here, before the cell loop passes scratch on again.
  if (valueText != "empty") out << HtmlEscaped{valueText};
  out << "<table cellspacing=\"0\" cellpadding=\"3\" class=\"nestedTable\">" << "<tr class=\"captionRow\">";
  Property::ChildIterator firstRow = table->ChildrenBegin();
  // A table without rows still gets its heading row, with no cells in it.
  if (firstRow != table->ChildrenEnd()) {
    const PropertyPtr& row = *firstRow;
    for (Property::ChildIterator cell = row->ChildrenBegin(), cellEnd = row->ChildrenEnd(); cell != cellEnd; ++cell) {
      out << "<th>" << Attr(*cell, kNameId) << "</th>";
    }
  }
  out << "</tr>";
  for (Property::ChildIterator it = table->ChildrenBegin(), itEnd = table->ChildrenEnd(); it != itEnd; ++it) {
    const PropertyPtr& row = *it;
    out << "<tr>";
    for (Property::ChildIterator cell = row->ChildrenBegin(), cellEnd = row->ChildrenEnd(); cell != cellEnd; ++cell) {
      out << "<td>" << HtmlEscaped{PropertyValueText(**cell, scratch)} << "</td>";
    }
    out << "</tr>";
  }
  out << "</table></td></tr>";
}

}  // namespace

// The comparison is exact: "critical" or an empty severity gets the last icon.
const char* HtmlSeverityIcon(const std::string& severity) {
  if (severity == "Critical") return "images/critical12.png";
  if (severity == "Warning") return "images/degraded12.png";
  return "images/infostat12.png";
}

// Other names fall through silently, which lets callers pass on their children unfiltered. A
// "Message" is such a name and reaches the page through WriteErrors alone.
void WriteHtmlProperty(Common::OutputStream& out, const PropertyPtr& property) {
  const std::string& name = property->GetName();
  if (name == "Device") {
    WriteDevice(out, property);
  } else if (name == "Errors") {
    WriteErrors(out, property);
  } else if (name == "MetaStructure") {
    WriteStructure(out, property);
  } else if (name == "MetaProperty") {
    WriteMember(out, property);
  } else if (name == "MetaPropertyStructure") {
    WriteMemberTable(out, property);
  }
}

void WriteHtmlDeviceLinkTree(const PropertyPtr& device, Common::OutputStream& out) {
  out << "<a style=\"cursor:hand;cursor:pointer;\"" << " onclick=\"ScrollToYRNReportDevice('"
      << ScriptArg(device, kNameId) << "');\">" << Attr(device, kNameMarketingName) << "</a>";
  bool any = false;
  for (Property::ChildIterator it = device->ChildrenBegin(), itEnd = device->ChildrenEnd(); it != itEnd; ++it) {
    const PropertyPtr& child = *it;
    if (child->GetName() != "Device") continue;
    // Opened at the first attached device and closed below only if opened, so a device without any
    // is just its link. Each level moves a further 60 pixels to the right.
    if (!any) out << "<table style=\"margin-left:60px;border-collapse:collapse;\">";
    any = true;
    out << "<tr>" << "<td style=\"border:none;padding:0px;\">";
    WriteHtmlDeviceLinkTree(child, out);
    out << "</td>" << "</tr>";
  }
  if (any) out << "</table>";
}

// Walks from property up to the root, putting each piece in front of the last. For a drive below
// controller C below the root, path grows from the separator to separator, "[ C ]", separator, and
// finally gets "[ Top ]" in front. The caller then appends the drive's own name.
void BuildHtmlBreadcrumb(const PropertyPtr& property, std::string& path, const std::string& separator) {
  static const char kTopLink[] =
      "<a style=\"cursor:hand;cursor:pointer;\" title=\"Scroll to the top of the report\""
      " onclick=\"ScrollToYRNReportTop();\">[ Top ]</a>";
  for (const Property* current = property.get(); current != nullptr; current = current->ParentProperty()) {
    if (!current->HasParent()) {
      path = kTopLink + path;
      return;
    }
    // An empty path marks the first step, property itself. Hence path must come in empty, or
    // property would get a link too, and separator must not be empty, or no ancestor would get a
    // device link.
    if (path.empty()) {
      path = separator;
    } else {
      path = separator +
             "<a style=\"cursor:hand;cursor:pointer;\" title=\"Click to scroll to this device\"" +
             " onclick=\"ScrollToYRNReportDevice('" + EscapeHtmlScriptArgument(current->AttributeText(kNameId)) +
             "');\">" + "[ " + EscapeHtml(current->AttributeText(kNameMarketingName)) + " ]</a>" + path;
    }
  }
}

}  // namespace VLKSDL_PRIVATE
