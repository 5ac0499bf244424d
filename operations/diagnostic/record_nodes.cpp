#include "operations/diagnostic/record_nodes.h"

namespace Operations {

RecordNode NewRecordNode(const std::string& name, const RecordMap& map) {
  return RecordNode(new Core::AttributeComposite(name, MapValue(map)));
}

RecordNode NewRecordNode(const std::string& name) {
  RecordNode node(new Core::AttributeComposite());
  node->first = name;
  node->second = Core::AttributeValue(new Common::Any::Value<RecordMap>());
  return node;
}

Core::AttributeValue ShareRecordNode(const RecordNode& node) { return Core::AttributeValue::Of<RecordNode>(node); }

Core::AttributeValue MapValue(const RecordMap& map) { return Core::AttributeValue::Of<RecordMap>(map); }

Core::AttributeValue UInt32Value(std::uint32_t number) { return Core::AttributeValue::Of<unsigned int>(number); }

Core::AttributeValue UInt16Value(std::uint16_t number) { return Core::AttributeValue::Of<unsigned short>(number); }

Core::AttributeValue UInt8Value(std::uint8_t number) { return Core::AttributeValue::Of<unsigned char>(number); }

Core::AttributeValue MetaValue(const std::string& name, const Core::AttributeValue& value) {
  return Core::AttributeValue::Of<MetaValuePair>(MetaValuePair(name, value));
}

const RecordMap* RecordMapOf(const Core::AttributeComposite& node) {
  const auto* holder = dynamic_cast<const Common::Any::Value<RecordMap>*>(node.second.GetHolder());
  return holder == nullptr ? nullptr : &holder->value();
}

RecordMap* MutableRecordMapOf(Core::AttributeComposite& node) {
  // The holder is the node's own; only the value's interface is const.
  auto* holder = const_cast<Common::Any::ValueInterface*>(node.second.GetHolder());
  auto* map = dynamic_cast<Common::Any::Value<RecordMap>*>(holder);
  return map == nullptr ? nullptr : &map->value();
}

RecordNode RecordNodeOf(const Core::AttributeValue& value) {
  const auto* holder = dynamic_cast<const Common::Any::Value<RecordNode>*>(value.GetHolder());
  return holder == nullptr ? RecordNode() : holder->value();
}

const MetaValuePair* MetaValuePairOf(const Core::AttributeValue& value) {
  const auto* holder = dynamic_cast<const Common::Any::Value<MetaValuePair>*>(value.GetHolder());
  return holder == nullptr ? nullptr : &holder->value();
}

}  // namespace Operations
