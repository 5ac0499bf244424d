// The parameters whose values are secrets (passwords, master keys, the
// recovery answer): the one list every place that blanks, masks or wipes a
// value asks.
#pragma once

#include <string>

// True when name (the word before "=") names a secret parameter, in any
// letter case.
bool IsSecretParameterName(const std::string& name);

// True when a word of text (words split at white space and ";", whatever
// quotes stand around them; a name read without its quotes) is a secret
// parameter with its value ("password=...", ";PassWord=...",
// "pass\"word\"=...").
bool HoldsSecretParameter(const std::string& text);
