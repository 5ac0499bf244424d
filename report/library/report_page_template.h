// The page of "YRNReport.htm": a viewer frame whose container division
// receives the HTML rendering of the report at the placeholder.

#ifndef QMVLK_REPORT_LIBRARY_REPORT_PAGE_TEMPLATE_H_
#define QMVLK_REPORT_LIBRARY_REPORT_PAGE_TEMPLATE_H_

#include <functional>
#include <string>

#include "common/output_stream.h"

namespace VLKSDL_PRIVATE {

// Where the rendering goes; replaced once.
extern const char kReportPagePlaceholder[];

// The page, its lines ending in CR LF.
const std::string& ReportPageTemplate();

// The page with the first placeholder replaced by body, and every mention
// of the viewer's save button by the name of the XML member.
std::string BuildReportPage(const std::string& body);

// The same page written to out as it is made: writeBody writes the body at
// the placeholder, and what it writes is filtered as it goes through.
void WriteReportPage(Common::OutputStream& out, const std::function<void(Common::OutputStream&)>& writeBody);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_LIBRARY_REPORT_PAGE_TEMPLATE_H_
