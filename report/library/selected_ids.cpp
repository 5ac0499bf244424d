#include "report/library/selected_ids.h"

namespace VLKSDL_PRIVATE {

bool IsIdInList(const std::string& ids, const std::string& id) {
  if (id.empty()) return false;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type comma = ids.find(',', start);
    const std::string::size_type end = comma == std::string::npos ? ids.size() : comma;
    if (ids.compare(start, end - start, id) == 0) return true;
    if (comma == std::string::npos) return false;
    start = comma + 1;
  }
}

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
