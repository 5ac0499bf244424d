// The parameters whose values are secrets (passwords, master keys, the
// recovery answer): the one list every place that blanks, masks or wipes a
// value asks.
#pragma once

#include <cstddef>
#include <string>

// True when name (the word before "=") names a secret parameter, in any
// letter case.
bool IsSecretParameterName(const std::string& name);

// True when the word text[start, end) is a secret parameter with its
// value, its name read as the command's words read it (quotes dropped, up
// to its first "="). No piece of the value is copied.
bool IsSecretWord(const std::string& text, std::size_t start, std::size_t end);

// True when a word of text (words split at white space and ";", whatever
// quotes stand around them; a name read without its quotes) is a secret
// parameter with its value ("password=...", ";PassWord=...",
// "pass\"word\"=...").
bool HoldsSecretParameter(const std::string& text);
