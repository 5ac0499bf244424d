#include "core/mod_root.h"

#include <cstdio>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_mod_root.h"
#include "core/device_finder.h"
#include "core/module.h"
#include "core/typed_accept.h"

namespace Schema {

namespace {

namespace DeviceNames = Interface::NIMBMod::Device;
namespace RootNames = Interface::NIMBMod::ModRoot;

unsigned int g_rootsConstructed = 0;

std::string Decimal(unsigned int value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%u", value);
  return text;
}

}  // namespace

std::string ModRoot::VersionText() {
  using namespace Interface::NIMBMod;
  return Decimal(GetVersionMajor() & 0xFF) + "." +
         Decimal(GetVersionMinor() & 0xFF) + "." +
         Decimal(GetVersionRevision() & 0xFF) + "." +
         Decimal(GetVersionBuild() & 0xFF);
}

ModRoot::ModRoot()
    : m_uniqueId("MR:" + Decimal(g_rootsConstructed++)),
      m_selfCount(new Common::SharedCount(0)),
      m_selfHandedOut(false) {
  SetAttribute(
      Core::Attribute(DeviceNames::ATTR_NAME_TYPE, RootNames::ATTR_VALUE_TYPE_MOD_ROOT));
  SetAttribute(Core::Attribute(DeviceNames::ATTR_NAME_UNIQUE_ID, m_uniqueId));
  SetAttribute(
      Core::Attribute(RootNames::ATTR_NAME_NIMBMOD_VERSION, VersionText()));
}

ModRoot::ModRoot(const ModRoot& other)
    : Common::CloneableInherit<Core::DeviceComposite,
                               Common::shared_ptr<Core::Device>, ModRoot>(
          other),
      DeviceOperationRegistry<ModRoot>(),
      m_uniqueId(other.m_uniqueId),
      m_selfCount(new Common::SharedCount(0)),
      m_selfHandedOut(false) {}

ModRoot::~ModRoot() {
  // Once handed out, the count belongs to the handles: the last of them is
  // what destroys this root, and it frees the count afterwards.
  if (!m_selfHandedOut) delete m_selfCount;
}

bool ModRoot::IsEqual(Core::Device* other) {
  ModRoot* root = dynamic_cast<ModRoot*>(other);
  return root != nullptr && root->m_uniqueId == m_uniqueId;
}

Common::shared_ptr<Core::Device> ModRoot::GetSelf() {
  Lock lock(*this);
  m_selfHandedOut = true;
  return Common::shared_ptr<Core::Device>::ShareCell(this, m_selfCount);
}

std::string ModRoot::MakeUniqueId() const { return m_uniqueId; }

Common::shared_ptr<Core::Device> ModRoot::Clone() const {
  return (new ModRoot(*this))->GetSelf();
}

Core::OperationReturn ModRoot::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorModRoot>(*this, visitor);
}

}  // namespace Schema

namespace Core {

bool IsModRoot(const Device& device) {
  return device.HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                  Interface::NIMBMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT);
}

Common::shared_ptr<Device> FindModRootAbove(const Common::shared_ptr<Device>& device) {
  DeviceFinder finder(device);
  finder.AddCriterion(
      Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, Interface::NIMBMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT));
  return finder.FindFirst(DeviceFinder::kUpward);
}

}  // namespace Core
