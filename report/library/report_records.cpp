// The conversion of a device's diagnostic records into report properties:
// the dispatcher, the generic record converter, the annotation forms of
// flag and drive-map members, the device look-up behind an association,
// and the advisory messages. The records are only read.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/convertible.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device_finder.h"
#include "core/mod_root.h"
#include "operations/diagnostic/record_nodes.h"
#include "operations/diagnostic/structure_walk.h"
#include "report/library/report_generator.h"
#include "report/library/rules/diagnostic_messages.h"
#include "report/presenter/cyrn_presenter.h"
#include "report/presenter/device_references.h"
#include "report/presenter/device_report_names.h"
#include "report/presenter/member_value_text.h"
#include "report/presenter/value_words.h"
#include "report/tree/property_factory.h"

namespace VLKSDL_PRIVATE {

namespace {

// Converts a tree of diagnostic records into a tree of report properties in two passes. The first
// pass walks the records and stores each text that depends on the device tree, keyed by the
// address of the value's holder. The second builds the properties and takes those texts from the
// tables behind m_treeTexts, which must therefore be set before any conversion that shows them.
// AddStructureRecord picks a form by record name and name field, and most forms come back to it
// through AddChildRecords and AddChildRecord. A child is either a record or a member still held as
// bytes in a run, and ChildRecord lets both take the same path. Device messages are read from the
// device tree separately and added as flat records.
typedef CReportGenerator::RecordPtr RecordPtr;
typedef Common::map<std::string, Core::AttributeValue> RecordMap;

// Named arrays rather than literals, because ShownName takes one as a template argument and a
// string literal is not allowed there.
const char kStructure[] = "ATTR_NAME_STRUCTURE";
const char kMember[] = "ATTR_NAME_MEMBER";
const char kMemberStructure[] = "ATTR_NAME_MEMBER_STRUCTURE";
const char kInstance[] = "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE";
const char kError[] = "ATTR_NAME_ERROR";
const char kIndex[] = "ATTR_NAME_INDEX";
const char kBitPosition[] = "ATTR_NAME_BIT_POSITION";
const char kName[] = "ATTR_NAME_NAME";
const char kValue[] = "ATTR_NAME_VALUE";
const char kStatus[] = "ATTR_NAME_STATUS";
const char kMetaValue[] = "ATTR_NAME_META_VALUE";
const char kOffset[] = "ATTR_NAME_OFFSET";

// The display name of a record kind that a report shows many of, read
// once.
template <const char* Kind>
const std::string& ShownName() {
  // Each Kind instantiates its own static, so the display name is formatted once per kind. Its
  // initialization is thread-safe, and the returned reference stays valid for the callers.
  static const std::string name = CYRNPresenter::GetDisplayName(Kind);
  return name;
}

// Gives a shared empty map for a null record or one without a map, so callers can iterate and
// search without a check of their own. Otherwise the reference points into the record and is good
// only while the record lives.
const RecordMap& MapOf(const RecordPtr& record) {
  static const RecordMap empty;
  const RecordMap* map = record ? Operations::RecordMapOf(*record) : nullptr;
  return map == nullptr ? empty : *map;
}

std::string EntryText(const Core::AttributeValue& value) { return value.GetText(); }

// The key map an association entry holds; null for a value of any other
// kind.
const DeviceReference* ReferenceOf(const Core::AttributeValue& value) {
  // A dynamic_cast of a null pointer yields null, so a value without a holder ends up the same as
  // one of another kind.
  const auto* holder = dynamic_cast<const Common::Any::Value<DeviceReference>*>(value.GetHolder());
  return holder == nullptr ? nullptr : &holder->value();
}

// A null record matches no name, which lets callers test a child without checking it first.
bool NamedAs(const RecordPtr& record, const char* name) { return record && record->first == name; }

// The names of associated devices read so far, by the reference's entries
// (their names and texts).
typedef std::unordered_map<std::string, std::string> NamesByReference;

// Reads what the conversion may show of the device tree for record and the
// records below it: the text of every named attribute; the name of each
// associated device where a flag member's annotations show it (the
// entries and bits below a member); the device behind each entry of a
// member indexed by drive (where AddIndexedFlagRecord looks it up).
// annotated tells how many levels below a member record still are.
void ReadTreeTexts(const RecordPtr& record, const CReportGenerator::DevicePtr& device,
                   const CReportGenerator::DevicePtr& root, int annotated, NamesByReference& names,
                   CReportGenerator::DeviceTreeTexts& texts) {
  if (!record) return;
  const std::string_view association = Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_ASSOCIATION;
  const RecordMap& map = MapOf(record);
  for (RecordMap::const_iterator it = map.begin(); it != map.end(); ++it) {
    if (it->first == kMetaValue) {
      // The key is the holder's address, so a later look-up succeeds only through a value with
      // that same holder. Nothing is stored without a device; MakeRecordProperty and
      // AddMemberAnnotations then use an empty text instead of asking.
      if (device) texts.attributes.emplace(it->second.GetHolder(), CYRNPresenter::FormatAttribute(it->second, device));
    } else if (annotated > 0 && it->first == association) {
      // Many entries name the same few devices: each one is looked up once.
      const DeviceReference* reference = ReferenceOf(it->second);
      // The two separators keep different references apart: the entries ("a", "bc") and ("ab",
      // "c") would both join to "abc" without them. A value that holds no reference leaves the key
      // empty, which is right because ReadAssociatedDeviceName treats it as an empty reference.
      std::string key;
      if (reference != nullptr)
        for (DeviceReference::const_iterator entry = reference->begin(); entry != reference->end(); ++entry) {
          key += entry->first;
          key += '\x1f';
          key += entry->second.GetText();
          key += '\x1e';
        }
      // The name also depends on device, which is not in the key. That works because device stays
      // the same through the whole recursion and names is created anew for each walk.
      auto found = names.find(key);
      if (found == names.end())
        found = names.emplace(key, CReportGenerator::ReadAssociatedDeviceName(it->second, device)).first;
      // Stored for each association value even when the name came from the cache, since the
      // conversion looks it up by holder and not by reference. An empty name is stored too, so it
      // does not count as a miss.
      texts.names.emplace(it->second.GetHolder(), found->second);
    }
  }
  if (record->Begin() == record->End()) return;
  const bool member = NamedAs(record, kMember);
  const bool indexed = member && CReportGenerator::HasIndexedBitRecords(record);
  // A member restarts the count: its entries are read with 2, the bits below them with 1, and
  // anything deeper with 0, where associations are no longer read. Outside a member the count
  // starts at 0 and only falls, so associations there are skipped until a member is reached.
  const int below = member ? 2 : annotated - 1;
  for (Core::AttributeComposite::Iterator it = record->Begin(); it != record->End(); ++it) {
    // Of members kept as bytes, only those a dump asked for hold texts.
    if (const Operations::MemberRun* run = Operations::MemberRunOf(**it)) {
      for (const Operations::MemberRun::Taken& taken : run->taken)
        ReadTreeTexts(taken.record, device, root, below, names, texts);
      // The run stands in the child list in place of its members and is not walked as a record
      // itself.
      continue;
    }
    // The condition matches the one by which AddStructureRecord chooses AddIndexedFlagRecord, the
    // form that asks for these devices. If one of them changes, the other must follow, or the
    // look-up misses.
    if (indexed) {
      const RecordMap& entries = MapOf(*it);
      const RecordMap::const_iterator entry = entries.find(std::string(association));
      if (entry != entries.end())
        texts.devices.emplace(entry->second.GetHolder(), CReportGenerator::ReadAssociatedDevice(entry->second, root));
    }
    // The recursion covers records of every kind, because a named attribute may sit at any depth.
    ReadTreeTexts(*it, device, root, below, names, texts);
  }
}

}  // namespace

namespace {

// The text the walk read for a record entry's value. Every entry the
// conversion shows was read (ReadDeviceTreeTexts): a miss is a fault of
// the walk, caught by the tests, and never made up for by reading the tree
// from the conversion's thread while the walk changes it.
template <typename Table>
const typename Table::mapped_type* ReadText(const Table* table, const Core::AttributeValue& value) {
  // Without a table the iterator is a default one that must not be compared; the test on the next
  // line checks the table first and stops there.
  const auto found = table != nullptr ? table->find(value.GetHolder()) : typename Table::const_iterator();
  const bool read = table != nullptr && found != table->end();
  assert(read && "the walk reads every tree text the records show");
  // Where assertions are compiled out a miss arrives here and gives null, which the three look-up
  // methods turn into an empty text or an empty device. The pointer leads into the table and is
  // valid only as long as the table is.
  return read ? &found->second : nullptr;
}

}  // namespace

// Runs both passes for one record: all tree texts are read into a local table, then the record is
// converted from it. Use this where no texts were read beforehand; AddStructureRecord alone relies
// on the table already in m_treeTexts.
void CReportGenerator::ReadAndAddStructureRecord(const RecordPtr& record, const PropertyPtr& parent) {
  DeviceTreeTexts texts;
  ReadDeviceTreeTexts(record, m_currentDevice, m_root, texts);
  // The earlier table is put back at the end because texts lives only for this call. It also lets
  // the call happen inside a conversion that has its own table.
  const DeviceTreeTexts* const given = m_treeTexts;
  m_treeTexts = &texts;
  AddStructureRecord(record, parent);
  m_treeTexts = given;
}

std::string CReportGenerator::FormatDeviceAttribute(const Core::AttributeValue& named) const {
  // MakeRecordProperty and AddMemberAnnotations ask only when there is a current device, the same
  // condition under which the walk stores these texts.
  const std::string* text = ReadText(m_treeTexts != nullptr ? &m_treeTexts->attributes : nullptr, named);
  return text != nullptr ? *text : std::string();
}

// An empty result means that no name is known, and AddMemberAnnotations then leaves out the Device
// field.
std::string CReportGenerator::AssociatedDeviceName(const Core::AttributeValue& association) const {
  const std::string* name = ReadText(m_treeTexts != nullptr ? &m_treeTexts->names : nullptr, association);
  return name != nullptr ? *name : std::string();
}

// Returns a copy of what the walk found. A device that was searched for without success is in the
// table as well, with empty name and type, so that case is a normal hit and not a miss.
CReportGenerator::AssociatedDevice CReportGenerator::FindAssociatedDevice(const Core::AttributeValue& association) const {
  const AssociatedDevice* device =
      ReadText(m_treeTexts != nullptr ? &m_treeTexts->devices : nullptr, association);
  return device != nullptr ? *device : AssociatedDevice();
}

// Reads the device tree directly, unlike AssociatedDeviceName, which looks up the stored result. A
// value that holds no reference is passed on as an empty reference.
std::string CReportGenerator::ReadAssociatedDeviceName(const Core::AttributeValue& association,
                                                       const DevicePtr& device) {
  const DeviceReference* reference = ReferenceOf(association);
  return GetReportDeviceNameById(reference == nullptr ? DeviceReference() : *reference, device);
}

// Turns each entry of the reference into a search criterion and takes the first match below root,
// depth first. Without a root or a match the result keeps its defaults, and its empty type makes
// AddIndexedFlagRecord show "None".
CReportGenerator::AssociatedDevice CReportGenerator::ReadAssociatedDevice(const Core::AttributeValue& association,
                                                                         const DevicePtr& root) {
  AssociatedDevice associated;
  if (!root) return associated;
  Core::DeviceFinder finder(root);
  const DeviceReference* reference = ReferenceOf(association);
  if (reference != nullptr)
    for (DeviceReference::const_iterator it = reference->begin(); it != reference->end(); ++it)
      finder.AddCriterion(Core::Attribute(it->first, EntryText(it->second)));
  const DevicePtr found = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  // A hit on the mod root counts as no device, so a reference never shows the root of the tree as
  // an associated drive.
  if (!found || Core::IsModRoot(*found)) return associated;
  associated.found = true;
  associated.name = GetReportDeviceName(found);
  associated.type = found->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  return associated;
}

void CReportGenerator::ReadDeviceTreeTexts(const RecordPtr& record, const DevicePtr& device, const DevicePtr& root,
                                           DeviceTreeTexts& texts) {
  // The name cache lives for one walk only, because its entries hold for this device alone.
  NamesByReference names;
  // The walk starts with no annotation levels: an association counts only once a member record has
  // been passed.
  ReadTreeTexts(record, device, root, 0, names, texts);
}

// A missing field and a field with empty text both give an empty string; a caller that must tell
// them apart needs GetRecordField.
std::string CReportGenerator::RecordFieldText(const RecordPtr& record, const std::string& key) {
  // Read in place: a field looked up by GetRecordField is a copy.
  const RecordMap& map = MapOf(record);
  RecordMap::const_iterator it = map.find(key);
  return it == map.end() ? std::string() : EntryText(it->second);
}

bool CReportGenerator::RecordFieldIs(const RecordPtr& record, const std::string& key, std::string_view text) {
  const RecordMap& map = MapOf(record);
  RecordMap::const_iterator it = map.find(key);
  // A missing field equals the empty text, in step with RecordFieldText, so both ways of comparing
  // a field agree. The comparison builds no string for the field.
  return it == map.end() ? text.empty() : it->second.TextIs(text);
}

// Without a given size the field states the length of its value in characters: the value "12" gets
// size "2". A given size is written as it is and not checked against the value.
PropertyPtr CReportGenerator::MakeFieldProperty(const std::string& id, const std::string& value, const char* size) {
  PropertyPtr field = PropertyFactory::Create(ShownName<kMember>());
  field->SetAttribute("id", id);
  field->SetAttribute("size",
                      size != nullptr ? std::string(size) : std::to_string(static_cast<unsigned>(value.size())));
  field->SetAttribute("type", "char []");
  field->SetAttribute("value", value);
  return field;
}

CReportGenerator::RecordField CReportGenerator::GetRecordField(const RecordPtr& record, const std::string& key) {
  const RecordMap& map = MapOf(record);
  RecordMap::const_iterator it = map.find(key);
  // An empty first part marks a missing field, since a found one carries its key there.
  if (it == map.end()) return RecordField(std::string(), Core::AttributeValue(""));
  return RecordField(it->first, it->second);
}

// Only the first child is looked at, so an error record further down does not make the structure a
// failed one. Begin is compared with End before it is dereferenced.
bool CReportGenerator::IsFailedStructure(const RecordPtr& record) {
  return NamedAs(record, kStructure) && record->Begin() != record->End() && NamedAs(*record->Begin(), kError);
}

// Looks two levels down, for a bit record below an index record. An index record without bits does
// not count, so a member that has only such records is left to the other forms.
bool CReportGenerator::HasIndexedBitRecords(const RecordPtr& record) {
  if (!record) return false;
  for (Core::AttributeComposite::Iterator it = record->Begin(); it != record->End(); ++it) {
    if (!NamedAs(*it, kIndex)) continue;
    for (Core::AttributeComposite::Iterator bit = (*it)->Begin(); bit != (*it)->End(); ++bit)
      if (NamedAs(*bit, kBitPosition)) return true;
  }
  return false;
}

// Looks at the direct children only. AddStructureRecord asks HasIndexedBitRecords first, so a
// member with both kinds takes the indexed form.
bool CReportGenerator::HasBitRecords(const RecordPtr& record) {
  if (!record) return false;
  for (Core::AttributeComposite::Iterator it = record->Begin(); it != record->End(); ++it)
    if (NamedAs(*it, kBitPosition)) return true;
  return false;
}

void CReportGenerator::SetEntryAttribute(const PropertyPtr& property, std::string_view recordName, std::string_view key,
                                         const std::string& text, bool deviceFlag, std::string& nameText) {
  if (key == kStatus) {
    property->SetAttribute(CYRNPresenter::GetDisplayName(kStatus), CYRNPresenter::FormatValue(kStatus, text, ""));
  } else if (deviceFlag && key == Interface::NIMBMod::Device::ATTR_NAME_TYPE) {
    // For a device the type goes under a fixed name of its own. AddStructureRecord reads
    // "deviceType" from the parent to decide whether a surface status is shown.
    property->SetAttribute("deviceType", CYRNPresenter::FormatValue(key, text, ""));
  } else {
    // Hands the unformatted name back to MakeRecordProperty, which needs it to find the member's
    // meaning; the attribute itself gets the formatted text.
    if (key == kName) nameText = text;
    SetShownEntry(property, CYRNPresenter::GetDisplayName(key), key, text, recordName);
  }
}

// Shared by the entries of a record and the value of a byte member, so that both show the same
// text for the same value.
void CReportGenerator::SetShownEntry(const PropertyPtr& property, std::string_view shownName, std::string_view key,
                                     const std::string& text, std::string_view recordName) {
  property->SetAttribute(shownName, CYRNPresenter::FormatValue(key, text, recordName));
}

// Derives a meaning from the member's name, shown value and offset. It reads "value" from the
// property, so it must run after that attribute is set. A "metaValue" that already has text is
// kept, while one left empty for lack of a device can still be filled here.
void CReportGenerator::SetMemberMeaning(const PropertyPtr& property, const std::string& nameText,
                                        const std::string& offsetText) {
  if (nameText.empty() || !property->AttributeText("metaValue").empty()) return;
  const std::string meaning = FormatStructureMemberValue(nameText, property->AttributeText("value"), offsetText);
  if (!meaning.empty()) property->SetAttribute("metaValue", meaning);
}

PropertyPtr CReportGenerator::MakeRecordProperty(const RecordPtr& record, bool deviceFlag) {
  static const std::string kNoName;
  // A null record is allowed and gives a property with the display name of an empty name and no
  // attributes from entries.
  const std::string& recordName = record ? record->first : kNoName;
  PropertyPtr property = PropertyFactory::Create(CYRNPresenter::GetDisplayName(recordName));
  std::string nameText;
  // Points into the record's map and is used only after the loop, which is sound because nothing
  // changes the map in between.
  const Core::AttributeValue* offset = nullptr;
  const RecordMap& map = MapOf(record);
  for (RecordMap::const_iterator it = map.begin(); it != map.end(); ++it) {
    // A view: a comparison with a name of another length reads no bytes.
    const std::string_view key = it->first;
    if (key == kMetaValue) {
      property->SetAttribute("metaValue", m_currentDevice ? FormatDeviceAttribute(it->second) : std::string());
    } else if (key == kOffset) {
      // Its text is wanted only for a member's meaning below.
      offset = &it->second;
    } else if (key == Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_ASSOCIATION) {
      // Shown only by the annotation forms.
    } else {
      // A held string is read where it lies: most entries hold one, and
      // many are too long for a copy's own room.
      std::string copied;
      const std::string* held = it->second.HeldString();
      // The assignment to copied runs only if the value holds no string. Either way text refers to
      // something that outlives the call below: the record's own string or the local declared
      // before it.
      const std::string& text = held != nullptr ? *held : (copied = EntryText(it->second));
      SetEntryAttribute(property, recordName, key, text, deviceFlag, nameText);
    }
  }
  // Comes after the loop because the meaning needs the value attribute, and the map's order need
  // not put it before the name.
  if (!nameText.empty()) SetMemberMeaning(property, nameText, offset != nullptr ? EntryText(*offset) : std::string());
  // An error record is shown as critical whatever its entries say; the status is written last,
  // after any status entry of its own.
  if (recordName == kError)
    property->SetAttribute(CYRNPresenter::GetDisplayName(kStatus), CYRNPresenter::FormatValue(kStatus, "Critical", ""));
  return property;
}

namespace {

// What a registered member's name, size and type show as: they depend on
// nothing but the member, while its value changes from drive to drive.
struct FixedMemberTexts {
  std::string name, size, type;
};

// The registered member a walk gives: its name text lies in the registry's
// own entry for it, so the pointer tells one registration from another (a
// name registered in two structures has two entries). Its type text is
// part of the key as the registry gives it ("[unknown]" where no proxy
// serves the type).
struct MemberKey {
  const char* name;
  const char* type;
  // Needed beside the pointer, because two views can start at the same address and differ in
  // length.
  std::size_t typeSize;
  std::uint32_t size;
  // Compares the addresses of name and type, not their characters. Equal texts at two addresses
  // only cost a second cache entry; the texts behind the pointers have to outlive the cache that
  // holds the key.
  bool operator==(const MemberKey& other) const {
    return name == other.name && type == other.type && typeSize == other.typeSize && size == other.size;
  }
};

// Leaves out typeSize, which is allowed: equal keys still get equal hashes, and operator==
// separates those that collide. The factor 31 keeps equal name and type hashes from cancelling
// each other in the exclusive or.
struct MemberKeyHash {
  std::size_t operator()(const MemberKey& key) const {
    const std::size_t name = std::hash<const void*>()(key.name);
    return name ^ (std::hash<const void*>()(key.type) * 31) ^ key.size;
  }
};

// The member's fixed texts, formatted the first time this thread shows the
// member: the conversion runs on several threads, and a report shows each
// registered member once per device.
const FixedMemberTexts& FixedTextsOf(const Operations::WalkedMember& member, std::string_view recordName) {
  // One map per thread needs no lock. recordName shapes the texts but is not part of the key, so
  // every call has to pass the same one, as MakeRunMemberProperty does with the member kind.
  thread_local std::unordered_map<MemberKey, FixedMemberTexts, MemberKeyHash> textsByMember;
  const MemberKey key{member.name, member.view.type.data(), member.view.type.size(), member.view.size};
  const auto found = textsByMember.find(key);
  if (found != textsByMember.end()) return found->second;
  FixedMemberTexts texts;
  texts.name = CYRNPresenter::FormatValue(kName, member.name, recordName);
  texts.size = CYRNPresenter::FormatValue(Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_SIZE,
                                          std::to_string(member.view.size), recordName);
  texts.type = CYRNPresenter::FormatValue(Interface::NIMBMod::Device::ATTR_NAME_TYPE, std::string(member.view.type),
                                          recordName);
  // The reference stays valid when later members are added, since an unordered_map does not move
  // its elements when it grows.
  return textsByMember.emplace(key, std::move(texts)).first->second;
}

}  // namespace

// The entries in the order of a member record's map: name, offset, size,
// type, value.
PropertyPtr CReportGenerator::MakeRunMemberProperty(const Operations::MemberRun& run,
                                                    const Operations::WalkedMember& member) {
  static const std::string kMemberName = kMember;
  // The display names of a member and its entries, read once: every
  // member of a report is shown with them.
  struct Shown {
    std::string name, size, type, value;
  };
  // Initialized once, on the first call from whichever thread comes first; the language makes the
  // others wait until it is complete.
  static const Shown shown = {CYRNPresenter::GetDisplayName(kName),
                              CYRNPresenter::GetDisplayName(Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_SIZE),
                              CYRNPresenter::GetDisplayName(Interface::NIMBMod::Device::ATTR_NAME_TYPE),
                              CYRNPresenter::GetDisplayName(kValue)};
  PropertyPtr property = PropertyFactory::Create(ShownName<kMember>());
  const FixedMemberTexts& fixed = FixedTextsOf(member, kMemberName);
  property->SetAttribute(shown.name, fixed.name);
  property->SetAttribute(shown.size, fixed.size);
  property->SetAttribute(shown.type, fixed.type);
  std::string value;
  // A member whose value cannot be read gets no value attribute, but the property is still made
  // with name, size and type.
  if (Operations::RunMemberValue(run, member, value)) SetShownEntry(property, shown.value, kValue, value, kMemberName);
  // Must follow the value, from which the meaning is derived.
  SetMemberMeaning(property, member.name, std::to_string(member.view.offset));
  return property;
}

// Chooses the form for one record and adds at most what that form produces to parent. A null
// record or parent adds nothing. The order of the tests matters: failure comes before the
// structure's name, and indexed bits come before plain ones.
void CReportGenerator::AddStructureRecord(const RecordPtr& record, const PropertyPtr& parent) {
  if (!record || !parent) return;
  const std::string_view name = record->first;
  // Kept as a local string because key below is only a view into it.
  const std::string nameField = RecordFieldText(record, kName);
  // Views, so that the comparisons below read no bytes of a name of
  // another length.
  const std::string_view key = nameField;
  const bool hasChildren = record->Begin() != record->End();
  if (name == kStructure) {
    // Tested before the names, so that a failed structure shows its error even if it is an error
    // log, a surface status or otherwise left out of the report.
    if (hasChildren && IsFailedStructure(record)) {
      AddCompositeRecord(record, parent);
    } else if (key == "PARALLEL_SCSI_PHYSICAL_DRIVE_ERROR_LOG" || key == "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG") {
      AddDriveErrorLogRecord(record, parent);
    } else if (key == "SURFACE_STATUS") {
      // Shown for a controller only; dropped below any other device.
      if (parent->GetAttribute("deviceType") == "ArrayController") AddCompositeRecord(record, parent);
    } else if (key != "CREATED_BY_DATA") {
      // A structure named CREATED_BY_DATA reaches no branch and adds nothing, unless it failed and
      // was taken above.
      AddCompositeRecord(record, parent);
    }
  } else if (name == kMember) {
    if (!hasChildren) {
      // Only a member without children is dumped; with children the same names are judged by their
      // bit records like any other.
      if (key == "bBuffer" || key == "bNVRAMRawHexDump")
        AddHexDumpRecord(record, parent);
      else
        AddCompositeRecord(record, parent);
    } else if (HasIndexedBitRecords(record)) {
      // The five names in the next test take the flag form even without a bit record among their
      // children, so each child becomes an instance.
      AddIndexedFlagRecord(record, parent);
    } else if (HasBitRecords(record) || key == "pwPairedDrive" || key == "wExtendedPairedDrive" ||
               key == "wDeviceNumber" || key == "wPhysicalDriveEraseState" || key == "wLogicalDriveEraseState") {
      AddFlagMemberRecord(record, parent);
    } else {
      AddCompositeRecord(record, parent);
    }
  } else if (name == kMemberStructure) {
    if (key == "boxInquiryData" || key == "alarmData")
      AddFirstChildMembers(record, parent);
    else if (key == "internalPortInfo" || key == "externalPortInfo" || key == "additionalInternalPortInfo" ||
             key == "additionalExternalPortInfo")
      AddPortInfoRecord(record, parent);
    else
      AddCompositeRecord(record, parent);
  } else {
    AddCompositeRecord(record, parent);
  }
}

// Shows the record and everything below it in the generic form, whatever its name. The property is
// attached once it is filled, and is returned so that a caller can add to it. A null record gives
// a bare property; parent must not be null.
PropertyPtr CReportGenerator::AddCompositeRecord(const RecordPtr& record, const PropertyPtr& parent) {
  PropertyPtr property = MakeRecordProperty(record, false);
  if (record) AddChildRecords(record, property, kAsComposite);
  parent->AddChild(property);
  return property;
}

// Flattens the children into one list in their order, with each run replaced by its members. The
// list holds pointers into record and its runs, so record must be non-null and stay alive and
// unchanged while the list is used.
void CReportGenerator::CollectChildRecords(const RecordPtr& record, std::vector<ChildRecord>& children) {
  for (Core::AttributeComposite::Iterator it = record->Begin(); it != record->End(); ++it) {
    const Operations::MemberRun* run = Operations::MemberRunOf(**it);
    if (run == nullptr) {
      ChildRecord child;
      // The address of the stored child, not a copy of it.
      child.record = &*it;
      children.push_back(child);
      continue;
    }
    // The callback gets a record for a member that has one of its own, and null for a member that
    // exists only as bytes. This inner record hides the parameter of the same name.
    Operations::ForEachRunMember(*run, [&children, run](const Operations::WalkedMember& member,
                                                        const RecordPtr* record) {
      ChildRecord child;
      if (record != nullptr) {
        child.record = record;
      } else {
        // A byte member is described by its run and a copy of the walked member; record staying
        // null is what the other methods test to recognize it.
        child.run = run;
        child.member = member;
      }
      children.push_back(child);
    });
  }
}

void CReportGenerator::AddChildRecords(const RecordPtr& record, const PropertyPtr& property, ChildForm form) {
  // Collected first because the loop looks one child ahead.
  std::vector<ChildRecord> children;
  CollectChildRecords(record, children);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const ChildRecord& child = children[i];
    // Index and bit records are passed over except under kAsStructures; the flag forms show them
    // on their own.
    if (form != kAsStructures && IsAnnotation(child)) continue;
    // The sense code is shown before its qualifier.
    if (form == kAsComposite && ChildNameIs(child, "bQualifier") && i + 1 < children.size() &&
        ChildNameIs(children[i + 1], "bSenseCode")) {
      // The children bQualifier, bSenseCode, x come out as bSenseCode, bQualifier, x. The extra
      // step of i skips the sense code already shown, and a qualifier with no sense code right
      // after it keeps its place.
      AddChildRecord(children[i + 1], property, true);
      AddChildRecord(child, property, true);
      ++i;
      continue;
    }
    AddChildRecord(child, property, false);
  }
}

