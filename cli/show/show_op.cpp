// The show operation's object and the primitives every printer shares:
// the header-once rule, the enclosure heading and the attribute line.
#include "cli/show/show_op.h"

#include "cli/facade/device_names.h"
#include "cli/show/show_text.h"
#include "cli/strings/device_display_name.h"
#include "cli/strings/string_mapper.h"
#include "common/compound_list.h"

// Holds the state that lets successive printers share one output without repeating headings, and
// turns device attributes into lines of text. A value goes from ShowText::DisplayValue through
// PrintValueLine to m_printer, and an empty value ends the path without output. The remembered
// headings belong to each object, while these counters are static and keep adding up across show
// operations until they are cleared.
std::int32_t CShowOp::m_numSSDWearout_summary = 0;
std::int32_t CShowOp::m_numSSDs_summary = 0;
std::int32_t CShowOp::m_totalNonCXSSDs_summary = 0;
std::int32_t CShowOp::m_totalSSDNVMe_summary = 0;
std::int32_t CShowOp::m_totalSSDSATA_summary = 0;
std::int32_t CShowOp::m_totalSSDSAS_summary = 0;

// m_facade is built from m_printer, so m_printer must stay declared before it in the class:
// members are initialized in declaration order, not in the order of this list. The remembered
// texts start empty, so the first non-empty heading differs from them and is printed.
CShowOp::CShowOp(bool detail, CLIPrinter& printer, bool config, bool logicalDriveGroupOpen,
                 bool physicalDriveGroupOpen, bool arraySeparatorDone, bool physicalView, bool ssdInfo,
                 bool ssdSummary, bool listing)
    : CPerformOp(printer),
      m_printer(printer),
      m_facade(m_printer),
      m_bDetail(detail),
      m_bConfig(config),
      m_bLogicalDriveGroupOpen(logicalDriveGroupOpen),
      m_bPhysicalDriveGroupOpen(physicalDriveGroupOpen),
      m_bArraySeparatorDone(arraySeparatorDone),
      m_bPhysicalView(physicalView),
      m_bSSDInfo(ssdInfo),
      m_bSSDSummary(ssdSummary),
      m_bListing(listing) {}

// After a copy, each object remembers headings on its own: a header printed through one is not
// known to the other.
CShowOp::CShowOp(const CShowOp& other) = default;
CShowOp& CShowOp::operator=(const CShowOp& other) = default;
CShowOp::~CShowOp() = default;

// The header is remembered when the text is returned, not when it is printed, so a caller that
// drops the result loses that heading. Asking for A, A, B, A gives "A\n", "", "B\n", "A\n", since
// only the last header is kept.
std::string CShowOp::GetDeviceHeader(const std::string& header) {
  if (header.empty() || header == m_sLastHeader || m_bConfig) return "";
  m_sLastHeader = header;
  return header + "\n";
}

void CShowOp::PrintDeviceHeader(const Common::shared_ptr<Core::Device>& device) {
  m_printer.Print(m_bConfig ? std::string() : GetDeviceHeader(GetDeviceDisplayName(device)));
}

// Unlike the device header, this does not depend on m_bConfig. Headings are compared as text, so
// two enclosures in a row with the same display name share one heading.
std::string CShowOp::GetEnclosureHeader(const Common::shared_ptr<Core::Device>& device) {
  const std::string text = GetEnclosureDisplayName(device, true);
  if (text == m_sLastEnclosure) return "";
  m_sLastEnclosure = text;
  return "\n" + text + "\n\n";
}

void CShowOp::PrintAttributeLine(const Common::shared_ptr<Core::Device>& device, std::string_view attributeName,
                                 std::string_view label, std::string_view suffix, int indentLevel, int width) {
  // Leaves before the display text is made, work that a disabled printer would waste.
  if (!m_printer.IsEnabled()) return;
  PrintValueLine(ShowText::DisplayValue(device, attributeName), label, suffix, indentLevel, width);
}

void CShowOp::PrintMappedAttributeLine(const Common::shared_ptr<Core::Device>& device, std::string_view attributeName,
                                       std::string_view suffix, int indentLevel, int width) {
  if (!m_printer.IsEnabled()) return;
  const std::string value = ShowText::DisplayValue(device, attributeName);
  if (value.empty()) return;
  std::string label = MapString(std::string(attributeName));
  label += ": ";
  PrintValueLine(value, label, suffix, indentLevel, width);
}

void CShowOp::PrintValueLine(const std::string& value, std::string_view label, std::string_view suffix,
                             int indentLevel, int width) {
  if (value.empty()) return;
  // The line is made in one piece: the indentation (three blanks a level,
  // as ShowText::Indent) and the label, then the value and the suffix; no
  // item of a list is longer than the whole value.
  const std::size_t indent = indentLevel > 0 ? 3 * static_cast<std::size_t>(indentLevel) : 0;
  std::string line;
  // For level 2, label "Drive Type: ", value "SAS" and suffix " Drive\n" this is 6 + 12 + 3 + 7 =
  // 28 characters.
  const std::size_t length = indent + label.size() + value.size() + suffix.size();
  if (length > line.capacity()) line.reserve(length);
  if (indent != 0) line.append(indent, ' ');
  line.append(label);
  // Mostly a value of one item, printed without parsing it into a list.
  if (value.find(COMPOUND_ATTRIBUTE_VALUE_DELIMITER) == std::string::npos) {
    m_printer.Print(line.append(value).append(suffix), width);
    return;
  }
  // Marks the end of indentation and label, the part that all items share; level 3 with "Model: "
  // gives 9 + 7 = 16.
  const std::size_t prefixLength = line.size();
  const Common::CompoundList items(value, true);
  for (auto it = items.begin(); it != items.end(); ++it) {
    // Cuts off the previous item and its suffix, so that each item gets its own labelled line
    // instead of being added to the one before.
    line.resize(prefixLength);
    m_printer.Print(line.append(*it).append(suffix), width);
  }
}
