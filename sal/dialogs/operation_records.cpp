#include "sal/dialogs/operation_records.h"

#include <utility>

#include "sal/dialogs/operation_list.h"
#include "sal/sal_globals.h"
#include "sal/views/sal_categories.h"

namespace VLKSAL {

namespace {

template <typename Entry>
Entry* FindNamed(Common::vector<Entry>& list, const std::string& name) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->first == name) return &*it;
  }
  return nullptr;
}

template <typename Entry>
const Entry* FindNamed(const Common::vector<Entry>& list, const std::string& name) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->first == name) return &*it;
  }
  return nullptr;
}

const OperationControl* FindIn(const OperationControlList& controls, const std::string& name, bool recursive) {
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    if (it->m_Name == name) return &*it;
  }
  if (!recursive) return nullptr;
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    for (auto group = it->m_ChildControls.begin(); group != it->m_ChildControls.end(); ++group) {
      if (const OperationControl* found = FindIn(group->second, name, true)) return found;
    }
  }
  return nullptr;
}

void SetTypeIn(OperationControlList& controls, const std::string& name, const std::string& type) {
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    if (it->m_Name == name) {
      it->SetControlType(type);
      return;
    }
    for (auto group = it->m_ChildControls.begin(); group != it->m_ChildControls.end(); ++group)
      SetTypeIn(group->second, name, type);
  }
}

void SetLabelIn(OperationControlList& controls, const std::string& name, const std::string& label) {
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    if (it->m_Name == name) it->m_Label = label;
    for (auto group = it->m_ChildControls.begin(); group != it->m_ChildControls.end(); ++group)
      SetLabelIn(group->second, name, label);
  }
}

}  // namespace

Operation::Operation(const std::string& name) : Operation(name, name, "0") {}

Operation::Operation(const std::string& label, const std::string& name) : Operation(label, name, "0") {}

Operation::Operation(const std::string& label, const std::string& name, const std::string& status)
    : m_Label(label), m_Name(name), m_Hint(VLKSAL_PRIVATE::GetOperationHint(name)), m_Status(status) {}

OperationMessage::OperationMessage(const std::string& level, const std::string& text) : m_Level(level) {
  m_Texts.push_back(text);
}

OperationMessage::OperationMessage(const std::string& level, const Common::vector<std::string>& texts)
    : m_Level(level), m_Texts(texts) {}

std::string OperationControl::GetProperty(const std::string& key) const {
  const Property* property = FindNamed(m_Properties, key);
  return property ? property->second : std::string();
}

void OperationControl::AddProperty(const std::string& key, const std::string& value) {
  m_Properties.push_back(Property(key, value));
}

void OperationControl::SetProperty(const std::string& key, const std::string& value) {
  if (Property* property = FindNamed(m_Properties, key)) property->second = value;
}

void OperationControl::AppendPropertyValue(const std::string& key, const std::string& value) {
  if (Property* property = FindNamed(m_Properties, key)) {
    property->second.append(1, '|');
    property->second.append(value);
  } else {
    AddProperty(key, value);
  }
}

void OperationControl::SetControlType(const std::string& type) {
  if (Property* property = FindNamed(m_Properties, "CONTROL_TYPE")) {
    property->second = type;
  } else {
    AddProperty("CONTROL_TYPE", type);
  }
}

Common::vector<OperationControl> OperationControl::GetChildControls(const std::string& group) const {
  const auto* entry = FindNamed(m_ChildControls, group);
  return entry ? entry->second : Common::vector<OperationControl>();
}

void OperationControl::AddMessage(const std::string& key, const std::string& level, const std::string& text) {
  Common::vector<OperationMessage> one;
  one.push_back(OperationMessage(level, text));
  AddMessages(key, one);
}