// A member held as bytes is never an annotation, since annotations exist only as records.
bool CReportGenerator::IsAnnotation(const ChildRecord& child) {
  return child.record != nullptr && (NamedAs(*child.record, kIndex) || NamedAs(*child.record, kBitPosition));
}

bool CReportGenerator::ChildNameIs(const ChildRecord& child, std::string_view name) {
  if (child.record != nullptr) return RecordFieldIs(*child.record, kName, name);
  return name == child.member.name;
}

std::string CReportGenerator::ChildValueText(const ChildRecord& child) {
  if (child.record != nullptr) return RecordFieldText(*child.record, kValue);
  std::string value;
  // A nested structure held as bytes has no value text of its own and gives an empty string.
  if (!child.member.view.isStructure) Operations::RunMemberValue(*child.run, child.member, value);
  return value;
}

CReportGenerator::RecordPtr CReportGenerator::ChildAsRecord(const ChildRecord& child) {
  if (child.record != nullptr) return *child.record;
  // A nested structure's elements stay bytes until they are read.
  const Operations::MemberBytesScope keep;
  // The scope object is destroyed only after the return expression is evaluated, so it covers the
  // making of the record.
  return Operations::MakeRunMemberRecord(*child.run, child.member);
}

// Passes a child to the dispatcher, or with composite set straight to the generic form. A plain
// byte member has no children, so the dispatcher would choose the generic form anyway; its
// property is made directly and no record is built for it. The two dump members are the exception,
// as their form reads a record.
void CReportGenerator::AddChildRecord(const ChildRecord& child, const PropertyPtr& parent, bool composite) {
  // Stays empty for a child with a record, whose name the dispatcher reads itself.
  const std::string_view name = child.record != nullptr ? std::string_view() : std::string_view(child.member.name);
  // The forms of their own read a record.
  if (child.record != nullptr || child.member.view.isStructure ||
      (!composite && (name == "bBuffer" || name == "bNVRAMRawHexDump"))) {
    if (composite)
      AddCompositeRecord(ChildAsRecord(child), parent);
    else
      AddStructureRecord(ChildAsRecord(child), parent);
    return;
  }
  parent->AddChild(MakeRunMemberProperty(*child.run, child.member));
}

