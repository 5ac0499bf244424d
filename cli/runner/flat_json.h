// The reader of the command server's replies: one JSON object, one level
// deep, whose values are strings or bare words.
//
// It reads a small subset of JSON on purpose: the object is split at every
// comma and every piece at its first colon, without regard to quotes; a
// value written wholly as \u escapes carries any byte, commas and quotes
// included. Both functions are pure and never fail beyond the return value.

#ifndef QMVLK_CLI_RUNNER_FLAT_JSON_H_
#define QMVLK_CLI_RUNNER_FLAT_JSON_H_

#include <map>
#include <string>

// The result map, a Common::map from string to string, is the standard
// map here: it does the same job.
// Adds the object's pairs to values (a later pair of a key replaces an
// earlier one). False, with values unchanged, when text is not enclosed in
// braces.
bool ParseFlatJson(const std::string& text, std::map<std::string, std::string>& values);

// A value decoded: a text made only of six-character \uXXXX groups becomes
// one byte per group (the group's last two hexadecimal digits); any other
// text has \\, \", \r and \n replaced, in that order.
std::string UnescapeJsonValue(const std::string& value);

#endif  // QMVLK_CLI_RUNNER_FLAT_JSON_H_
