// The pieces of a diagnostic record tree: a node (a composite whose value
// is an attribute map), a share of a node held in an attribute value, and
// the value kinds the maps hold.
//
//   RecordMap map;
//   map[Composite::ATTR_NAME_NAME] = Core::AttributeValue("CREATED_BY_DATA");
//   RecordNode node = NewRecordNode(Composite::ATTR_NAME_STRUCTURE, map);
//   root->AddChild(node);

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_RECORD_NODES_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_RECORD_NODES_H_

#include <cstdint>
#include <string>
#include <typeinfo>

#include "common/map.h"
#include "common/pair.h"
#include "common/shared_ptr.h"
#include "core/attribute_composite.h"
#include "core/attribute_value.h"

namespace Operations {

typedef Common::map<std::string, Core::AttributeValue> RecordMap;
typedef Common::shared_ptr<Core::AttributeComposite> RecordNode;
// What a record's "ATTR_NAME_META_VALUE" holds: a meaning's name and its
// value (a text, or a number such as a module count). Its own text is
// empty.
typedef Common::pair<std::string, Core::AttributeValue> MetaValuePair;

// A node named name with a copy of map as its value, without children.
RecordNode NewRecordNode(const std::string& name, const RecordMap& map);
// A node named name whose value holds an empty map, to be filled in place
// through MutableRecordMapOf: a record written member by member then
// copies no map.
RecordNode NewRecordNode(const std::string& name);
// A value that shares node (its text is never empty).
Core::AttributeValue ShareRecordNode(const RecordNode& node);
// The value kinds of record maps.
// `Core::AttributeValue::SetMap`.
Core::AttributeValue MapValue(const RecordMap& map);
Core::AttributeValue UInt32Value(std::uint32_t number);
Core::AttributeValue UInt16Value(std::uint16_t number);
Core::AttributeValue UInt8Value(std::uint8_t number);
// `Core::AttributeValue::SetPair`; a text is held through the text constructor
// (`SetString`, `SetCString`).
Core::AttributeValue MetaValue(const std::string& name, const Core::AttributeValue& value);

// The map a node holds; null when its value holds no map.
// `Core::AttributeValue::GetMap` of the node's value.
const RecordMap* RecordMapOf(const Core::AttributeComposite& node);
// The same map, to change in place: a node's value owns its holder alone
// (a copied value clones it), so no other record sees the change.
RecordMap* MutableRecordMapOf(Core::AttributeComposite& node);
// The node a value shares; empty when it shares none.
RecordNode RecordNodeOf(const Core::AttributeValue& value);
// The meta-value pair a value holds; null when it holds none.
const MetaValuePair* MetaValuePairOf(const Core::AttributeValue& value);

// The value of type T a holder holds; null when it holds a value of another
// type. Only Any::Value<T> names T as its type, so a comparison of the type
// stands in for a search of the class tree: a report reads the map of each
// of its some hundred thousand records several times.
template <typename T>
const T* HeldValueOf(const Common::Any::ValueInterface* holder) {
  if (holder == nullptr || holder->type() != typeid(T)) return nullptr;
  return &static_cast<const Common::Any::Value<T>*>(holder)->value();
}

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_RECORD_NODES_H_
