#include "core/device_factory.h"

#include "core/mod_root.h"

namespace Core {

namespace {

Common::shared_ptr<Device>& RootHolder() {
  static Common::shared_ptr<Device> root;
  return root;
}

}  // namespace

Common::shared_ptr<Device> DeviceFactory::GetRootDevice() {
  Common::shared_ptr<Device>& root = RootHolder();
  if (root) return root;
  // Stored before the refresh: whatever the refresh does that asks the
  // factory again (the debug XML dump) finds this root.
  root = (new Schema::ModRoot())->GetSelf();
  root->Refresh();
  return root;
}

DeviceFactory::~DeviceFactory() = default;

}  // namespace Core
