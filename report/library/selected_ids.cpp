#include "report/library/selected_ids.h"

namespace VLKSDL_PRIVATE {

bool IsIdInList(const std::string& ids, const std::string& id) { return ids.find(id) != std::string::npos; }

std::string JoinDeviceIds(const Common::vector<std::string>& ids) {
  std::string joined;
  for (unsigned int i = 0; i < ids.size(); ++i) {
    if (i != 0) joined.append(",");
    joined.append(ids[i]);
  }
  return joined;
}

void SplitFirstDeviceId(std::string& list, std::string& first, bool& more) {
  const std::string::size_type comma = list.find(',');
  if (comma == std::string::npos) {
    first = list;
    more = false;
    return;
  }
  first = list.substr(0, comma);
  if (comma + 1 == list.size()) {
    more = false;
    return;
  }
  list.erase(0, comma + 1);
}

}  // namespace VLKSDL_PRIVATE
