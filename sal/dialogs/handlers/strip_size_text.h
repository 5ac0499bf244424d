// The strip-size answer of the logical-drive dialogs, read as a count of
// kilobytes: the dialog shows half of what the operation takes.

#ifndef QMVLK_SAL_DIALOGS_HANDLERS_STRIP_SIZE_TEXT_H_
#define QMVLK_SAL_DIALOGS_HANDLERS_STRIP_SIZE_TEXT_H_

#include <cstdint>
#include <string>

namespace VLKSAL_PRIVATE {

// Leading white space, an optional "+", then digits up to the end. Without
// digits, negative, or so large that doubling it wraps, it is not a size
// (false).
bool ReadStripSize(const std::string& text, std::uint64_t& size);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_HANDLERS_STRIP_SIZE_TEXT_H_
