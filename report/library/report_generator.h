// CReportGenerator: turns the report library's snapshot of the device tree
// into the report's property tree.
//
// One run (BuildReportRoot) starts a fresh tree with the root members (the
// library and module versions, the time), re-enumerates the selected part
// of the snapshot while reporting progress, and walks the tree depth first:
// a controller's arrays first, then its other children in port, box and bay
// order. The per-device collection decides which device gets a record; a
// device's children land below the record of its nearest recorded
// ancestor. The generator keeps its type sets and version texts from run to
// run; the tree itself belongs to PropertyFactory, and each run replaces it.

#ifndef QMVLK_REPORT_LIBRARY_REPORT_GENERATOR_H_
#define QMVLK_REPORT_LIBRARY_REPORT_GENERATOR_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/any.h"
#include "common/output_stream.h"
#include "common/set.h"
#include "common/shared_ptr.h"
#include "core/attribute_composite.h"
#include "core/device.h"
#include "operations/diagnostic/structure_walk.h"
#include "report/library/report_state_reporter.h"
#include "report/library/report_top_level_predicate.h"
#include "report/library/walk_worker.h"
#include "report/tree/property.h"

namespace VLKSDL_PRIVATE {

class CReportGenerator {
 public:
  typedef Common::shared_ptr<Core::Device> DevicePtr;

  CReportGenerator();
  virtual ~CReportGenerator();
  CReportGenerator(const CReportGenerator&) = delete;
  CReportGenerator& operator=(const CReportGenerator&) = delete;

  // One run over root (the snapshot's module root). Returns the continue
  // flag of the last progress report; true without a reporter.
  bool BuildReportRoot(const DevicePtr& root, YRNStateReporter* reporter, const std::string& ids, bool topLevelOnly,
                       bool wearGauge);

  // The re-enumeration callbacks; context is the generator.
  static void DiscoverTopLevelController(DevicePtr device, void* context, const std::string& ids);
  static void ReportTopLevelController(DevicePtr device, void* context, const std::string& ids);
  static void ReportDevice(DevicePtr device, void* context, const std::string& ids);

  // The report devices in device's subtree; a top-level controller (or any
  // failed controller) outside a non-empty ids is not counted, nor is its
  // subtree. The count of the last walk is given again while no tree has
  // changed its shape since (core/tree_shape_changes.h): the re-enumeration
  // asks for it at every device it reaches. Every count given is the one a
  // recount would give: a device's type, id and parent change only with
  // the tree's shape.
  uint32_t CountReportDevices(const DevicePtr& device, const std::string& ids) const;

  // Where a device's record is put once it is made: the walk reads the
  // devices, and the records are made from what it read beside it
  // (walk_worker.h), so the walk hands its children the place of their
  // parent's record, to be filled before their own records are made.
  typedef std::shared_ptr<PropertyPtr> RecordSlot;

  bool IsReportType(const std::string& type) const { return m_reportTypes.find(type) != m_reportTypes.end(); }

  // ---- The per-device collection (report_device_records.cpp) -------------
  // Which record a device gets in this run: full (its diagnostic data),
  // basic (type, id and name only) or none; ssd marks a solid-state drive
  // of the wear-gauge report, whose record also shows its port.
  struct Classification {
    bool full;
    bool basic;
    bool ssd;
  };
  Classification ClassifyDevice(const DevicePtr& device, bool wearGauge) const;
  // Reads device for its record of this run and has the record made and
  // put below parent's record; returns the record's place, or empty when
  // the device gets none. Clears continueWalk when the reporter asked to
  // stop (no record is then made).
  RecordSlot CollectDeviceRecord(const DevicePtr& device, const Classification& kind, const RecordSlot& parent,
                                 bool& continueWalk);

