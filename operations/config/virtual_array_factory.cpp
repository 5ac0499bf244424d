#include "operations/config/virtual_array_factory.h"

#include <vector>

namespace Operations {

std::map<std::string, Common::shared_ptr<VirtualArray> >& VirtualArrayFactory::Registry() {
  static std::map<std::string, Common::shared_ptr<VirtualArray> > models;
  return models;
}

Common::shared_ptr<VirtualArray> VirtualArrayFactory::GetVirtualArray(const Common::shared_ptr<Core::Device>& array) {
  PurgeInvalid();
  Common::shared_ptr<VirtualArray> fresh(new VirtualArray(array));
  auto& models = Registry();
  // A model registered and not yet released is handed out again, with what
  // was planned on it; the fresh one is then dropped.
  return models.emplace(fresh->GetKey(), fresh).first->second;
}

void VirtualArrayFactory::ReleaseVirtualArray(const Common::shared_ptr<VirtualArray>& model) {
  if (model) Registry().erase(model->GetKey());
}

void VirtualArrayFactory::PurgeInvalid() {
  auto& models = Registry();
  std::vector<std::string> stale;
  for (const auto& entry : models)
    if (!entry.second || !entry.second->IsValid()) stale.push_back(entry.first);
  for (const std::string& key : stale) models.erase(key);
}

}  // namespace Operations
