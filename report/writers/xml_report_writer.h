// The XML form of the report (YRNReport.xml): one element per property, one
// attribute per property attribute in name order, three blanks of
// indentation per level, CR LF after every line. The declaration line in
// front belongs to the report renderer.

#ifndef QMVLK_REPORT_WRITERS_XML_REPORT_WRITER_H_
#define QMVLK_REPORT_WRITERS_XML_REPORT_WRITER_H_

#include <cstdint>

#include "common/output_stream.h"
#include "report/tree/property.h"

namespace VLKSDL_PRIVATE {

// Writes property at depth and its subtree, each child as its Write with
// format and wearGauge writes it (a child of a kind of its own through that
// Write), the many small pieces gathered into large writes to out. Every attribute value is escaped
// (EscapeXmlAttribute) but a "MetaStructure"'s, written as it stands. A
// "MetaStructure" carries its "variation" in its "id" attribute, as
// "id (variation)", and not as an attribute of its own.
void WriteXmlProperty(Property& property, Common::OutputStream& out, int32_t format,
                      bool wearGauge, uint32_t depth);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_WRITERS_XML_REPORT_WRITER_H_