  // A drive's workload attributes, as the workload structure shows them.
  struct WorkloadFigures {
    std::string hours;
    std::string read;
    std::string written;
    bool rated = false;
    std::string rating;
    std::string interfaceText;
    bool measured = false;  // the drive reports its utilisation
    std::string utilisation;
  };
  // The figures of device; false when its power-on hours are absent or "0"
  // (it then gets no workload structure).
  static bool ReadWorkloadFigures(const DevicePtr& device, WorkloadFigures& figures);
  // The "Workload Information" structure of the figures.
  static PropertyPtr MakeWorkloadStructure(const WorkloadFigures& figures);
  // The same from device's workload attributes; empty when its power-on
  // hours are absent or "0".
  static PropertyPtr MakeWorkloadStructure(const DevicePtr& device);

  // ---- Diagnostic records into report properties (report_records.cpp) ---
  typedef Common::shared_ptr<Core::AttributeComposite> RecordPtr;
  typedef Common::pair<std::string, Core::AttributeValue> RecordField;

  PropertyPtr MakeRecordProperty(const RecordPtr& record, bool deviceFlag);
  // The attribute of one record entry (key's text) on property, as
  // MakeRecordProperty sets it; nameText takes the text of the name.
  static void SetEntryAttribute(const PropertyPtr& property, std::string_view recordName, std::string_view key,
                                const std::string& text, bool deviceFlag, std::string& nameText);
  // The attribute shownName of an entry that shows its text as it is (or
  // as the presenter words it).
  static void SetShownEntry(const PropertyPtr& property, std::string_view shownName, std::string_view key,
                            const std::string& text, std::string_view recordName);
  // A member's "metaValue" from its name, value and offset, unless it has
  // one.
  static void SetMemberMeaning(const PropertyPtr& property, const std::string& nameText,
                               const std::string& offsetText);
  // The property of a member kept as bytes, as MakeRecordProperty makes it
  // of the member's record.
  static PropertyPtr MakeRunMemberProperty(const Operations::MemberRun& run, const Operations::WalkedMember& member);
  // A child of a record as the conversion meets it: a record, or a member
  // still kept as bytes.
  struct ChildRecord {
    const RecordPtr* record = nullptr;
    const Operations::MemberRun* run = nullptr;
    Operations::WalkedMember member;
  };
  // The children of record in order, the members kept as bytes among them
  // in their places.
  static void CollectChildRecords(const RecordPtr& record, std::vector<ChildRecord>& children);
  // How AddChildRecords adds them: each as AddStructureRecord does; the
  // same without the annotation records (indexes, bit positions); or as
  // a composite record's children (no annotations, the sense code before
  // its qualifier).
  enum ChildForm { kAsStructures, kWithoutAnnotations, kAsComposite };
  void AddChildRecords(const RecordPtr& record, const PropertyPtr& property, ChildForm form);
  static bool IsAnnotation(const ChildRecord& child);
  static bool ChildNameIs(const ChildRecord& child, std::string_view name);
  // The child's "ATTR_NAME_VALUE" text; empty when it has none.
  static std::string ChildValueText(const ChildRecord& child);
  // The child's record (made for a member kept as bytes).
  static RecordPtr ChildAsRecord(const ChildRecord& child);
  // One child, through AddCompositeRecord (composite) or AddStructureRecord.
  void AddChildRecord(const ChildRecord& child, const PropertyPtr& parent, bool composite);
  void AddStructureRecord(const RecordPtr& record, const PropertyPtr& parent);
  // The same on one thread, as the walk and its worker do it on two: the
  // texts of the tree that record shows are read for the current device
  // first, then the record is converted from them.
  void ReadAndAddStructureRecord(const RecordPtr& record, const PropertyPtr& parent);
  PropertyPtr AddCompositeRecord(const RecordPtr& record, const PropertyPtr& parent);
  PropertyPtr MakeMemberStructureProperty(const RecordPtr& record);
  void AddMemberAnnotations(const Common::map<std::string, Core::AttributeValue>& map, const PropertyPtr& parent,
                            bool defaultStatus);
  void AddFlagMemberRecord(const RecordPtr& record, const PropertyPtr& parent);
  void AddIndexedFlagRecord(const RecordPtr& record, const PropertyPtr& parent);
  // What the conversion shows of the device tree. The walk reads it for a
  // device's records on its own thread (ReadDeviceTreeTexts), before it
  // performs anything on the next device, so the conversion beside it
  // never reads the tree that the walk changes.
  struct AssociatedDevice {
    bool found = false;
    std::string name;
    std::string type;
  };
  struct DeviceTreeTexts {
    // By the holder of the entry's value in the records.
    std::unordered_map<const Common::Any::ValueInterface*, std::string> attributes;  // named attributes
    std::unordered_map<const Common::Any::ValueInterface*, std::string> names;       // associations
    std::unordered_map<const Common::Any::ValueInterface*, AssociatedDevice> devices;
  };
  // Reads them for record and the records below it, as device (the
  // records' own) and root (the snapshot root) show them.
  static void ReadDeviceTreeTexts(const RecordPtr& record, const DevicePtr& device, const DevicePtr& root,
                                  DeviceTreeTexts& texts);
  // The name of the device an association names, looked up from device;
  // empty when there is none.
  static std::string ReadAssociatedDeviceName(const Core::AttributeValue& association, const DevicePtr& device);
  // The device an association names, searched from root.
  static AssociatedDevice ReadAssociatedDevice(const Core::AttributeValue& association, const DevicePtr& root);
  // The same three for the current device, from the texts the walk read
  // for it; nothing of the tree is read here.
  std::string FormatDeviceAttribute(const Core::AttributeValue& named) const;
  std::string AssociatedDeviceName(const Core::AttributeValue& association) const;
  AssociatedDevice FindAssociatedDevice(const Core::AttributeValue& association) const;
  static RecordField GetRecordField(const RecordPtr& record, const std::string& key);
  // The text of the record's entry for key; empty when it has none.
  static std::string RecordFieldText(const RecordPtr& record, const std::string& key);
  // RecordFieldText(record, key) == text, without a copy of the entry.
  static bool RecordFieldIs(const RecordPtr& record, const std::string& key, std::string_view text);
  // A "MetaProperty" field: id, size (the value's length in bytes unless
  // size is given), type "char []" and value.
  static PropertyPtr MakeFieldProperty(const std::string& id, const std::string& value, const char* size = nullptr);
  void AddDeviceMessages(const DevicePtr& device, const PropertyPtr& parent);
  // One advisory of a device, as its message record shows it.
  struct DeviceMessage {
    std::string id;
    std::string name;
    std::string message;
    std::string severity;
  };
  typedef std::vector<DeviceMessage> DeviceMessages;
  // The advisories of device and of every device below it, in the order
  // AddDeviceMessages records them.
  static void ReadDeviceMessages(const DevicePtr& device, DeviceMessages& messages);
  // A message record for each of messages, under parent.
  static void AddMessageRecords(const DeviceMessages& messages, const PropertyPtr& parent);
  static bool IsFailedStructure(const RecordPtr& record);
  static bool HasIndexedBitRecords(const RecordPtr& record);
  static bool HasBitRecords(const RecordPtr& record);

