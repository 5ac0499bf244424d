#include "cli/dispatch/modify_sep.h"

#include <string>

#include "core/attributes/configmod_sep.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_sep.h"
#include "core/device.h"
#include "core/device_operation.h"

namespace CSEP = Interface::ConfigMod::SEP;
namespace SEP = Interface::StorageMod::SEP;

namespace {

using DeviceHandle = Common::shared_ptr<Core::Device>;

const char* const kSep = SEP::ATTR_VALUE_TYPE_SEP;
const char kSepMessage[] = "The specified target must be a SEP.";

// Runs a read the SEP offers; its outcome shows in the SEP's attributes.
void Read(const DeviceHandle& sep, const char* name) {
  if (!sep || !sep->HasOperation(name)) return;
  const Common::shared_ptr<Core::DeviceOperation> read = sep->GetOperation(name);
  if (read) sep->Perform(read);
}

// The value the command gives the keyword, "" when it gives none.
std::string ValueOf(const StorageUTILS& utils, const std::string& word) {
  for (const auto& parameter : utils.m_parameters)
    if (parameter.first == word) return parameter.second;
  return "";
}

}  // namespace

void ModifySepSetting(StorageUTILS& utils, const std::string& word) {
  const bool zoning = word == "sepzoning";
  // The start-up reads no SEP's modes: answered unread, "?" would mark
  // mode 0 and zoning off as current on a SEP saved in mode 5 or zoned.
  // So a query alone, on SEPs, reads what it lists first; a change reads
  // nothing more than the change itself.
  if (ValueOf(utils, word) == "?" && utils.m_parameters.size() == 1)
    for (const auto& selected : utils.m_selectedDevices)
      if (selected.first && selected.first->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE, kSep))
        Read(selected.first, zoning ? CSEP::OPERATION_READ_SEP_ZONING : CSEP::OPERATION_READ_SEP_CONFIGURATION_MODE);
  if (!zoning) {
    utils.PerformSingleParameterOperation(word, CSEP::ATTR_NAME_CONFIGURATION_MODE,
                                          CSEP::OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE, kSep, kSepMessage);
    return;
  }
  utils.PerformSingleParameterOperation(word, CSEP::ATTR_NAME_ENABLE_SEP_ZONING, CSEP::OPERATION_WRITE_SET_SEP_ZONING,
                                        kSep, kSepMessage);
  if (utils.m_selectedDevices.empty() || !utils.m_selectedDevices.front().first) return;
  // Whatever the zoning command came to, the first target is read anew, so
  // that its attributes show the zoning it holds now.
  Core::Device::ReenumeratePredicate everything;
  (void)utils.m_selectedDevices.front().first->Reenumerate(everything);
}
