// The JSON form of attribute sets and diagnostic record trees that
// qmvlk-diagnostics prints: an attribute set is an object of name to
// value, in the set's order; a value that holds a map is an object, one
// that shares a record tree is {"name", "values", "children"}, a
// meta-value pair is [its name, its value], one that holds a list of
// results is an array of their attribute sets, any other its text. Texts are byte strings: every byte outside printable ASCII is
// written as \u00XX, so that the bytes come back from a JSON parser as
// the code points 0 to 255.
#pragma once

#include <string>

#include "core/attribute_source.h"
#include "core/attribute_value.h"

namespace DiagnosticsTool {

std::string JsonText(const std::string& bytes);
std::string JsonValue(const Core::AttributeValue& value);
std::string JsonAttributes(const Core::AttributeSource& attributes);

}  // namespace DiagnosticsTool
