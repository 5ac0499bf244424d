// The text form of one report element (YRNReport.txt and
// TelvarSSDWearGaugeReport.txt): structure titles, label and value lines,
// member tables of arrays of structures, and the device error table. The
// frame around the devices (summary, headings) belongs to the writer
// dispatch.

#ifndef QMVLK_REPORT_WRITERS_TEXT_REPORT_WRITER_H_
#define QMVLK_REPORT_WRITERS_TEXT_REPORT_WRITER_H_

#include <cstdint>

#include "common/output_stream.h"
#include "report/tree/property.h"

namespace VLKSDL_PRIVATE {

// Writes property (a "Device", "MetaStructure", "MetaProperty",
// "MetaPropertyStructure" or "Errors" element) and what lies below it at
// depth. Another element name writes nothing and costs one debug-log line.
void WriteYRNTextProperty(Common::OutputStream& out, const PropertyPtr& property, uint32_t depth);

// The same for the SSD wear-gauge report: of the structures only those
// with the id "TelvarSSD Wear Gauge" or "Physical Drive Info" are written,
// and "Errors" is one more element it leaves out (one debug-log line each,
// nothing of their subtree).
void WriteWearGaugeTextProperty(Common::OutputStream& out, const PropertyPtr& property, uint32_t depth);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_WRITERS_TEXT_REPORT_WRITER_H_
