// The records whose report form differs from the generic one: a drive's
// error log (a ring of entry slots, shown oldest entry first), a raw byte
// buffer (its bytes without their "0x"), a port-information array (each
// element with its number) and the box inquiry and alarm data (their
// members lifted one level).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/string_utils.h"
#include "common/vector.h"
#include "report/library/report_generator.h"
#include "report/library/report_top_level_predicate.h"
#include "report/presenter/cyrn_presenter.h"
#include "report/tree/property_factory.h"
#include "operations/diagnostic/record_nodes.h"

namespace VLKSDL_PRIVATE {

namespace {

typedef CReportGenerator::RecordPtr RecordPtr;
typedef Common::map<std::string, Core::AttributeValue> RecordMap;

// The counter of a value text "0x..": at most width digits after the
// prefix, read from the last digit back to the first character that is no
// digit; 0 for a text without digits.
std::uint32_t CounterOf(const std::string& text, std::size_t width, const char* padding) {
  std::string digits(padding);
  if (text.size() > 2) digits.append(text, 2, width);
  std::uint32_t value = 0;
  if (digits.empty()) return 0;
  Common::HexStringToUInt32(digits, value);
  return value;
}

}  // namespace

void CReportGenerator::AddDriveErrorLogRecord(const RecordPtr& record, const PropertyPtr& parent) {
  PropertyPtr property = MakeRecordProperty(record, false);
  std::uint32_t errorsLogged = 0;
  std::uint32_t entryCount = 0;
  std::vector<ChildRecord> children;
  CollectChildRecords(record, children);
  for (const ChildRecord& child : children) {
    const bool member = child.record != nullptr ? (*child.record)->first == "ATTR_NAME_MEMBER"
                                                : !child.member.view.isStructure;
    if (member && ChildNameIs(child, "dwErrorsLogged"))
      errorsLogged = CounterOf(ChildValueText(child), 8, "");
    else if (ChildNameIs(child, "wEntryCount"))
      entryCount = CounterOf(ChildValueText(child), 4, "0000");
    if (ChildNameIs(child, "PhysicalDriveErrorLogEntries")) {
      const RecordPtr log = ChildAsRecord(child);
      PropertyPtr entries = MakeRecordProperty(log, false);
      Common::vector<RecordPtr> slots;
      for (Core::AttributeComposite::Iterator slot = log->Begin(); slot != log->End(); ++slot)
        slots.push_back(*slot);
      const std::size_t present = slots.size();
      if (present > 0) {
        if (errorsLogged <= entryCount) {
          for (std::size_t i = 0; i < present && i < errorsLogged; ++i) AddStructureRecord(slots[i], entries);
        } else if (entryCount == 0) {
          // A wrapped log without slots has no oldest slot: it starts at
          // errors logged modulo the records present, each shown once.
          const std::size_t start = errorsLogged % present;
          for (std::size_t i = 0; i < present; ++i) AddStructureRecord(slots[(start + i) % present], entries);
        } else {
          // A wrapped log starts at its oldest slot, errors logged modulo
          // the entry count: the records from that slot on, then those
          // before it. A slot beyond the records present has no record to
          // show, so with fewer records than that slot number they all
          // come in slot order, the newest errors of the log.
          const std::size_t start = errorsLogged % entryCount;
          for (std::size_t i = start; i < present; ++i) AddStructureRecord(slots[i], entries);
          for (std::size_t i = 0; i < start && i < present; ++i) AddStructureRecord(slots[i], entries);
        }
      }
      property->AddChild(entries);
    } else if (!IsAnnotation(child)) {
      AddChildRecord(child, property, false);
    }
  }
  parent->AddChild(property);
}

void CReportGenerator::AddHexDumpRecord(const RecordPtr& record, const PropertyPtr& parent) {
  PropertyPtr property = PropertyFactory::Create(CYRNPresenter::GetDisplayName(record->first));
  const RecordMap* map = Operations::RecordMapOf(*record);
  if (map != nullptr) {
    for (RecordMap::const_iterator it = map->begin(); it != map->end(); ++it) {
      std::string value = CYRNPresenter::FormatValue(it->first, PrefixAttributeValue("", it->second), record->first);
      if (it->first == "ATTR_NAME_VALUE" && value.size() > 9 && value.compare(0, 2, "0x") == 0) {
        // "0x0A 0x1B" becomes "0A 1B".
        std::string bytes;
        std::size_t pos = 0;
        while (pos < value.size()) {
          std::size_t end = value.find(' ', pos);
          if (end == std::string::npos) end = value.size();
          std::string item = value.substr(pos, end - pos);
          if (item.size() == 4 && item.compare(0, 2, "0x") == 0) item.erase(0, 2);
          if (!bytes.empty()) bytes.append(" ");
          bytes.append(item);
          pos = end + 1;
        }
        value = bytes;
      }
      property->SetAttribute(CYRNPresenter::GetDisplayName(it->first), value);
    }
  }
  parent->AddChild(property);
}

void CReportGenerator::AddPortInfoRecord(const RecordPtr& record, const PropertyPtr& parent) {
  PropertyPtr property = MakeMemberStructureProperty(record);
  for (Core::AttributeComposite::Iterator it = record->Begin(); it != record->End(); ++it) {
    const int offset = Common::StringToNumber(RecordFieldText(*it, "ATTR_NAME_OFFSET"));
    const int size = Common::StringToNumber(RecordFieldText(*it, "ATTR_NAME_SIZE"));
    const int index = size > 0 ? offset / size : offset;
    char indexText[16];
    std::snprintf(indexText, sizeof indexText, "%d", index);
    PropertyPtr element = MakeRecordProperty(*it, false);
    element->AddChild(MakeFieldProperty("Index", indexText));
    AddChildRecords(*it, element, kWithoutAnnotations);
    property->AddChild(element);
  }
  parent->AddChild(property);
}

void CReportGenerator::AddFirstChildMembers(const RecordPtr& record, const PropertyPtr& parent) {
  if (record->Begin() == record->End()) return;
  AddChildRecords(*record->Begin(), parent, kAsStructures);
}

}  // namespace VLKSDL_PRIVATE
