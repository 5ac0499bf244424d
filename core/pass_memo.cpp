#include "core/pass_memo.h"

#include "core/attributes/nimbmod_device.h"
#include "core/device.h"

namespace Core {

namespace {

thread_local PassMemo* g_current = nullptr;

}  // namespace

PassMemo::PassMemo() = default;

PassMemo::~PassMemo() = default;

PassMemo* PassMemo::Current() { return g_current; }

PassMemo::Scope::Scope() : m_outer(g_current) { g_current = &m_memo; }

// A pass run inside another may have changed the tree the outer memo
// describes: the outer one starts again from nothing.
PassMemo::Scope::~Scope() {
  g_current = m_outer;
  if (m_outer != nullptr) m_outer->Clear();
}

// What callers still hold references to is kept, out of reach, until the
// memo ends.
void PassMemo::Clear() {
  m_retired.emplace_back(std::move(m_byRoot), std::move(m_slots));
  m_byRoot.clear();
  m_slots.clear();
}

const PassMemo::DeviceList& PassMemo::DevicesOfType(const Common::shared_ptr<Device>& root,
                                                    const std::string& type) {
  if (!root) return m_none;
  auto known = m_byRoot.find(root.get());
  if (known == m_byRoot.end()) {
    known = m_byRoot.emplace(root.get(), ByType()).first;
    Gather(root, known->second);
  }
  const auto found = known->second.find(type);
  return found == known->second.end() ? m_none : found->second;
}

namespace {

// The list a walk filed its last device in, and that list's type: siblings
// mostly share a type, so the next device's type is first compared with
// it, in place, before its text is copied to look the list up.
struct LastFiled {
  PassMemo::DeviceList* list = nullptr;
  const std::string* type = nullptr;
};

void File(const Common::shared_ptr<Device>& device, std::unordered_map<std::string, PassMemo::DeviceList>& byType,
          LastFiled& last) {
  if (!device || !device->IsValid()) return;
  const AttributeValue* type = device->FindValue(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  if (type != nullptr) {
    if (last.type == nullptr || !type->TextIs(*last.type)) {
      const auto filed = byType.try_emplace(type->GetText()).first;
      last.type = &filed->first;
      last.list = &filed->second;
    }
    last.list->push_back(device);
  }
  for (Device::ChildIterator it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) {
    File(*it, byType, last);
  }
}

}  // namespace

// The walk of DeviceFinder::FindFrom in depth-first mode, every device
// filed under its type at once.
void PassMemo::Gather(const Common::shared_ptr<Device>& device, ByType& byType) {
  LastFiled last;
  File(device, byType, last);
}

}  // namespace Core
