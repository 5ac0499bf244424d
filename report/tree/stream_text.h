// Text insertion into an output stream: every report writer emits its
// pieces through these two, one after another. Bytes pass unchanged; line
// ends are part of the text written.

#ifndef QMVLK_REPORT_TREE_STREAM_TEXT_H_
#define QMVLK_REPORT_TREE_STREAM_TEXT_H_

#include <string>

#include "common/output_stream.h"

namespace VLKSDL_PRIVATE {

// Writes every byte of text (its full length, NUL bytes included).
Common::OutputStream& operator<<(Common::OutputStream& out, const std::string& text);

// Writes the bytes of text up to its terminating NUL.
Common::OutputStream& operator<<(Common::OutputStream& out, const char* text);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_TREE_STREAM_TEXT_H_
