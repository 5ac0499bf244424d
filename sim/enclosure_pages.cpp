#include "sim/enclosure_pages.h"

#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::size_t kEnclosureDescriptorLength = 36;  // bytes 12..47

void PutBig16(std::vector<std::uint8_t>& b, std::size_t at, std::size_t value) {
  b[at] = static_cast<std::uint8_t>(value >> 8);
  b[at + 1] = static_cast<std::uint8_t>(value);
}

void AppendDescriptor(std::vector<std::uint8_t>& page, const std::string& text) {
  const std::size_t at = page.size();
  page.resize(at + 4, 0);
  PutBig16(page, at + 2, text.size());
  page.insert(page.end(), text.begin(), text.end());
}

std::string Text(const nlohmann::json& j, const char* key, const std::string& fallback) {
  return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : fallback;
}

std::uint8_t Number(const nlohmann::json& j, const char* key) {
  return j.contains(key) && j[key].is_number_unsigned() ? j[key].get<std::uint8_t>() : 0;
}

}  // namespace

EnclosureModel EnclosureModel::FromJson(const nlohmann::json& j) {
  EnclosureModel model;
  if (!j.is_object()) return model;
  model.vendor = Text(j, "vendor", model.vendor);
  model.product = Text(j, "product", model.product);
  model.revision = Text(j, "revision", model.revision);
  if (j.contains("groups"))
    for (const auto& g : j["groups"]) {
      ElementGroup group;
      group.elementType = Number(g, "type");
      group.count = Number(g, "count");
      group.overallText = Text(g, "overall", "");
      group.elementText = Text(g, "element", "");
      model.groups.push_back(group);
    }
  if (j.contains("versions"))
    for (const auto& v : j["versions"]) model.componentVersions.emplace_back(Number(v, "type"), Text(v, "version", ""));
  return model;
}

std::vector<std::uint8_t> ConfigurationPage(const EnclosureModel& model) {
  std::vector<std::uint8_t> page(12 + kEnclosureDescriptorLength, 0);
  page[0] = 0x01;
  page[10] = static_cast<std::uint8_t>(model.groups.size());  // type descriptor headers
  page[11] = kEnclosureDescriptorLength;
  Bytes::PutText(page.data(), 20, 8, model.vendor, ' ');
  Bytes::PutText(page.data(), 28, 16, model.product, ' ');
  Bytes::PutText(page.data(), 44, 4, model.revision, ' ');
  for (const ElementGroup& group : model.groups) {
    const std::uint8_t header[4] = {group.elementType, group.count, 0, 0};
    page.insert(page.end(), header, header + 4);
  }
  PutBig16(page, 2, page.size() - 4);
  return page;
}

std::vector<std::uint8_t> ElementDescriptorPage(const EnclosureModel& model) {
  std::vector<std::uint8_t> page(8, 0);
  page[0] = 0x07;
  for (const ElementGroup& group : model.groups) {
    AppendDescriptor(page, group.overallText);
    for (unsigned e = 0; e < group.count; ++e) AppendDescriptor(page, group.elementText);
  }
  PutBig16(page, 2, page.size() - 4);
  return page;
}

std::vector<std::uint8_t> SubcomponentVersionBuffer(const EnclosureModel& model) {
  std::vector<std::uint8_t> buffer(164, 0);
  std::size_t i = 0;
  for (const auto& [type, version] : model.componentVersions) {
    if (i == 20) break;
    std::uint8_t* entry = buffer.data() + 4 + 8 * i++;
    entry[0] = 0x10;
    entry[2] = type;
    Bytes::PutText(entry, 4, 4, version, ' ');
  }
  PutBig16(buffer, 2, 4 + 8 * i);
  return buffer;
}

}  // namespace Sim