  // ---- Records with a layout of their own (report_record_layouts.cpp) ----
  void AddDriveErrorLogRecord(const RecordPtr& record, const PropertyPtr& parent);
  void AddHexDumpRecord(const RecordPtr& record, const PropertyPtr& parent);
  void AddPortInfoRecord(const RecordPtr& record, const PropertyPtr& parent);
  void AddFirstChildMembers(const RecordPtr& record, const PropertyPtr& parent);

  // The device whose records are being converted, and the tree the
  // associations are looked up in; set by the walk (and by tests).
  void SetCurrentDevice(const DevicePtr& device) { m_currentDevice = device; }
  // Read once the records are made (after a run).
  const DevicePtr& CurrentDevice() const { return m_currentDevice; }
  void SetSnapshotRoot(const DevicePtr& root) { m_root = root; }

  // Set by the library's initialisation.
  void SetVersion(const std::string& name, const std::string& version) {
    m_versionName = name;
    m_version = version;
  }
  const std::string& VersionName() const { return m_versionName; }
  const std::string& Version() const { return m_version; }
  bool WearGauge() const { return m_wearGauge; }
  uint32_t TopLevelCount() const { return m_topLevelCount; }
  uint32_t TotalDevices() const { return m_totalDevices; }
  uint32_t VisitedDevices() const { return m_visitedDevices; }
  // Device-count walks since construction: one per CountReportDevices
  // that walked the subtree (its own recursion not counted).
  uint64_t CountWalks() const { return m_countWalks; }

