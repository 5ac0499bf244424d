// ParseNumber, ParseNumber64: decimal text to an unsigned number, as the
// encryption commands read parameter values, capability limits and
// attribute values. Leading white space is skipped, one "+" or "-" may
// follow, then digits are read up to the first non-digit; no digit gives
// 0. A "-" negates the result in two's complement of its width. No
// overflow check and no error result.

#ifndef QMVLK_CLI_DISPATCH_PARSE_NUMBER_H_
#define QMVLK_CLI_DISPATCH_PARSE_NUMBER_H_

#include <cstdint>
#include <string>

std::uint32_t ParseNumber(const std::string& text);
std::uint64_t ParseNumber64(const std::string& text);

#endif  // QMVLK_CLI_DISPATCH_PARSE_NUMBER_H_
