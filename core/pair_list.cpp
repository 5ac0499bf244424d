#include "core/pair_list.h"

#include "core/attributes/storagemod_logical_drive.h"

bool IsRapidParityInitializationAllowed(
    const std::string& value,
    const Common::vector<Common::pair<std::string, std::string> >& parameters) {
  namespace LogicalDrive = Interface::StorageMod::LogicalDrive;
  if (value != LogicalDrive::ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID) {
    return true;
  }
  // The parity levels: the only ones a rapid initialization applies to.
  const char* const parityLevels[] = {
      LogicalDrive::ATTR_VALUE_RAID_4,  LogicalDrive::ATTR_VALUE_RAID_5,
      LogicalDrive::ATTR_VALUE_RAID_6,  LogicalDrive::ATTR_VALUE_RAID_50,
      LogicalDrive::ATTR_VALUE_RAID_60,
  };
  for (unsigned int i = 0; i < parameters.size(); ++i) {
    const Common::pair<std::string, std::string>& parameter = parameters[i];
    if (parameter.first != LogicalDrive::ATTR_NAME_RAID) continue;
    for (const char* level : parityLevels) {
      if (parameter.second == level) return true;
    }
  }
  return false;
}
