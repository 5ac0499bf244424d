#include "cli/targets/drive_list.h"

#include <algorithm>
#include <cstdlib>

#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/text_helpers.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"

namespace {

namespace Drive = Interface::StorageMod::PhysicalDrive;

const char* const kPortNames[] = {"1I", "2I", "3I", "4I", "5I", "6I", "7I", "8I", "1E", "2E", "3E", "4E"};

// Pieces of text between separators, empty pieces kept.
std::vector<std::string> Cut(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t end = text.find(separator); end != std::string::npos; end = text.find(separator, start)) {
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

bool IsDigits(const std::string& text) { return AllCharactersMatch(isdigit, text); }

std::string Raised(const std::string& field) {
  for (size_t i = 0; i + 1 < std::size(kPortNames); ++i) {
    if (field == kPortNames[i]) return kPortNames[i + 1];
  }
  return std::to_string(PortNumberOf(field) + 1);
}

std::string Joined(const std::vector<std::string>& fields, bool marker) {
  return JoinWords(fields.begin(), fields.end(), ":") + (marker ? "*" : "");
}

// A box or bay of the address is above its limit.
bool BeyondLimit(const std::vector<std::string>& fields, const std::vector<std::string>& limits) {
  if (limits.size() != fields.size()) return false;
  for (size_t i = fields.size() == 3 ? 1 : 0; i < fields.size(); ++i) {
    if (IsDigits(fields[i]) && PortNumberOf(fields[i]) > PortNumberOf(limits[i])) return true;
  }
  return false;
}

bool Refuse(CLIPrinter& printer, const std::string& message) {
  CError::PrintError(printer, message, "", 1);
  return false;
}

// One range item into its addresses; false after an error report.
bool ExpandRange(const std::string& item, const std::string& start, const std::string& end, CLIPrinter& printer,
                 bool marker, std::string& out) {
  std::vector<std::string> first = Cut(start, ':');
  std::vector<std::string> last = Cut(end, ':');
  std::vector<std::string> limits;
  const bool named = start.find_first_of("EI") != std::string::npos;
  if (first.size() == 2) {
    limits = {"8", "70"};
  } else if (named) {
    // The port limit is 4 for internal and external names alike: a range
    // that runs past 4I stops at the last bay of the last box of 4I.
    limits = {"4", "8", "70"};
  } else {
    if (first.empty() || last.empty() || first[0] != last[0]) {
      return Refuse(printer, "The beginning and ending number must be the same. ");
    }
    limits = {"9", "8", "70"};
  }
  // A start beyond a limit is refused rather than lowered: lowered, it
  // names a drive before the range that the user never named, so that
  // "physicaldrive 1I:9:1-1I:9:2 modify erase" would erase 1I:8:70.
  if (first.size() != last.size() || BeyondLimit(first, limits) || !ClampDriveAddress(first, limits) ||
      !ClampDriveAddress(last, limits)) {
    return Refuse(printer, "Invalid physical drive syntax: " + item);
  }
  // A field naming a port takes part by its first character alone, so
  // 2I:1:1-1E:1:1 reads as descending.
  const auto compared = [](const std::string& field) {
    return field.find_first_of("EI") != std::string::npos ? field.substr(0, 1) : field;
  };
  for (size_t i = 0; i < first.size(); ++i) {
    const long a = PortNumberOf(compared(first[i]));
    const long b = PortNumberOf(compared(last[i]));
    if (a > b) return Refuse(printer, "The following drive range must be specified in ascending order: " + item);
    if (a < b) break;
  }
  out = Joined(first, marker);
  while (ExpandDriveRange(first, last, limits, 9999)) out.append(",").append(Joined(first, marker));
  return true;
}

// A drive's field equals an address field: "*" matches anything; ports
// compare without letter case, boxes and bays as numbers.
}  // namespace

long PortNumberOf(const std::string& text) {
  for (size_t i = 0; i < std::size(kPortNames); ++i) {
    if (text == kPortNames[i]) return static_cast<long>(i) + 1;
  }
  return std::strtol(text.c_str(), nullptr, 10);
}

bool IsPortNumberNotBelow(const std::string& a, const std::string& b) { return PortNumberOf(a) >= PortNumberOf(b); }

bool ClampDriveAddress(std::vector<std::string>& fields, const std::vector<std::string>& limits) {
  if (fields.size() != 2 && fields.size() != 3) return false;
  if (limits.size() != fields.size()) return false;
  const size_t box = fields.size() == 3 ? 1 : 0;
  const size_t bay = fields.size() - 1;
  for (size_t i = box; i < fields.size(); ++i) {
    if (!IsDigits(fields[i])) return false;
  }
  for (size_t i = box; i < fields.size(); ++i) {
    if (PortNumberOf(fields[i]) > PortNumberOf(limits[i])) {
      // Lowered to the limit; a lowered box takes the last bay too.
      fields[i] = limits[i];
      if (i == box) fields[bay] = limits[bay];
    } else if (PortNumberOf(fields[i]) < 1) {
      fields[i].assign(1, '0');
    }
  }
  if (fields.size() == 3) {
    const std::string& port = fields[0];
    size_t letter = port.find('E');
    if (letter == std::string::npos) letter = port.find('I');
    if (letter != std::string::npos && (letter + 1 != port.size() || !IsDigits(port.substr(0, letter)))) return false;
  }
  return true;
}

bool ExpandDriveRange(std::vector<std::string>& current, const std::vector<std::string>& end,
                      const std::vector<std::string>& limits, size_t field) {
  if (current.empty()) return false;
  if (field == 9999) field = current.size() - 1;
  bool finished = current.size() == end.size();
  for (size_t i = 0; finished && i < current.size(); ++i) finished = IsPortNumberNotBelow(current[i], end[i]);
  if (finished) return false;
  for (;;) {
    if (field >= current.size() || field >= limits.size()) return false;
    if (PortNumberOf(current[field]) < PortNumberOf(limits[field])) {
      current[field] = Raised(current[field]);
      return true;
    }
    if (field == 0) return false;
    current[field].assign(1, '0');
    --field;
  }
}

std::string ParsePhysicalDriveList(const std::string& list, CLIPrinter& printer, bool marker) {
  const std::string text = list == "all" || list == "allunassigned" ? list : ToUpperText(list);
  std::vector<std::string> items = Cut(text, ',');
  for (std::string& item : items) {
    const std::vector<std::string> parts = Cut(item, '-');
    if (parts.size() == 1) continue;
    if (parts.size() > 2) {
      Refuse(printer, "Invalid physical drive syntax: " + item);
      return "";
    }
    std::string expanded;
    if (!ExpandRange(item, parts[0], parts[1], printer, marker, expanded)) return "";
    item = expanded;
  }
  return JoinWords(items.begin(), items.end(), ",");
}
