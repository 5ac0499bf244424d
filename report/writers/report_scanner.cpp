#include "report/writers/report_scanner.h"

#include <algorithm>

#include "common/string_utils.h"

namespace VLKSDL_PRIVATE {

namespace {

const char kControllerHeading[] = ": Identify Controller";
const char kRisAreaHeading[] = ": RIS Data Area";
const char kMetadataHeading[] = ": Corvex Configuration Metadata";
const char kHexDumpName[] = "RIS Hex Dump";
const char kDeviceNumberName[] = "Device Number";
constexpr std::size_t kDeviceColumn = 49;

bool HasBlankNameColumns(const std::string& line) {
  return Common::Trim(line.substr(0, TextReportScanner::kValueColumn)).empty();
}

int DigitValue(char c) {
  const int code = static_cast<unsigned char>(c);
  return code - 48 <= 9 && code >= 48 ? code - 48 : code - 87;
}

// Groups of two digits and a separator from column 40 to the line's end.
void DecodeHexLine(const std::string& line, std::string& bytes, std::size_t& stored) {
  for (std::size_t at = TextReportScanner::kValueColumn; at + 1 < line.size(); at += 3) {
    if (stored >= TextReportScanner::kHexDumpSize) return;
    bytes[stored++] = static_cast<char>((DigitValue(line[at]) * 16 + DigitValue(line[at + 1])) & 0xFF);
  }
}

}  // namespace

TextReportScanner::TextReportScanner(const Common::shared_ptr<std::string>& text, std::uint32_t size)
    : m_text(text), m_size(text ? std::min<std::uint32_t>(size, static_cast<std::uint32_t>(text->size())) : 0),
      m_position(0) {}

bool TextReportScanner::ReadLine(std::string& line) {
  line.clear();
  if (m_position >= m_size) return false;
  const char* text = m_text->data();
  if (text[m_position] == '\n') {
    ++m_position;
    return true;
  }
  const char* begin = text + m_position;
  const char* end = text + m_size;
  const char* lf = std::find(begin, end, '\n');
  if (lf != end) {
    const char* last = lf;
    if (last > begin && last[-1] == '\r') --last;
    line.assign(begin, last);
    m_position = static_cast<std::uint32_t>(lf - text) + 1;
    return true;
  }
  const std::size_t remaining = static_cast<std::size_t>(end - begin);
  m_position = m_size;
  if (remaining < 2) return false;
  line.assign(begin, end);
  return true;
}

bool TextReportScanner::ReadNextLine(std::string& line) {
  if (!m_pending.empty()) {
    line = m_pending;
    m_pending.clear();
    return true;
  }
  while (ReadLine(line))
    if (!line.empty()) return true;
  return false;
}

bool TextReportScanner::GetNextController(std::string& name) {
  std::string line;
  while (ReadNextLine(line)) {
    const std::size_t at = line.rfind(kControllerHeading);
    if (at == std::string::npos) continue;
    name = Common::Trim(line.substr(0, at));
    return true;
  }
  return false;
}

bool TextReportScanner::GetNextRISArea() {
  std::string line;
  while (ReadNextLine(line)) {
    if (line.find(kRisAreaHeading) != std::string::npos || line.find(kMetadataHeading) != std::string::npos)
      return true;
    if (line.find(kControllerHeading) != std::string::npos) {
      m_pending = line;
      return false;
    }
  }
  return false;
}

bool TextReportScanner::GetNextPair(std::string& name, std::string& value) {
  std::string line;
  if (!ReadNextLine(line) || line.size() <= kValueColumn) return false;
  name = Common::Trim(line.substr(0, kValueColumn));
  value = Common::Trim(line.substr(kValueColumn));
  if (name == kDeviceNumberName) {
    ReadDeviceTable(value);
  } else if (name == kHexDumpName) {
    ReadHexDump(line, value);
  }
  return true;
}

void TextReportScanner::ReadHexDump(const std::string& firstLine, std::string& value) {
  std::string bytes(kHexDumpSize, '\0');
  std::size_t stored = 0;
  DecodeHexLine(firstLine, bytes, stored);
  std::string line;
  while (ReadNextLine(line)) {
    if (line.size() > kValueColumn && HasBlankNameColumns(line)) {
      DecodeHexLine(line, bytes, stored);
      continue;
    }
    m_pending = line;
    break;
  }
  value.swap(bytes);
}

void TextReportScanner::ReadDeviceTable(std::string& value) {
  std::string line;
  if (!ReadNextLine(line)) return;
  if (line.size() <= 50 || line.compare(kDeviceColumn, 6, "Device") != 0 ||
      line.find("Status") == std::string::npos) {
    m_pending = line;
    return;
  }
  const std::size_t status = line.find("Status");
  value.clear();
  std::string rule;
  if (!ReadNextLine(rule)) return;
  while (ReadNextLine(line)) {
    if (!HasBlankNameColumns(line)) {
      m_pending = line;
      return;
    }
    // A row that ends before the device column names nothing.
    const std::string device =
        line.size() > kDeviceColumn && status > kDeviceColumn
            ? Common::Trim(line.substr(kDeviceColumn, status - kDeviceColumn))
            : std::string();
    if (value.empty()) {
      value = device;
    } else {
      value.append(",").append(device);
    }
  }
}

}  // namespace VLKSDL_PRIVATE
