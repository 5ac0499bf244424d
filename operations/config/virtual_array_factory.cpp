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
  if (!fresh->IsValid()) return fresh;
  auto& models = Registry();
  const auto found = models.find(fresh->GetKey());
  // A registered model keeps its device object alive, so its key cannot
  // be taken by another device meanwhile; a device since deleted from the
  // tree gets a fresh model.
  if (found != models.end() && found->second->m_array.get() == array.get() && array->IsValid())
    return found->second;
  models[fresh->GetKey()] = fresh;
  return fresh;
}

void VirtualArrayFactory::ReleaseVirtualArray(const Common::shared_ptr<VirtualArray>& model) {
  if (!model || !model->IsValid()) return;
  auto& models = Registry();
  const auto found = models.find(model->GetKey());
  if (found != models.end() && found->second.get() == model.get()) models.erase(found);
}

void VirtualArrayFactory::PurgeInvalid() {
  auto& models = Registry();
  std::vector<std::string> stale;
  for (const auto& entry : models)
    if (!entry.second || !entry.second->IsValid()) stale.push_back(entry.first);
  for (const std::string& key : stale) models.erase(key);
}

}  // namespace Operations