void OperationControl::AddMessages(const std::string& key, const Common::vector<OperationMessage>& messages) {
  if (auto* entry = FindNamed(m_MessagesByKey, key)) {
    for (auto it = messages.begin(); it != messages.end(); ++it) entry->second.push_back(*it);
  } else {
    m_MessagesByKey.push_back(Common::pair<std::string, Common::vector<OperationMessage> >(key, messages));
  }
}

OperationControl* OperationPage::FindControl(const std::string& name, bool recursive) {
  // The page is not const here, so neither is the control found in it.
  return const_cast<OperationControl*>(std::as_const(*this).FindControl(name, recursive));
}

const OperationControl* OperationPage::FindControl(const std::string& name, bool recursive) const {
  return FindIn(m_Controls, name, recursive);
}

bool OperationPage::SetControlMarked(const std::string& name, bool marked) {
  for (auto it = m_Controls.begin(); it != m_Controls.end(); ++it) {
    if (it->m_Name == name) {
      it->m_Marked = marked;
      return true;
    }
  }
  return false;
}

bool OperationPage::SetControlSuppressed(const std::string& name, bool suppressed) {
  bool found = false;
  for (auto it = m_Controls.begin(); it != m_Controls.end(); ++it) {
    if (it->m_Name != name) continue;
    it->m_Suppressed = suppressed;
    found = true;
  }
  return found;
}

void OperationPage::SetControlState(const std::string& name, const std::string& state) {
  for (auto it = m_Controls.begin(); it != m_Controls.end(); ++it) {
    if (it->m_Name == name) it->m_State = state;
  }
}

void OperationPage::SetControlLabel(const std::string& name, const std::string& label) { SetLabelIn(m_Controls, name, label); }

void OperationPage::SetControlType(const std::string& name, const std::string& type) { SetTypeIn(m_Controls, name, type); }

void OperationPage::SetControlLabelIn(OperationControlList& controls, const std::string& name, const std::string& label) {
  SetLabelIn(controls, name, label);
}

void OperationPage::SetControlTypeIn(OperationControlList& controls, const std::string& name, const std::string& type) {
  SetTypeIn(controls, name, type);
}

void OperationPage::SetControlSuppressedIn(OperationControlList& controls, const std::string& name, bool suppressed) {
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    if (it->m_Name == name) it->m_Suppressed = suppressed;
    for (auto group = it->m_ChildControls.begin(); group != it->m_ChildControls.end(); ++group)
      SetControlSuppressedIn(group->second, name, suppressed);
  }
}

void OperationPage::Assign(const Common::shared_ptr<OperationPage>& source) {
  if (!source || source.get() == this) return;
  const Common::vector<std::string> kept = m_AuxiliaryTexts;
  *this = *source;
  m_AuxiliaryTexts = kept;
}

void OperationPage::AddAffectedType(const std::string& type) {
  for (auto it = m_AffectedTypes.begin(); it != m_AffectedTypes.end(); ++it) {
    if (*it == type) return;
  }
  m_AffectedTypes.push_back(type);
}

void OperationPage::FillAllSALTypes() {
  static const char* const kAll[] = {
      SALTypeCorvexController, SALTypeHostBusAdapter,     SALTypeStorageEnclosure, SALTypeTapeDrive,
      SALTypeLogicalArray,     SALTypeLogicalDrive,       SALTypeSolidStateDevice, SALTypeConfiguredDrive,
      SALTypeUnassignedDrive,  SALTypeAssignedDrive,      SALTypePhysicalDrive,    SALTypeLogicalDrivePartition,
      SALTypeCacheManager,     SALTypeControllerCache,    SALTypeCache,            SALTypeZephcache,
      SALTypeZephcacheArray,   SALTypeEncryptionManager,  SALTypePort,
  };
  m_AffectedTypes.clear();
  for (const char* type : kAll) m_AffectedTypes.push_back(type);
}

}  // namespace VLKSAL

namespace VLKSAL_PRIVATE {

std::string UInt64ToText(std::uint64_t number) { return std::to_string(number); }

}  // namespace VLKSAL_PRIVATE
