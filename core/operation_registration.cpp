#include "core/operation_registration.h"

#include <vector>

#include "core/device.h"

namespace Core {

namespace {

struct DeviceType {
  std::string name;
  OperationRegistry::OperationList* operations;
};

struct RegisteredPair {
  std::string type;
  std::string operation;
};

// Function-local statics, built on the first registration.
std::vector<DeviceType>& DeviceTypes() {
  static std::vector<DeviceType> types;
  return types;
}

std::vector<RegisteredPair>& RegisteredPairs() {
  static std::vector<RegisteredPair> pairs;
  return pairs;
}

Common::list<Common::shared_ptr<DeviceOperationCreatorBase> >& CreatorPool() {
  static Common::list<Common::shared_ptr<DeviceOperationCreatorBase> > pool;
  return pool;
}

DeviceType* FindType(const std::string& name) {
  for (DeviceType& type : DeviceTypes()) {
    if (type.name == name) return &type;
  }
  return nullptr;
}

bool IsRegistered(const std::string& type, const std::string& operation) {
  for (const RegisteredPair& pair : RegisteredPairs()) {
    if (pair.type == type && pair.operation == operation) return true;
  }
  return false;
}

// An operation enters a registry holding the idle context, as it does
// between the runs of every re-enumeration.
void Enlist(OperationRegistry::OperationList& list,
            const Common::shared_ptr<DeviceOperation>& op) {
  op->SetContext(Device::sm_idleContext);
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
  const std::string name = NameOf(creator);
  if (IsRegistered(typeName, name)) return;
  RegisteredPairs().push_back(RegisteredPair{typeName, name});

  bool pooled = false;
  Common::list<Common::shared_ptr<DeviceOperationCreatorBase> >& pool =
      CreatorPool();
  for (auto it = pool.begin(); it != pool.end(); ++it) {
    if (NameOf(*it) == name) {
      pooled = true;
      break;
    }
  }
  if (!pooled) pool.push_back(creator);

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

  Common::shared_ptr<DeviceOperation> chosen;
  Common::list<Common::shared_ptr<DeviceOperationCreatorBase> >& pool =
      CreatorPool();
  for (auto it = pool.begin(); it != pool.end(); ++it) {
    Common::shared_ptr<DeviceOperation> op = (*it)->Create();
    if (op && op->name() == operationName) chosen = op;
  }
  if (chosen) Enlist(*type->operations, chosen);
}

}  // namespace Core
