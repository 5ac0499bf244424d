// The SSD wear-gauge data file (TelvarSSDWearGaugeReport.js): the report
// tree in JSON notation, assigned to one script variable for the report's
// page to read. The root's leading "MetaProperty" children form its
// "MetaPropertyList", its "Device" children its "DeviceList"; each device
// carries its attributes, four of its sections by their ids, and the
// devices recorded below it. Lines end in CR LF, three blanks indent a
// level, and every text from the tree is written as a JSON string.

#ifndef QMVLK_REPORT_WRITERS_JSON_REPORT_WRITER_H_
#define QMVLK_REPORT_WRITERS_JSON_REPORT_WRITER_H_

#include <cstdint>
#include <string>

#include "common/output_stream.h"
#include "report/tree/property.h"

namespace VLKSDL_PRIVATE {

// The text between the double quotes of a JSON string: a double quote and
// a backslash preceded by a backslash, a byte below 0x20 as \u00XX, every
// other byte unchanged.
std::string EscapeJsonString(const std::string& text);

// The quoted key and " : ".
void WriteJsonKey(Common::OutputStream& out, const std::string& key);
// The property's attributes as one object at depth, without a line end
// after its closing brace.
void WriteJsonAttributes(const Property& property, Common::OutputStream& out, uint32_t depth);
// ",", the key and the list of the property's "MetaProperty" children. The
// format code 6 puts the list's brackets on lines of their own, any other
// code on the line of the key.
void WriteJsonMetaPropertyList(Property& property, Common::OutputStream& out, int32_t format, uint32_t depth,
                               const std::string& key);
// A "Device" property as an object with its sections and its devices.
void WriteJsonDevice(Property& device, Common::OutputStream& out, int32_t format, uint32_t depth);
// The whole data file for the report root; it ends with the closing brace.
void WriteWearGaugeJavaScript(Property& root, Common::OutputStream& out, int32_t format, uint32_t depth);
// The JSON of one property of the tree: nothing, for every property.
void WriteJsonProperty(Property& property, Common::OutputStream& out, int32_t format, uint32_t depth);
// The opening of a report object: "{ " with the quoted name of a report root
// ("TelvarSSDWearGaugeReport" or "YRNReport") and " : [", or with the pair
// "type" and the name for any other property, then its attribute pairs on
// the same line, its children's JSON and the closing brace. The format code
// 6 indents it and ends its lines with CR LF; any other code writes it
// without indent and line ends.
void WriteJsonReportHeader(Property& property, Common::OutputStream& out, int32_t format, uint32_t depth);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_WRITERS_JSON_REPORT_WRITER_H_
