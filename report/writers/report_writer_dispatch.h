// The report frames of the writer dispatch (PropertyComposite::Write):
// around the devices of a report root, the HTML top table with the report
// information, the controller list and the consolidated error report, and
// the text header with the device summary and one headed part per device.

#ifndef QMVLK_REPORT_WRITERS_REPORT_WRITER_DISPATCH_H_
#define QMVLK_REPORT_WRITERS_REPORT_WRITER_DISPATCH_H_

#include <cstdint>

#include "common/output_stream.h"
#include "report/tree/property.h"

namespace VLKSDL_PRIVATE {

// The writer of one information item or top-level device of a text report.
typedef void (*TextPropertyWriter)(Common::OutputStream& out, const PropertyPtr& property, uint32_t depth);

// The HTML frame of root; nothing for a root without children.
void WriteHtmlReportFrame(Property& root, Common::OutputStream& out);

// The text frame of root, each item and device written by writer; the
// consolidated error report only when withErrors is set.
void WriteTextReportFrame(Property& root, Common::OutputStream& out, TextPropertyWriter writer,
                          bool withErrors);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_WRITERS_REPORT_WRITER_DISPATCH_H_