// Builds the head of the forms that list instances. The size is the length of the value's text and
// not the member's size in bytes: the text "0x0A" gives 4, and a missing value gives 0.
PropertyPtr CReportGenerator::MakeMemberStructureProperty(const RecordPtr& record) {
  const std::string key = RecordFieldText(record, kName);
  const std::string value = RecordFieldText(record, kValue);
  PropertyPtr property = PropertyFactory::Create(ShownName<kMemberStructure>());
  property->SetAttribute("id", CYRNPresenter::FormatValue(kName, key, ""));
  property->SetAttribute("size",
                         CYRNPresenter::FormatValue(kName, std::to_string(static_cast<unsigned>(value.size())), ""));
  property->SetAttribute("type", "char []");
  property->SetAttribute("value", CYRNPresenter::FormatValue(kValue, value, ""));
  return property;
}

// Writes one annotation's entries as fields, in the order of the map. With value "3", an
// association whose device is called "Disk 1" and no status, parent gets Position 3, Device "Disk
// 1" and, if defaultStatus is set, an informational Status.
void CReportGenerator::AddMemberAnnotations(const RecordMap& map, const PropertyPtr& parent, bool defaultStatus) {
  RecordMap::const_iterator valueEntry = map.find(kValue);
  // Read before the loop because the fields that use it may come up before the map reaches the
  // value entry.
  const std::string position = valueEntry == map.end() ? std::string() : EntryText(valueEntry->second);
  const std::string association = Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_ASSOCIATION;
  bool statusSeen = false;
  for (RecordMap::const_iterator it = map.begin(); it != map.end(); ++it) {
    if (it->first == association) {
      parent->AddChild(MakeFieldProperty("Position", position));
      const std::string deviceName = AssociatedDeviceName(it->second);
      if (!deviceName.empty()) parent->AddChild(MakeFieldProperty("Device", deviceName));
    } else if (it->first == kMetaValue) {
      const std::string meaningName = NamedAttributeName(it->second);
      // The position is left out before a meaning that names an association or a parity group. Any
      // other meaning gets its own Position field, even if an association has already added one.
      if (meaningName != association && meaningName != "ATTR_NAME_PARITY_GROUP")
        parent->AddChild(MakeFieldProperty("Position", position));
      parent->AddChild(MakeFieldProperty(GetAttributeDisplayName(it->second),
                                         m_currentDevice ? FormatDeviceAttribute(it->second) : std::string()));
    } else if (it->first == kStatus) {
      parent->AddChild(MakeFieldProperty("Status", CYRNPresenter::FormatValue(kStatus, EntryText(it->second), "")));
      statusSeen = true;
    }
  }
  // The default applies only when the map has no status entry at all; one with an empty text still
  // counts as seen.
  if (!statusSeen && defaultStatus) {
    const std::string informational = Interface::DiagnosticMod::AttributeComposite::ATTR_VALUE_STATUS_INFORMATIONAL;
    parent->AddChild(MakeFieldProperty("Status", CYRNPresenter::FormatValue(kStatus, informational, ""), "13"));
  }
}

