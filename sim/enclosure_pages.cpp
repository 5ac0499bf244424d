/*
 * Reads the description of an enclosure processor from JSON and builds the byte pages it answers
 * with. EnclosureModel::Read fills a model once, and the three builders then turn that model into
 * fresh vectors without changing it. Both diagnostic pages walk the groups in the same order, so a
 * reader can match the descriptors of one to the type headers of the other.
 */
#include "sim/enclosure_pages.h"

#include <algorithm>
#include <cstdint>

#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::size_t kEnclosureDescriptorLength = 36;  // bytes 12..47

// Writes the high byte first, so 300 becomes 0x01, 0x2C; bits above the low 16 are dropped.
void PutBig16(std::vector<std::uint8_t>& b, std::size_t at, std::size_t value) {
  b[at] = static_cast<std::uint8_t>(value >> 8);
  b[at + 1] = static_cast<std::uint8_t>(value);
}

// The header is two zero bytes and the text length, so "0102" takes eight bytes. An empty text
// still adds its four-byte header, which keeps later descriptors in their places.
void AppendDescriptor(std::vector<std::uint8_t>& page, const std::string& text) {
  const std::size_t at = page.size();
  page.resize(at + 4, 0);
  PutBig16(page, at + 2, text.size());
  page.insert(page.end(), text.begin(), text.end());
}

bool NotAnObject(const char* key, const nlohmann::json& item, std::string& error) {
  error = std::string("\"") + key + "\" holds a non-object entry: " + Json::Describe(item);
  return false;
}

}  // namespace

// Needs a freshly made model: groups and versions are appended, and the texts start from the
// model's defaults. The product is read before the buffers because SepBuffers::Read is given it.
// After a false return the model may be partly filled and should be dropped.
bool EnclosureModel::Read(const nlohmann::json& j, EnclosureModel& model, std::string& error) {
  const nlohmann::json* groups = nullptr;
  const nlohmann::json* versions = nullptr;
  if (!Json::ReadText(j, "vendor", model.vendor, error) || !Json::ReadText(j, "product", model.product, error) ||
      !Json::ReadText(j, "revision", model.revision, error) || !Json::ReadList(j, "groups", groups, error) ||
      !Json::ReadList(j, "versions", versions, error) || !SepBuffers::Read(j, model.product, model.buffers, error))
    return false;
  if (groups != nullptr)
    for (const auto& g : *groups) {
      if (!g.is_object()) return NotAnObject("groups", g, error);
      ElementGroup group;
      if (!Json::Read(g, "type", group.elementType, error) || !Json::Read(g, "count", group.count, error) ||
          !Json::ReadText(g, "overall", group.overallText, error) ||
          !Json::ReadText(g, "element", group.elementText, error))
        return false;
      model.groups.push_back(group);
    }
  if (versions != nullptr)
    for (const auto& v : *versions) {
      if (!v.is_object()) return NotAnObject("versions", v, error);
      std::uint8_t type = 0;
      std::string version;
      if (!Json::Read(v, "type", type, error) || !Json::ReadText(v, "version", version, error)) return false;
      model.componentVersions.emplace_back(type, version);
    }
  return true;
}

// The page builders do not ask this themselves; the caller has to check before sending a page.
bool EnclosureModel::Refuses(std::uint8_t page) const { return buffers.refused.count(page) != 0; }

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
  // The length leaves out the first four bytes and can be set only once the headers are in: three
  // groups make 48 + 12 = 60 bytes and a length of 56.
  PutBig16(page, 2, page.size() - 4);
  return page;
}

std::vector<std::uint8_t> ElementDescriptorPage(const EnclosureModel& model) {
  std::vector<std::uint8_t> page(8, 0);
  page[0] = 0x07;
  for (const ElementGroup& group : model.groups) {
    AppendDescriptor(page, group.overallText);
    // A group with count 2 gives three descriptors, the overall one first; with count 0 the
    // overall one remains.
    for (unsigned e = 0; e < group.count; ++e) AppendDescriptor(page, group.elementText);
  }
  PutBig16(page, 2, page.size() - 4);
  return page;
}

std::vector<std::uint8_t> SubcomponentVersionBuffer(const EnclosureModel& model) {
  std::vector<std::uint8_t> buffer(164, 0);
  std::size_t i = 0;
  for (const auto& [type, version] : model.componentVersions) {
    // The 164 bytes hold a 4-byte header and 20 entries of 8, so further versions are dropped. The
    // third entry starts at 20, with its type at 22 and its version at 24 to 27.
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
