// Base64: the codec of the standard alphabet ("A"-"Z", "a"-"z", "0"-"9",
// "+", "/") with "=" fill and no line breaks.
//
// It encodes a byte buffer, the content of a memory output stream or a
// whole file, and decodes Base64 text back to bytes, also from one file into
// another. The command-line runner prints a report built in memory as one
// line of Base64 through the stream form.
//
// Decoding is strict about what it accepts, so that damaged text is never
// taken for a complete decoding: the text must be alphabet characters,
// optionally followed by the "=" fill that completes the last group, and
// may end with a run of white space (a line end). Anything else fails.

#ifndef QMVLK_COMMON_BASE64_H_
#define QMVLK_COMMON_BASE64_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace Common {

class OutputStreamToBuffer;

// True for ASCII letters and digits, "+" and "/".
bool IsBase64Character(unsigned char c);

// The Base64 text of length bytes at data.
std::string Base64Encode(const void* data, size_t length);

// The Base64 text of everything written to the stream.
std::string Base64Encode(OutputStreamToBuffer& stream);

// The Base64 text of the file's whole content; the empty text when the file
// cannot be opened or read.
std::string Base64EncodeFile(const std::string& path);

// Decodes text into bytes. False, with bytes emptied, when the text is not
// well-formed Base64 (a character outside the alphabet, text after the
// fill, a group cut after one character, or fill that does not complete the
// last group). The fill may be left out.
bool Base64Decode(const std::string& text, std::string& bytes);

// The decoded bytes of text; the empty text when text is not well-formed
// (use the form above to tell that from an empty input).
std::string Base64Decode(const std::string& text);

// Decodes the whole content of the input file and writes the bytes to the
// output file, created or emptied. Returns false, leaving the output file
// untouched, when the input cannot be read or is not well-formed; false too
// when the output cannot be opened or written.
bool Base64DecodeFile(const std::string& inputPath,
                      const std::string& outputPath);

}  // namespace Common

#endif  // QMVLK_COMMON_BASE64_H_