 private:
  uint32_t CountSubtree(const DevicePtr& device, const std::string& ids) const;
  // Records device under parent (as the per-device collection decides) and
  // walks its children.
  void GenerateDeviceReport(const DevicePtr& device, const RecordSlot& parent, bool topLevelOnly, bool wearGauge);
  // Runs job beside the walk while it runs (here otherwise).
  void RunBeside(std::function<void()> job);
  bool Report(uint32_t visited);
  void AddRootMember(const std::string& id, const std::string& value);

  DevicePtr m_root;  // the snapshot root of the current run
  // Lives for the walk of a run: every record is made by the time the walk
  // ends. The walk, its device reads and its progress reports stay on the
  // thread that started the run; the records are made in the walk's order,
  // so the tree is the one a walk on that thread alone would build.
  std::unique_ptr<WalkWorker> m_worker;
  // The device whose records are being made, and its errors record: set
  // by the record work, which runs beside the walk.
  DevicePtr m_currentDevice;
  PropertyPtr m_currentErrors;
  const DeviceTreeTexts* m_treeTexts = nullptr;  // read for the current device, when the walk gave them
  YRNStateReporter* m_pStateReporter;
  uint32_t m_topLevelCount;
  uint32_t m_deviceIndex;
  uint32_t m_deviceCount;
  uint32_t m_totalDevices;
  uint32_t m_visitedDevices;
  std::string m_topLevelName;
  std::string m_currentActivity;
  std::string m_versionName;
  std::string m_version;
  bool m_topLevelOnly;
  bool m_wearGauge;
  bool m_continue;
  mutable uint64_t m_countWalks;
  // The last count: of which subtree, under which ids, at which tree shape.
  struct CountMemo {
    const Core::Device* device = nullptr;
    std::string ids;
    uint64_t shape = 0;
    uint32_t count = 0;
    bool valid = false;
  };
  mutable CountMemo m_countMemo;
  Common::set<std::string> m_reportTypes;
  Common::set<std::string> m_wearGaugeTypes;
  Common::set<std::string> m_wearGaugeBasicTypes;
};

// True when a may stay before b: by port (two-character names with a digit
// second first, then the others with E last), then box, then bay, the
// numbers compared as numbers. A device without a port, box or bay never
// moves past its neighbour.
bool PhysicalDriveSortPredicate(Common::shared_ptr<Core::Device> a, const Common::shared_ptr<Core::Device>& b);

// What PhysicalDriveSortPredicate reads of a device: its port, box and bay
// (the box also as a number), each with whether the device has it.
struct DriveSortKey {
  bool device = false;
  bool hasPort = false;
  bool hasBox = false;
  bool hasBay = false;
  std::string port;
  std::string box;
  int boxNumber = 0;
  int bayNumber = 0;
};
DriveSortKey DriveSortKeyOf(const Common::shared_ptr<Core::Device>& device);
// PhysicalDriveSortPredicate on the keys of the two devices.
bool DriveSortKeyLess(const DriveSortKey& a, const DriveSortKey& b);
// The order SortDevices gives with PhysicalDriveSortPredicate, each
// device's key read once rather than at each of its comparisons.
void SortPhysicalDrives(DeviceList& devices);

// The current report tree in the format (0 HTML body, 1 JSON script, 2 XML
// after its declaration line, 3 text); the empty text for any other format.
std::string WriteReportText(const CReportGenerator& generator, int32_t format);
// The same written to out as it is made, so no copy of the whole text is
// held; nothing for another format.
void WriteReportMember(const CReportGenerator& generator, int32_t format, Common::OutputStream& out);
// The same under the name the XML side uses.
inline std::string WriteXmlReport(const CReportGenerator& generator, int32_t format) {
  return WriteReportText(generator, format);
}

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_LIBRARY_REPORT_GENERATOR_H_
