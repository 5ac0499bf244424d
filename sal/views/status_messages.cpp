/*
 * Collects messages in filing order and keeps a count per level beside them. The grouping reads
 * the messages, whereas the overlay reads only the counts, so messages must be added through
 * AddStatusMessage to keep the two in step.
 */
#include "sal/views/status_messages.h"

namespace VLKSAL_PRIVATE {

// A highestLevel of 0 also describes a summary whose worst message is informational; only the
// counts tell that from an empty one.
_StatusSummary::_StatusSummary() : highestLevel(0) { levelCounts.resize(4, 0u); }

void AddStatusMessage(_StatusSummary& summary, const _StatusMessage& message) {
  if (message.level > summary.highestLevel) summary.highestLevel = message.level;
  // A level outside 0-3 is counted only when it is a valid index; the rule
  // tables file none.
  if (message.level >= 0) {
    const unsigned int index = static_cast<unsigned int>(message.level);
    if (index >= summary.levelCounts.size()) summary.levelCounts.resize(index + 1, 0u);
    ++summary.levelCounts[index];
  }
  summary.messages.push_back(message);
}

GroupedStatusMessages GroupStatusMessagesByLevel(const _StatusSummary& summary) {
  GroupedStatusMessages grouped;
  // All four lists exist even when empty, so a level can be used directly as an index. Messages
  // outside 0 to 3 are left out.
  grouped.resize(4);
  for (auto it = summary.messages.begin(); it != summary.messages.end(); ++it) {
    if (it->level < 0 || it->level > kStatusFatal) continue;
    grouped[static_cast<unsigned int>(it->level)].push_back(
        Common::pair<int, std::string>(it->code, it->messageId + "|LABEL|" + it->deviceId));
  }
  return grouped;
}

unsigned int LevelCount(const _StatusSummary& summary, int level) {
  // The negative test comes first, as the cast would turn -1 into a huge index.
  if (level < 0 || static_cast<size_t>(level) >= summary.levelCounts.size()) return 0;
  return summary.levelCounts[static_cast<unsigned int>(level)];
}

// Tested from worst to mildest, so two warnings and one failure give the failure icon.
std::string StatusOverlayOf(const _StatusSummary& summary) {
  if (LevelCount(summary, kStatusFatal) > 0) return "ICON_OVERLAY_STATUS_FATAL";
  if (LevelCount(summary, kStatusFail) > 0) return "ICON_OVERLAY_STATUS_FAIL";
  if (LevelCount(summary, kStatusWarn) > 0) return "ICON_OVERLAY_STATUS_WARN";
  if (LevelCount(summary, kStatusInfo) > 0) return "ICON_OVERLAY_STATUS_INFO";
  return "ICON_OVERLAY_STATUS_OK";
}

}  // namespace VLKSAL_PRIVATE
