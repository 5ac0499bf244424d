#include "core/device_finder.h"

namespace Core {

DeviceFinder::DeviceFinder(Common::shared_ptr<Device> root) : m_root(root) {}

DeviceFinder::~DeviceFinder() = default;

void DeviceFinder::AddCriterion(const Attribute& criterion) {
  m_criteria.insert(criterion);
  m_criterionTexts.clear();
  m_criterionTextsMade = false;
}

void DeviceFinder::AddRequiredOperation(const std::string& name) {
  m_requiredOperations.push_back(name);
}

void DeviceFinder::AddRequiredAssociation(const std::string& name) {
  m_requiredAssociations.push_back(name);
}

void DeviceFinder::AddFilter(Common::shared_ptr<Filter> filter) {
  m_filters.push_back(filter);
}

bool DeviceFinder::Matches(const Common::shared_ptr<Device>& device) {
  if (!device) return false;
  if (!m_criterionTextsMade) {
    for (Common::map<std::string, AttributeValue>::iterator it = m_criteria.begin(); it != m_criteria.end(); ++it) {
      m_criterionTexts.emplace_back(it->first, it->second.GetText());
    }
    m_criterionTextsMade = true;
  }
  // Reading an attribute changes nothing: the first criterion that fails
  // decides.
  for (const std::pair<std::string, std::string>& criterion : m_criterionTexts) {
    if (!device->HasAttributeAndIs(criterion.first, criterion.second)) return false;
  }
  bool passed = true;

  for (Common::list<std::string>::iterator it = m_requiredOperations.begin();
       it != m_requiredOperations.end(); ++it) {
    if (!device->HasOperation(*it)) passed = false;
  }
  if (!passed) return false;

  for (Common::list<Common::shared_ptr<Filter> >::iterator it =
           m_filters.begin();
       it != m_filters.end(); ++it) {
    // An empty filter handle fails the device rather than being called.
    if (!*it || !(*it)->Apply(device).IsAvailable()) passed = false;
  }
  if (!passed) return false;

  for (Common::list<std::string>::iterator it = m_requiredAssociations.begin();
       it != m_requiredAssociations.end(); ++it) {
    if (!device->HasAssociation(*it)) passed = false;
  }
  return passed;
}

void DeviceFinder::FindFrom(Common::shared_ptr<Device> device,
                            DeviceList& output, int mode) {
  FindFromStep(device, output, mode, true);
}

void DeviceFinder::FindFromStep(const Common::shared_ptr<Device>& device,
                                DeviceList& output, int mode,
                                bool skipDeleted) {
  if (!device) return;
  if (skipDeleted && !device->IsValid()) return;
  if (Matches(device)) output.push_back(device);
  if (mode == kUpward) {
    if (device->HasParent()) FindFrom(device->GetParent(), output, kUpward);
  } else if (mode == kDepthFirst) {
    for (Device::ChildIterator it = device->ChildrenBegin();
         it != device->ChildrenEnd(); ++it) {
      Common::shared_ptr<Device> child = *it;
      FindFrom(child, output, kDepthFirst);
    }
  }
}

void DeviceFinder::Find(DeviceList& output, int mode) {
  FindFrom(m_root, output, mode);
}

Common::shared_ptr<Device> DeviceFinder::FindFirst(int mode) {
  const Common::shared_ptr<Device>* found = First(m_root, mode);
  return found == nullptr ? Common::shared_ptr<Device>() : *found;
}

// The handle of the first match as held by the tree (or the finder's root),
// so that a walk past a thousand devices makes no handle for the misses.
const Common::shared_ptr<Device>* DeviceFinder::First(
    const Common::shared_ptr<Device>& device, int mode) {
  if (!device || !device->IsValid()) return nullptr;
  if (Matches(device)) return &device;
  if (mode == kUpward) {
    // The parents' handles are made on the way: the current one is kept.
    if (!device->HasParent()) return nullptr;
    m_found = device->GetParent();
    for (;;) {
      if (!m_found || !m_found->IsValid()) return nullptr;
      if (Matches(m_found)) return &m_found;
      if (!m_found->HasParent()) return nullptr;
      m_found = m_found->GetParent();
    }
  } else if (mode == kDepthFirst) {
    for (Device::ChildIterator it = device->ChildrenBegin();
         it != device->ChildrenEnd(); ++it) {
      const Common::shared_ptr<Device>* found = First(*it, kDepthFirst);
      if (found != nullptr) return found;
    }
  }
  return nullptr;
}

DeletedDeviceFinder::DeletedDeviceFinder(Common::shared_ptr<Device> root)
    : DeviceFinder(root) {}

void DeletedDeviceFinder::FindFrom(Common::shared_ptr<Device> device,
                                   DeviceList& output, int mode) {
  FindFromStep(device, output, mode, false);
}

}  // namespace Core
