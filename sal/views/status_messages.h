// The status messages of a device: the message record, the summary that
// one evaluation fills, the grouping by level for a details page and the
// status overlay that a device page derives from the counts.
//
// EvaluateStatusMessages (status_evaluation.h) fills a summary; the rule
// sets that decide the messages are in status_rules.h.

#ifndef QMVLK_SAL_VIEWS_STATUS_MESSAGES_H_
#define QMVLK_SAL_VIEWS_STATUS_MESSAGES_H_

#include <string>

#include "common/pair.h"
#include "common/vector.h"

namespace VLKSAL_PRIVATE {

// Levels, rising in severity.
enum StatusLevel { kStatusInfo = 0, kStatusWarn = 1, kStatusFail = 2, kStatusFatal = 3 };
inline const char* const STATUS_INFO = "STATUS_INFO";
inline const char* const STATUS_WARN = "STATUS_WARN";
inline const char* const STATUS_FAIL = "STATUS_FAIL";
inline const char* const STATUS_FATAL = "STATUS_FATAL";

struct _StatusMessage {
  _StatusMessage() : level(0), code(0) {}
  _StatusMessage(const std::string& device, const char* text, int messageLevel, int messageCode)
      : messageId(text), level(messageLevel), code(messageCode), deviceId(device) {}
  _StatusMessage(const std::string& device, const std::string& text, int messageLevel, int messageCode)
      : messageId(text), level(messageLevel), code(messageCode), deviceId(device) {}

  std::string messageId;  // text id, with its parameter after a "|" for some
  int level;
  int code;
  std::string deviceId;  // the id the evaluation was called with
};

// What one evaluation request collected, for the device and everything
// below it.
struct _StatusSummary {
  // Worst level 0, four counts of 0, no message.
  _StatusSummary();

  int highestLevel;
  Common::vector<unsigned int> levelCounts;
  Common::vector<_StatusMessage> messages;
};

// Files message: raises the worst level, counts it, appends it.
void AddStatusMessage(_StatusSummary& summary, const _StatusMessage& message);

// Four lists, one per level, each of (code, text id + "|LABEL|" + device
// id) in filing order.
typedef Common::vector<Common::vector<Common::pair<int, std::string> > > GroupedStatusMessages;
GroupedStatusMessages GroupStatusMessagesByLevel(const _StatusSummary& summary);

// The count of level, 0 when the summary has none for it.
unsigned int LevelCount(const _StatusSummary& summary, int level);

// The status overlay of a device page from the counts: the worst level
// that has a message, "ICON_OVERLAY_STATUS_OK" without any.
std::string StatusOverlayOf(const _StatusSummary& summary);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_STATUS_MESSAGES_H_
