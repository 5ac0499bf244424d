// The HTML form of one report device (the body of YRNReport.htm): a table
// per device with its caption path, section links, attached devices, error
// report and sections, the tables of attached devices nested inside.
//
// The links call the script functions of the page around the body:
// ScrollToYRNReportTop(), ScrollToYRNReportDevice(deviceId) and
// ScrollToYRNReportDeviceSection(deviceId, sectionId); the tables use the
// classes "dataTable", "captionRow", "altRowColor" and "nestedTable". Every
// text from the tree is escaped (EscapeHtml, EscapeHtmlScriptArgument).

#ifndef QMVLK_REPORT_WRITERS_HTML_REPORT_WRITER_H_
#define QMVLK_REPORT_WRITERS_HTML_REPORT_WRITER_H_

#include <string>

#include "common/output_stream.h"
#include "report/tree/property.h"

namespace VLKSDL_PRIVATE {

// The separator of the caption paths: no-break space, arrow, no-break space.
extern const char kHtmlBreadcrumbSeparator[];

// The icon of a message's severity: "Critical", "Warning", anything else.
const char* HtmlSeverityIcon(const std::string& severity);

// Writes a "Device", "Errors", "MetaStructure", "MetaProperty" or
// "MetaPropertyStructure" property and what lies below it; any other
// element writes nothing. Member rows alternate between the class
// "altRowColor" and none, the first row of the process an "altRowColor"
// one; the alternation runs on across sections, devices, renderings and
// reports of the process.
void WriteHtmlProperty(Common::OutputStream& out, const PropertyPtr& property);

// The scroll link of a "Device" and, nested below it, those of its
// attached devices, to any depth.
void WriteHtmlDeviceLinkTree(const PropertyPtr& device, Common::OutputStream& out);

// Puts in front of path the links of property's ancestors: the top link for
// the root, one device link per ancestor between, and the separator for
// property itself.
void BuildHtmlBreadcrumb(const PropertyPtr& property, std::string& path, const std::string& separator);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_WRITERS_HTML_REPORT_WRITER_H_
