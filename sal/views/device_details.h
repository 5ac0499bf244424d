// The graphical client's request for one device's details page, by the id
// a device list gave it (the empty id: the selection). A level above 9 is
// that level less 10 with the device refreshed first.
//
// The page is the builder's of the device's type (a controller's cache
// ":CC", cache manager ":CM" and encryption manager ":EM" by their id's
// suffix), its header closed by the device's activity; from level 1 a
// "STATUS" section follows with the counts, codes and messages of the
// status evaluation and of the running tasks (the device alone at 1, its
// whole subtree from 2). A selection of several devices gets a summary.
// Every request is logged; no controller command is sent beyond what a
// builder reads itself.

#ifndef QMVLK_SAL_VIEWS_DEVICE_DETAILS_H_
#define QMVLK_SAL_VIEWS_DEVICE_DETAILS_H_

#include <string>

#include "sal/views/status_messages.h"
#include "sal/views/view_records.h"

namespace VLKSAL {

// An id the device manager does not know gives an empty page.
DevicePropertySections GetDeviceDetails(const std::string& id, int level, bool refresh);

}  // namespace VLKSAL

namespace VLKSAL_PRIVATE {

inline const char* const STATUS = "STATUS";
inline const char* const STR_LESS_INFO = "STR_LESS_INFO";
inline const char* const ICON_OVERLAY_ACTIVITY = "ICON_OVERLAY_ACTIVITY";
inline const char* const STATUS_COUNT_TOTAL = "STATUS_COUNT_TOTAL";
inline const char* const STATUS_COUNT_TASKS = "STATUS_COUNT_TASKS";
inline const char* const STATUS_COUNT_INFO = "STATUS_COUNT_INFO";
inline const char* const STATUS_COUNT_WARN = "STATUS_COUNT_WARN";
inline const char* const STATUS_COUNT_FAIL = "STATUS_COUNT_FAIL";
inline const char* const STATUS_COUNT_FATAL = "STATUS_COUNT_FATAL";
inline const char* const STATUS_CODES_INFO = "STATUS_CODES_INFO";
inline const char* const STATUS_MESSAGES_INFO = "STATUS_MESSAGES_INFO";
inline const char* const STATUS_CODES_WARN = "STATUS_CODES_WARN";
inline const char* const STATUS_MESSAGES_WARN = "STATUS_MESSAGES_WARN";
inline const char* const STATUS_CODES_FAIL = "STATUS_CODES_FAIL";
inline const char* const STATUS_MESSAGES_FAIL = "STATUS_MESSAGES_FAIL";
inline const char* const STATUS_CODES_FATAL = "STATUS_CODES_FATAL";
inline const char* const STATUS_MESSAGES_FATAL = "STATUS_MESSAGES_FATAL";
inline const char* const STATUS_CODES_TASKS = "STATUS_CODES_TASKS";
inline const char* const STATUS_MESSAGES_TASKS = "STATUS_MESSAGES_TASKS";

// Appends (codesKey, the level's codes joined by "|") and (messagesKey,
// its texts joined by "||"); both rows, empty, for a level without
// messages.
void AddStatusMessageLists(VLKSAL::DevicePropertySection& section, GroupedStatusMessages& lists, unsigned int level,
                           const std::string& codesKey, const std::string& messagesKey);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_DEVICE_DETAILS_H_
