// Base64: the codec of the standard alphabet ("A"-"Z", "a"-"z", "0"-"9",
// "+", "/") with "=" fill and no line breaks.
//
// It encodes a byte buffer, the content of a memory output stream or a
// whole file, and decodes Base64 text back to bytes, also from one file into
// another. The command-line runner prints a report built in memory as one
// line of Base64 through the stream form.
//
// Decoding never fails: it reads up to the first "=" or the first
// character outside the alphabet (a line break ends it) and ignores the
// rest.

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

// The Base64 text of the file's whole content (its size taken by seeking to
// its end); the empty text when the file cannot be opened or is a FIFO.
std::string Base64EncodeFile(const std::string& path);

// The decoded bytes of the alphabet characters at the start of text, up
// to the first "=" or other character; two or three characters of a last
// group give one or two bytes, a single one nothing.
std::string Base64Decode(const std::string& text);

// Decodes the whole content of the input file and writes the bytes to the
// output file, created or emptied. It reports nothing: an input that cannot
// be opened or is a FIFO leaves the output untouched; an output that cannot
// be opened receives nothing.
void Base64DecodeFile(const std::string& inputPath,
                      const std::string& outputPath);

}  // namespace Common

#endif  // QMVLK_COMMON_BASE64_H_