// Makes one instance per direct child, from that child's own entries. Records below the children
// are not shown, which is why members with indexed bits go to AddIndexedFlagRecord instead.
void CReportGenerator::AddFlagMemberRecord(const RecordPtr& record, const PropertyPtr& parent) {
  PropertyPtr property = MakeMemberStructureProperty(record);
  for (Core::AttributeComposite::Iterator it = record->Begin(); it != record->End(); ++it) {
    PropertyPtr instance = PropertyFactory::Create(ShownName<kInstance>());
    AddMemberAnnotations(MapOf(*it), instance, true);
    property->AddChild(instance);
  }
  parent->AddChild(property);
}

// Makes one instance per bit, not per index record: an entry with three bits gives three instances
// that repeat its index and device, and an entry without bits gives none.
void CReportGenerator::AddIndexedFlagRecord(const RecordPtr& record, const PropertyPtr& parent) {
  PropertyPtr property = MakeMemberStructureProperty(record);
  for (Core::AttributeComposite::Iterator it = record->Begin(); it != record->End(); ++it) {
    const std::string index = RecordFieldText(*it, kValue);
    const RecordMap& map = MapOf(*it);
    const RecordMap::const_iterator entry =
        map.find(Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_ASSOCIATION);
    AssociatedDevice device;
    // Asked only if the entry has an association, because the walk stored devices for those
    // entries alone and any other look-up would be a miss.
    if (entry != map.end()) device = FindAssociatedDevice(entry->second);
    const std::string& deviceName = device.name;
    const std::string& deviceType = device.type;
    for (Core::AttributeComposite::Iterator bit = (*it)->Begin(); bit != (*it)->End(); ++bit) {
      PropertyPtr instance = PropertyFactory::Create(ShownName<kInstance>());
      instance->AddChild(MakeFieldProperty("Index", index));
      // The type, not the name, decides whether there is a device, so a found device with an empty
      // type is shown as "None" too.
      if (deviceType.empty())
        instance->AddChild(MakeFieldProperty("Device", "None", "4"));
      else
        instance->AddChild(MakeFieldProperty("Device", deviceName));
      AddMemberAnnotations(MapOf(*bit), instance, true);
      property->AddChild(instance);
    }
  }
  parent->AddChild(property);
}

