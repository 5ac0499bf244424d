// Writes one rendering of the sample report to standard output, for the
// parser checks run beside the unit tests:
//   xml   the XML file: the declaration line, then format 2
//   html  format 0 inside a minimal page
//   text  format 3
//   tree  the tree itself as JSON, every attribute value as hex bytes
//         (names and attributes in order), for the checks to compare with

#include <cstdio>
#include <cstring>
#include <string>

#include "report/tests/sample/sample_report_tree.h"

namespace {

using VLKSDL_PRIVATE::Property;
using VLKSDL_PRIVATE::PropertyPtr;

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

std::string TreeJson(const PropertyPtr& property) {
  std::string json = "{\"name\":\"" + Hex(property->GetName()) + "\",\"attributes\":[";
  bool first = true;
  for (const Property::AttributeMap::value_type& attribute : property->Attributes()) {
    if (!first) json += ",";
    first = false;
    json += "[\"" + Hex(attribute.first) + "\",\"" + Hex(attribute.second) + "\"]";
  }
  json += "],\"children\":[";
  first = true;
  for (Property::ChildIterator it = property->ChildrenBegin(); it != property->ChildrenEnd(); ++it) {
    if (!first) json += ",";
    first = false;
    json += TreeJson(*it);
  }
  return json + "]}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s xml|html|text|tree\n", argv[0]);
    return 2;
  }
  const PropertyPtr root = qmvlk_report_test::BuildSampleReport();
  std::string text;
  if (std::strcmp(argv[1], "xml") == 0) {
    text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + qmvlk_report_test::Render(2);
  } else if (std::strcmp(argv[1], "html") == 0) {
    text = "<!DOCTYPE html><html><head><title>Report</title></head><body>" + qmvlk_report_test::Render(0) +
           "</body></html>";
  } else if (std::strcmp(argv[1], "text") == 0) {
    text = qmvlk_report_test::Render(3);
  } else if (std::strcmp(argv[1], "tree") == 0) {
    text = TreeJson(root);
  } else {
    std::fprintf(stderr, "unknown form: %s\n", argv[1]);
    return 2;
  }
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
