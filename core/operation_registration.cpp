#include "core/operation_registration.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/device.h"

namespace Core {

namespace {

struct DeviceType {
  std::string name;
  OperationRegistry::OperationList* operations;
};

// (type name, operation name).
using RegisteredPair = std::pair<std::string, std::string>;

// Function-local statics, built on the first registration.
// The type table, `gDeviceTypes`.
std::vector<DeviceType>& DeviceTypes() {
  static std::vector<DeviceType> types;
  return types;
}

// The pair table, `gDeviceOperationPairs`.
std::set<RegisteredPair>& RegisteredPairs() {
  static std::set<RegisteredPair> pairs;
  return pairs;
}

// The pool, `gDeviceOperationCreators`, by operation name: one creator per
// name, the first registered.
// Kept by name so that a registration or an enable asks one creator for an
// operation instead of every creator of the pool.
std::map<std::string, Common::shared_ptr<DeviceOperationCreatorBase> >& CreatorPool() {
  static std::map<std::string, Common::shared_ptr<DeviceOperationCreatorBase> > pool;
  return pool;
}

DeviceType* FindType(const std::string& name) {
  for (DeviceType& type : DeviceTypes()) {
    if (type.name == name) return &type;
  }
  return nullptr;
}

bool IsRegistered(const std::string& type, const std::string& operation) {
  return RegisteredPairs().count(RegisteredPair(type, operation)) != 0;
}

// An operation enters a registry as its creator made it, with an empty
// context: re-enumeration gives it one around each run (and the idle one
// afterwards), and the operations that read a context take an empty one
// as the idle one.
void Enlist(OperationRegistry::OperationList& list,
            const Common::shared_ptr<DeviceOperation>& op) {
  list.push_back(op);
}

std::string NameOf(const Common::shared_ptr<DeviceOperationCreatorBase>& c) {
  Common::shared_ptr<DeviceOperation> op = c->Create();
  return op ? op->name() : std::string();
}

}  // namespace

void RegisterDeviceType(const std::string& typeName,
                        OperationRegistry::OperationList* operations) {
  if (FindType(typeName) != nullptr) return;
  DeviceTypes().push_back(DeviceType{typeName, operations});
}

void RegisterDeviceOperation(
    const std::string& typeName,
    Common::shared_ptr<DeviceOperationCreatorBase> creator, bool enable) {
  if (!creator) return;
  RegisterDeviceOperation(typeName, NameOf(creator), creator, enable);
}

void RegisterDeviceOperation(
    const std::string& typeName, const std::string& name,
    Common::shared_ptr<DeviceOperationCreatorBase> creator, bool enable) {
  if (!creator) return;
  if (!RegisteredPairs().insert(RegisteredPair(typeName, name)).second) return;
  // A name already pooled keeps its first creator.
  CreatorPool().emplace(name, creator);

  if (!enable) return;
  DeviceType* type = FindType(typeName);
  if (type == nullptr || type->operations == nullptr) return;
  Common::shared_ptr<DeviceOperation> op = creator->Create();
  if (op) Enlist(*type->operations, op);
}

void EnableDeviceOperation(const std::string& typeName,
                           const std::string& operationName) {
  if (!IsRegistered(typeName, operationName)) return;
  DeviceType* type = FindType(typeName);
  if (type == nullptr || type->operations == nullptr) return;
  for (auto it = type->operations->begin(); it != type->operations->end();
       ++it) {
    if ((*it)->name() == operationName) return;
  }

  const auto pooled = CreatorPool().find(operationName);
  if (pooled == CreatorPool().end()) return;
  Common::shared_ptr<DeviceOperation> chosen = pooled->second->Create();
  if (chosen && chosen->name() == operationName) Enlist(*type->operations, chosen);
}

}  // namespace Core
