#include "report/writers/report_writer_dispatch.h"

#include <string>

#include "report/tree/property_composite.h"
#include "report/tree/stream_text.h"
#include "report/writers/html_report_writer.h"
#include "report/writers/json_report_writer.h"
#include "report/writers/markup_escape.h"
#include "report/writers/text_report_writer.h"
#include "report/writers/xml_report_writer.h"

namespace VLKSDL_PRIVATE {

using enum ReportTexts::KnownName;
namespace {

const char kNl[] = "\r\n";
const char kSpacerRow[] = "<tr><td colspan=\"2\" height=\"15px;\"></td></tr>";
const char kScrollLinkStart[] =
    "<a style=\"cursor:hand;cursor:pointer;\" title=\"Click to scroll to this device\" ";

bool IsInformationItem(const PropertyPtr& child) { return child->AttributeText(kNameMarketingName).empty(); }

// Calls visit for every message below the "Errors" children of device.
template <typename Visit>
void ForEachMessage(const PropertyPtr& device, Visit visit) {
  for (Property::ChildIterator e = device->ChildrenBegin(), eEnd = device->ChildrenEnd(); e != eEnd; ++e) {
    const PropertyPtr& errors = *e;
    if (errors->GetName() != "Errors") continue;
    for (Property::ChildIterator m = errors->ChildrenBegin(), mEnd = errors->ChildrenEnd(); m != mEnd; ++m) {
      const PropertyPtr& message = *m;
      visit(message);
    }
  }
}

}  // namespace

void PropertyComposite::Write(Common::OutputStream& out, int32_t format, bool wearGauge, uint32_t depth) {
  switch (format) {
    case 0:
      if (!wearGauge) WriteHtmlReportFrame(*this, out);
      break;
    case 1:
      // The renderer passes depth 0: the file is written with the compact
      // section lists.
      if (wearGauge) WriteWearGaugeJavaScript(*this, out, static_cast<int32_t>(depth), 0);
      break;
    case 2:
      if (!wearGauge) WriteXmlProperty(*this, out, 2, false, depth);
      break;
    case 3:
      // The wear-gauge text report takes the same frame without the
      // consolidated error report.
      if (wearGauge) {
        WriteTextReportFrame(*this, out, WriteWearGaugeTextProperty, false);
      } else {
        WriteTextReportFrame(*this, out, WriteYRNTextProperty, true);
      }
      break;
    default:
      break;
  }
}

void WriteTextReportFrame(Property& root, Common::OutputStream& out, TextPropertyWriter writer,
                          bool withErrors) {
  for (Property::ChildIterator it = root.ChildrenBegin(); it != root.ChildrenEnd(); ++it) {
    const PropertyPtr& child = *it;
    if (IsInformationItem(child)) writer(out, child, 0);
  }
  if (root.ChildrenBegin() == root.ChildrenEnd()) return;

  out << kNl << "Device Summary:" << kNl;
  unsigned devices = 0;
  std::string errorText;
  for (Property::ChildIterator it = root.ChildrenBegin(); it != root.ChildrenEnd(); ++it) {
    const PropertyPtr& device = *it;
    if (IsInformationItem(device)) continue;
    const std::string& name = device->AttributeText(kNameMarketingName);
    out << "   " << name << kNl;
    ++devices;
    if (!withErrors) continue;
    ForEachMessage(device, [&](const PropertyPtr& message) {
      if (errorText.empty()) errorText = std::string("Consolidated Error Report:") + kNl;
      errorText += "   Controller: " + name + kNl;
      const std::string& about = message->AttributeText(kNameMarketingName);
      if (about != name) errorText += "       Device: " + about + kNl;
      errorText += "      Message: " + message->AttributeText(kNameMessage) + kNl;
    });
  }
  if (devices == 0) {
    out << kNl << "No supported controllers were detected." << kNl;
  } else if (!errorText.empty()) {
    out << kNl << errorText;
  }
  out << kNl;

  for (Property::ChildIterator it = root.ChildrenBegin(); it != root.ChildrenEnd(); ++it) {
    const PropertyPtr& device = *it;
    if (IsInformationItem(device)) continue;
    const std::string title = "Report for " + device->AttributeText(kNameMarketingName);
    out << title << kNl << std::string(title.size(), '-') << kNl;
    writer(out, device, 0);
    out << kNl;
  }
}

void WriteHtmlReportFrame(Property& root, Common::OutputStream& out) {
  if (root.ChildrenBegin() == root.ChildrenEnd()) return;
  out << "<table id=\"YRNReportTop\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\" "
         "class=\"dataTable\">"
      << "<caption>Diagnostic Report Information</caption>";
  unsigned devices = 0;
  for (Property::ChildIterator it = root.ChildrenBegin(); it != root.ChildrenEnd(); ++it) {
    const PropertyPtr& child = *it;
    if (!IsInformationItem(child)) {
      ++devices;
      continue;
    }
    out << "<tr>" << "<td width=\"20%\">" << HtmlEscaped{child->AttributeText(kNameId)} << "</td>"
        << "<td width=\"80%\">" << HtmlEscaped{child->AttributeText(kNameValue)} << "</td>" << "</tr>";
  }
  out << kSpacerRow << "<tr class=\"captionRow\"><th colspan=\"2\">Top-Level Controller(s)</th></tr>";
  if (devices == 0) {
    out << "<tr>" << "<td colspan=\"2\">No supported controllers were detected" << "</td></tr>"
        << "</table>";
    return;
  }

  std::string errorText;
  unsigned n = 0;
  for (Property::ChildIterator it = root.ChildrenBegin(); it != root.ChildrenEnd(); ++it) {
    const PropertyPtr& device = *it;
    if (IsInformationItem(device)) continue;
    const std::string iconId = "controllerIcon" + std::to_string(n++);
    const char* icon = device->AttributeText(kNameDeviceType) == "ArrayController" ? "images/ctrl20.png"
                                                                                : "images/zrmdevice20.png";
    const std::string deviceId = EscapeHtmlScriptArgument(device->AttributeText(kNameId));
    const std::string& deviceName = device->AttributeText(kNameMarketingName);
    out << "<tr>" << "<td colspan=\"2\">&#160;" << "<script language=\"javascript\">AddFilterToIcon(\""
        << iconId << "\", \"" << icon << "\", 20, 20);</script><span id=\"" << iconId
        << "\"></span>&#160;&#160;"
        << "<a style=\"cursor:hand;cursor:pointer;\" onclick=\"ScrollToYRNReportDevice('" << deviceId
        << "');\">" << HtmlEscaped{deviceName} << "</a>" << "</td>" << "</tr>";
    ForEachMessage(device, [&](const PropertyPtr& message) {
      if (errorText.empty()) {
        errorText = "<tr class=\"captionRow\"><th colspan=\"2\">Consolidated Error Report</th></tr>";
      }
      errorText += "<tr><td nowrap>";
      const std::string& about = message->AttributeText(kNameMarketingName);
      if (about != deviceName) {
        errorText += std::string(kScrollLinkStart) + "onclick=\"ScrollToYRNReportDevice('" + deviceId +
                     "');\"" + ">" + EscapeHtml(deviceName) + "</a> : ";
      }
      errorText += std::string(kScrollLinkStart) + "onclick=\"ScrollToYRNReportDevice('" +
                   EscapeHtmlScriptArgument(message->AttributeText(kNameId)) + "');\">" + EscapeHtml(about) +
                   "</a>" + "</td>" + "<td>" +
                   "<span><img align=\"absmiddle\" style=\"border:none;height:12px;width:12px;\" src=\"" +
                   HtmlSeverityIcon(message->AttributeText(kNameSeverity)) + "\"/></span>&#160;" +
                   EscapeHtml(message->AttributeText(kNameMessage)) + "</td></tr>";
    });
  }
  out << kSpacerRow;
  if (!errorText.empty()) out << errorText << kSpacerRow;
  out << "</table>";

  for (Property::ChildIterator it = root.ChildrenBegin(); it != root.ChildrenEnd(); ++it) {
    const PropertyPtr& device = *it;
    if (!IsInformationItem(device)) WriteHtmlProperty(out, device);
  }
}

}  // namespace VLKSDL_PRIVATE
