// Narrowing a drive selection by an attribute word (port=, status=,
// osname=) and by the array the drives belong to.

#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/targets/display_order.h"
#include "cli/targets/target.h"
#include "cli/words/text_helpers.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "core/device_association.h"

namespace {

namespace Array = Interface::StorageMod::Array;
namespace Drive = Interface::StorageMod::PhysicalDrive;

Common::shared_ptr<Core::Device> FirstOf(const Common::shared_ptr<Core::Device>& d, const char* association) {
  const Common::shared_ptr<Core::DeviceAssociation> devices = d->GetAssociation(association);
  if (!devices || devices->Begin() == devices->End()) return Common::shared_ptr<Core::Device>();
  return *devices->Begin();
}

}  // namespace

bool CTarget::SelectByAttributeFilter(const std::string& word, const std::string& type) {
  const std::vector<std::string> parts = SplitQuoted(word, false, '=');
  const std::string name = parts.empty() ? std::string() : parts[0];
  const std::string value = parts.size() > 1 ? parts[1] : std::string();
  // The search is rooted at the first selected device alone.
  TargetSelection roots;
  if (!m_selection.empty()) roots.push_back(m_selection.front());
  m_selection.clear();
  DeviceList result;
  auto search = [&](const std::vector<std::pair<std::string, std::string>>& criteria) {
    TargetSelection saved;
    saved.swap(m_selection);
    m_selection = roots;
    result = FindBelowSelection(type, criteria);
    m_selection.swap(saved);
  };

  if (name == "port") {
    search({{Drive::ATTR_NAME_PORT, ToUpperText(value)}});
  } else if (name == "status") {
    const std::string wanted = ToUpperText(value);
    const char* status = nullptr;
    if (wanted == ToUpperText(MapString(Drive::ATTR_VALUE_STATUS_FAILED))) {
      status = Drive::ATTR_VALUE_STATUS_FAILED;
    } else if (wanted == ToUpperText(MapString(Drive::ATTR_VALUE_STATUS_OK))) {
      status = Drive::ATTR_VALUE_STATUS_OK;
    } else if (wanted == ToUpperText("predictivefailure")) {
      status = Drive::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE;
    }
    if (status == nullptr) {
      if (value == "?") {
        m_printer.PrintLine("\nAvailable options are:\nfailed\nok\npredictivefailure\n");
      } else {
        CError::PrintError(m_printer, "Invalid parameters. " + word, "", 1);
      }
      return false;
    }
    search({{Drive::ATTR_NAME_STATUS, status}});
  } else if (name == "osname") {
    DeviceList candidates;
    search({});
    candidates = result;
    result = DeviceList();
    for (auto it = candidates.begin(); it != candidates.end(); ++it) {
      const Common::shared_ptr<Core::Device>& d = *it;
      if (!d->HasAssociation(Interface::StorageMod::StorageVolume::ASSOCIATION_STORAGE_VOLUME_DEVICE)) continue;
      const Common::shared_ptr<Core::DeviceAssociation> volumes =
          d->GetAssociation(Interface::StorageMod::StorageVolume::ASSOCIATION_STORAGE_VOLUME_DEVICE);
      if (!volumes) continue;
      for (auto v = volumes->Begin(); v != volumes->End(); ++v) {
        if ((*v)->HasAttributeAndIs(Interface::StorageMod::StorageVolume::ATTR_NAME_DRIVE_ACCESS_NAME, value)) {
          result.push_back(d);
        }
      }
    }
  } else {
    CError::PrintError(m_printer, "Invalid parameters. " + word, "", 1);
    return false;
  }
  ReplaceSelection(result);
  return true;
}

void CTarget::KeepArrayDrives(const std::string& label) {
  if (label.empty()) return;
  DeviceList kept;
  for (const TargetEntry& entry : m_selection) {
    const Common::shared_ptr<Core::Device>& d = entry.first;
    if (!d) continue;
    Common::shared_ptr<Core::Device> array;
    if (d->HasAssociation(Drive::ASSOCIATION_DATA_DRIVE)) {
      array = FirstOf(d, Drive::ASSOCIATION_DATA_DRIVE);
    } else if (d->HasAssociation(Array::ASSOCIATION_TRANSIENT_DATA_DRIVE)) {
      array = FirstOf(d, Array::ASSOCIATION_TRANSIENT_DATA_DRIVE);
    } else if (d->HasAssociation(Array::ASSOCIATION_SPARE_DRIVE)) {
      const Common::shared_ptr<Core::DeviceAssociation> arrays = d->GetAssociation(Array::ASSOCIATION_SPARE_DRIVE);
      if (arrays) {
        for (auto a = arrays->Begin(); a != arrays->End(); ++a) {
          if ((*a)->HasAttributeAndIs(Array::ATTR_NAME_ARRAY_LABEL, label)) array = *a;
        }
      }
      // Placed under its other arrays already, so that the display order
      // lists the spare under this one.
      RecordSpareOutsideArray(d, label);
    }
    if (array && array->HasAttributeAndIs(Array::ATTR_NAME_ARRAY_LABEL, label)) kept.push_back(d);
  }
  m_selection.clear();
  for (auto it = kept.begin(); it != kept.end(); ++it) m_selection.emplace_back(*it, false);
}
