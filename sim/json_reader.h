// A quick reader of the plain JSON that topology files are written in:
// objects, lists, texts of printable ASCII with the one-letter escapes and
// the \u escapes of ASCII characters, whole numbers, true, false and null. It reads such a text in one pass,
// straight into the value, without the general parser's per-character
// bookkeeping.
//
// It takes only what it can read exactly as nlohmann::json::parse reads
// it (the same value, the same kind of number); for anything else (a key
// given twice in one object, a fraction, an exponent, a \u escape beyond
// ASCII, a byte outside printable ASCII, a number too large, nesting
// deeper than the limit, any fault) it gives up and leaves the text to the general parser,
// which then says what is wrong.
#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Sim::Json {

// Reads text into out; false, with out unspecified, when the text is not
// plain JSON as above or nests lists and objects deeper than maxDepth.
bool ReadPlainJson(std::string_view text, std::size_t maxDepth, nlohmann::json& out);

}  // namespace Sim::Json
