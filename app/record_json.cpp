#include "app/record_json.h"

#include <cstdio>

#include "core/operation_return.h"
#include "operations/diagnostic/record_nodes.h"
#include "operations/flash/operation_return_list.h"

namespace DiagnosticsTool {

namespace {

std::string JsonMap(const Operations::RecordMap& map) {
  std::string text = "{";
  bool first = true;
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (!first) text += ", ";
    first = false;
    text += JsonText(it->first);
    text += ": ";
    text += JsonValue(it->second);
  }
  text += "}";
  return text;
}

std::string JsonTree(const Operations::RecordNode& node) {
  std::string text = "{\"name\": ";
  text += JsonText(node->first);
  text += ", \"values\": ";
  const Operations::RecordMap* map = Operations::RecordMapOf(*node);
  text += map != nullptr ? JsonMap(*map) : JsonValue(node->second);
  text += ", \"children\": [";
  bool first = true;
  for (auto it = node->Begin(); it != node->End(); ++it) {
    if (!first) text += ", ";
    first = false;
    text += JsonTree(*it);
  }
  text += "]}";
  return text;
}

}  // namespace

std::string JsonText(const std::string& bytes) {
  std::string text = "\"";
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      text += '\\';
      text += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
      text += escaped;
    }
  }
  text += '"';
  return text;
}

std::string JsonValue(const Core::AttributeValue& value) {
  const Operations::RecordNode node = Operations::RecordNodeOf(value);
  if (node.get() != nullptr) return JsonTree(node);
  const auto* map = dynamic_cast<const Common::Any::Value<Operations::RecordMap>*>(value.GetHolder());
  if (map != nullptr) return JsonMap(map->value());
  // The results of the devices an operation failed on: each shows its own
  // status, the commands' fields and the device it names.
  const auto* results = dynamic_cast<const Common::Any::Value<Common::list<Core::OperationReturn> >*>(value.GetHolder());
  if (results != nullptr) {
    std::string text(1, '[');
    for (auto it = results->value().begin(); it != results->value().end(); ++it) {
      if (it != results->value().begin()) text += ", ";
      text += JsonAttributes(*it);
    }
    return text + ']';
  }
  const Operations::MetaValuePair* pair = Operations::MetaValuePairOf(value);
  if (pair != nullptr) {
    std::string text(1, '[');
    text.append(JsonText(pair->first)).append(", ").append(JsonValue(pair->second)).append(1, ']');
    return text;
  }
  return JsonText(value.GetText());
}

std::string JsonAttributes(const Core::AttributeSource& attributes) {
  std::string text = "{";
  bool first = true;
  for (auto it = attributes.Begin(); it != attributes.End(); ++it) {
    if (!first) text += ", ";
    first = false;
    text += JsonText(it->first);
    text += ": ";
    text += JsonValue(it->second);
  }
  text += "}";
  return text;
}

}  // namespace DiagnosticsTool
