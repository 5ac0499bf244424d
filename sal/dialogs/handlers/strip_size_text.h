// The strip size of the logical-drive dialogs: the dialog shows and reads
// half of what the operation takes.

#ifndef QMVLK_SAL_DIALOGS_HANDLERS_STRIP_SIZE_TEXT_H_
#define QMVLK_SAL_DIALOGS_HANDLERS_STRIP_SIZE_TEXT_H_

#include <cstdint>
#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "sal/dialogs/operation_handler.h"

namespace VLKSAL_PRIVATE {

// Leading white space, an optional "+", then digits up to the end. Without
// digits, negative, or so large that doubling it wraps, it is not a size
// (false).
bool ReadStripSize(const std::string& text, std::uint64_t& size);

// The answers as arguments, a strip size doubled for the operation. One
// that is not a size (see above) goes on unchanged for the operation's
// closed range to refuse, never doubled into "0" or a wrapped number.
void AppendWithOperationStripSize(const VLKSAL::AnswerList& answers, VLKSAL::AnswerList& arguments);

// A strip-size value as the dialog offers it: "<half>|<full stripe>", the
// full stripe over array's data drives at the RAID level and group count
// given (0 when the level leaves no data drive, or without an array).
std::string StripSizeValueText(const Common::shared_ptr<Core::Device>& array, const std::string& raid,
                               std::int32_t parityGroups, const std::string& strip);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_HANDLERS_STRIP_SIZE_TEXT_H_
