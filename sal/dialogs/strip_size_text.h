// The strip size of the logical-drive dialogs: the dialog shows and reads
// half of what the operation takes.

#ifndef QMVLK_SAL_DIALOGS_STRIP_SIZE_TEXT_H_
#define QMVLK_SAL_DIALOGS_STRIP_SIZE_TEXT_H_

#include <cstdint>
#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "sal/dialogs/operation_handler.h"

namespace VLKSAL_PRIVATE {

// The strip size of a strip-size answer: the number the value starts with
// (the half of an offered "<half>|<full stripe>" value), read as ParseInt
// reads a number: leading white space, an optional sign, digits up to the
// first other character; 0 without digits.
std::int32_t StripSizeOfAnswer(const std::string& value);

// The answers as arguments, a strip size as the operation takes it: the
// decimal text of twice the answer's strip size, formed in 64 bits. The
// submission check has refused any strip size the page did not offer.
void AppendWithOperationStripSize(const VLKSAL::AnswerList& answers, VLKSAL::AnswerList& arguments);

// A strip-size value as the dialog offers it: "<half>|<full stripe>", the
// full stripe over array's data drives at the RAID level and group count
// given (0 when the level leaves no data drive, or without an array).
std::string StripSizeValueText(const Common::shared_ptr<Core::Device>& array, const std::string& raid,
                               std::int32_t parityGroups, const std::string& strip);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_STRIP_SIZE_TEXT_H_