// Reads all messages below device first and then adds them, so the device tree is touched only in
// the first step.
void CReportGenerator::AddDeviceMessages(const DevicePtr& device, const PropertyPtr& parent) {
  DeviceMessages messages;
  ReadDeviceMessages(device, messages);
  AddMessageRecords(messages, parent);
}

// Appends the messages of device and then those of its children, recursively, so a parent's
// messages come before those of the devices below it. A null device ends the recursion, and
// whatever is already in messages is kept.
void CReportGenerator::ReadDeviceMessages(const DevicePtr& device, DeviceMessages& messages) {
  if (!device) return;
  MessageMap found;
  ApplyDiagnosticRules(device, found);
  if (!found.empty()) {
    // Id and name are read only when a rule gave a message, and are copied into each one so that
    // AddMessageRecords needs no device.
    const std::string id = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    const std::string name = GetReportDeviceName(device);
    for (MessageMap::const_iterator it = found.begin(); it != found.end(); ++it)
      messages.push_back(DeviceMessage{id, name, it->first, it->second});
  }
  for (Core::Device::ChildIterator it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
    ReadDeviceMessages(*it, messages);
}

// Works on the copied texts alone and keeps their order; an empty list adds nothing to parent.
void CReportGenerator::AddMessageRecords(const DeviceMessages& messages, const PropertyPtr& parent) {
  for (const DeviceMessage& message : messages) {
    // One advisory's record (`AddMessageRecord`).
    PropertyPtr record = PropertyFactory::Create("Message");
    record->SetAttribute("id", message.id);
    record->SetAttribute("marketingName", message.name);
    record->SetAttribute("severity", message.severity);
    record->SetAttribute("message", message.message);
    parent->AddChild(record);
  }
}

}  // namespace VLKSDL_PRIVATE
