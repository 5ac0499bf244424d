/*
 * Builds the tree of report records from a device tree and writes it out in one of four formats.
 * BuildReportRoot resets the run's state, brings the selected devices up to date, counts what will
 * be reported, then walks the tree with GenerateDeviceReport, while the reporter, when there is
 * one, is told the progress and may stop parts of the walk. Record work can run on a worker that
 * lives for the length of the walk and is finished before the tree is handed on. WriteReportMember
 * takes the current root from PropertyFactory, so it belongs after a build.
 */
#include "report/library/report_generator.h"

#include <utility>
#include <vector>

#include "common/output_stream.h"
#include "common/string_utils.h"
#include "core/mod_root.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_mod_root.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_expander.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_non_corvex_physical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/attributes/storagemod_tape_drive.h"
#include "core/tree_shape_changes.h"
#include "core/root_settings.h"
#include "report/library/report_top_level_predicate.h"
#include "report/library/selected_ids.h"
#include "report/presenter/device_report_names.h"
#include "report/presenter/size_time_text.h"
#include "report/tree/property_factory.h"

namespace VLKSDL_PRIVATE {

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace SM = Interface::StorageMod;
namespace PD = Interface::StorageMod::PhysicalDrive;

typedef CReportGenerator::DevicePtr DevicePtr;

// A null device gives an empty type or id here, so callers may ask without a test of their own.
std::string TypeOf(const DevicePtr& device) { return device ? device->GetValueFor(Dev::ATTR_NAME_TYPE) : std::string(); }
std::string IdOf(const DevicePtr& device) { return device ? device->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) : std::string(); }

// A copy of the children, so that the walk is not disturbed by a list that
// changes under it.
DeviceList ChildrenOf(const DevicePtr& device) {
  // The device itself must not be null; the callers have tested it by then.
  DeviceList children;
  for (Core::Device::ChildIterator it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
    children.push_back(*it);
  return children;
}

// False for null, so it can be asked about the result of GetParent directly.
bool IsModRoot(const DevicePtr& device) { return device && Core::IsModRoot(*device); }

}  // namespace

CReportGenerator::CReportGenerator()
    : m_pStateReporter(nullptr),
      m_topLevelCount(0),
      m_deviceIndex(0),
      m_deviceCount(0),
      m_totalDevices(0),
      m_visitedDevices(0),
      m_topLevelOnly(false),
      m_wearGauge(false),
      m_continue(true),
      m_countWalks(0) {
  struct TypeRow {
    const char* type;
    bool wearGauge;
    bool wearGaugeBasic;
  };
  // Every row makes its type reportable; the two flags add it to the wear gauge sets. A storage
  // enclosure is the one type that is in the basic set but not in the other.
  const TypeRow rows[] = {
      {SM::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, true, true},
      {SM::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER, true, true},
      {SM::HostBusAdapter::ATTR_VALUE_TYPE_HBA, true, true},
      {SM::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, false, true},
      {SM::Array::ATTR_VALUE_TYPE_ARRAY, false, false},
      {SM::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE, false, false},
      {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, true, true},
      {PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN, true, true},
      {SM::NonCorvexPhysicalDrive::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE, true, true},
      {SM::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE, false, false},
      {SM::SEP::ATTR_VALUE_TYPE_SEP, false, false},
      {SM::Expander::ATTR_VALUE_TYPE_EXPANDER, false, false},
  };
  for (const TypeRow& row : rows) {
    m_reportTypes.insert(row.type);
    if (row.wearGauge) m_wearGaugeTypes.insert(row.type);
    if (row.wearGaugeBasic) m_wearGaugeBasicTypes.insert(row.type);
  }
}

// A walk that ended by an exception may leave record work waiting; it is
// run, and its thread ended, while every member it uses still lives.
CReportGenerator::~CReportGenerator() { m_worker.reset(); }

bool CReportGenerator::Report(uint32_t visited) {
  // Without a reporter nobody can ask for a stop here, so the answer is whatever m_continue
  // already holds. The reporter's own answer is returned but not stored; a caller that needs it
  // must keep it.
  if (m_pStateReporter == nullptr) return m_continue;
  return m_pStateReporter->UpdateState(m_topLevelCount, m_deviceIndex, m_deviceCount, m_topLevelName, visited,
                                       m_totalDevices, m_currentActivity);
}

uint32_t CReportGenerator::CountReportDevices(const DevicePtr& device, const std::string& ids) const {
  // Read before the walk and stored with the count: if the value moves while the subtree is
  // counted, the stored one no longer matches and the next call counts again.
  const uint64_t shape = Core::TreeShapeChanges();
  CountMemo& memo = m_countMemo;
  // The memo holds a single result, so asking about another device or another id list replaces it.
  // It pays off when the callbacks of a re-enumeration ask for the same root again and again with
  // the tree's shape unchanged.
  if (memo.valid && memo.device == device.get() && memo.shape == shape && memo.ids == ids) return memo.count;
  ++m_countWalks;
  memo.count = CountSubtree(device, ids);
  memo.device = device.get();
  memo.ids = ids;
  memo.shape = shape;
  memo.valid = true;
  return memo.count;
}

uint32_t CReportGenerator::CountSubtree(const DevicePtr& device, const std::string& ids) const {
  if (!device) return 0;
  const std::string type = TypeOf(device);
  uint32_t n = IsReportType(type) ? 1 : 0;
  // The id list is tested against failed controllers at any depth and against array controllers
  // directly below the module root. One that is not listed gives 0 for its whole subtree, not just
  // for itself: with two controllers of 10 reportable devices each, itself included, and one
  // listed, the pair adds 10, not 20. An array controller deeper in the tree is counted without
  // being looked up.
  if (n == 1 && !ids.empty()) {
    const bool failed = type == SM::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER;
    const bool topController =
        type == SM::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER && IsModRoot(device->GetParent());
    if ((failed || topController) && !IsIdInList(ids, IdOf(device))) return 0;
  }
  for (Core::Device::ChildIterator it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
    n += CountSubtree(*it, ids);
  return n;
}

// A static callback: context is the generator that BuildReportRoot passed to the predicate. The
// total is recounted because the tree may have grown since the last call, and 0 is reported as
// visited because the walk has not begun. The reporter's answer is not kept here.
void CReportGenerator::DiscoverTopLevelController(DevicePtr, void* context, const std::string& ids) {
  CReportGenerator* self = static_cast<CReportGenerator*>(context);
  if (self->m_pStateReporter == nullptr) return;
  self->m_totalDevices = self->CountReportDevices(self->m_root, ids);
  self->Report(0);
}

void CReportGenerator::ReportDevice(DevicePtr device, void* context, const std::string& ids) {
  DiscoverTopLevelController(device, context, ids);
}

void CReportGenerator::ReportTopLevelController(DevicePtr device, void* context, const std::string& ids) {
  CReportGenerator* self = static_cast<CReportGenerator*>(context);
  // Counted before the test for a reporter, so the number of top-level controllers is right in a
  // silent run too.
  ++self->m_topLevelCount;
  if (self->m_pStateReporter == nullptr) return;
  self->m_totalDevices = self->CountReportDevices(self->m_root, ids);
  self->m_topLevelName = GetReportDeviceName(device);
  self->Report(0);
}

void CReportGenerator::AddRootMember(const std::string& id, const std::string& value) {
  PropertyPtr member = PropertyFactory::Create("MetaProperty");
  member->SetAttribute("id", id);
  member->SetAttribute("value", value);
  PropertyFactory::GetRoot("")->AddChild(member);
}

// The order of the phases matters. The tree is brought up to date before it is counted, so that
// the total fits the devices the walk will meet, and both come before the walk. An empty id list
// selects the whole tree; otherwise the direct children of root whose ids are listed are handled
// one by one.
bool CReportGenerator::BuildReportRoot(const DevicePtr& root, YRNStateReporter* reporter, const std::string& ids,
                                       bool topLevelOnly, bool wearGauge) {
  // A fresh run.
  m_root = root;
  // The memo recognises a device by its bare address, and a device of an earlier run may be gone
  // and its address taken by another, so a new run must not start with the old count.
  m_countMemo.valid = false;
  m_deviceIndex = 0;
  m_deviceCount = 0;
  m_visitedDevices = 0;
  m_totalDevices = 0;
  m_pStateReporter = reporter;
  m_topLevelName.clear();
  m_currentActivity.clear();
  m_topLevelOnly = topLevelOnly;
  m_wearGauge = wearGauge;
  m_continue = true;
  // The first report of a run tells nothing done yet: the top-level count
  // of an earlier run is not reset until the re-enumeration below.
  if (reporter != nullptr) m_continue = reporter->UpdateState(0, 0, 0, m_topLevelName, 0, 0, m_currentActivity);

  // The root and its first members; the time is that of the start.
  PropertyFactory::GetRoot(wearGauge ? "TelvarSSDWearGaugeReport" : "YRNReport");
  AddRootMember(m_versionName, m_version);
  AddRootMember("Diagnostic Module Version", Schema::ModRoot::VersionText());
  const std::string timeText = GetReportTimestamp();

  // The selected part of the snapshot brought up to date.
  m_topLevelCount = 0;
  if (reporter != nullptr) m_continue = Report(0);
  if (root) {
    ReportTopLevelControllerPredicate predicate(&CReportGenerator::DiscoverTopLevelController,
                                                &CReportGenerator::ReportTopLevelController,
                                                &CReportGenerator::ReportDevice, this, ids);
    if (ids.empty()) {
      VLKCOMMON::FlushDeviceCache(root);
      root->Reenumerate(predicate);
      if (reporter != nullptr) m_continue = Report(0);
    } else {
      // Only the listed children are flushed and re-enumerated; the rest of the tree keeps the
      // state it had.
      DeviceList children = ChildrenOf(root);
      for (DeviceList::iterator it = children.begin(); it != children.end(); ++it) {
        if (!IsIdInList(ids, IdOf(*it))) continue;
        VLKCOMMON::FlushDeviceCache(*it);
        (*it)->Reenumerate(predicate);
      }
    }
  }

  // The remaining members.
  if (root && root->HasAttribute("ATTR_NAME_RAVLIX_VERSION"))
    AddRootMember("RAVLIX Version", root->GetValueFor("ATTR_NAME_RAVLIX_VERSION"));
  AddRootMember("Time Generated", timeText);

  // The count the walk's progress is measured against.
  m_totalDevices = CountReportDevices(root, ids);
  m_visitedDevices = 0;
  if (reporter != nullptr) m_continue = Report(0);

  // The walk.
  PropertyPtr reportRoot = PropertyFactory::GetRoot("");
  if (root) {
    // The walk passes parents down as slots that hold a record pointer, not as the pointer itself.
    // The root's record exists already, so its slot is filled from the start.
    const RecordSlot rootSlot = std::make_shared<PropertyPtr>(reportRoot);
    m_worker.reset();  // the work a walk ended by an exception left
    m_worker = std::make_unique<WalkWorker>();
    if (ids.empty()) {
      GenerateDeviceReport(root, rootSlot, topLevelOnly, wearGauge);
    } else {
      DeviceList children = ChildrenOf(root);
      for (DeviceList::iterator it = children.begin(); it != children.end(); ++it)
        if (IsIdInList(ids, IdOf(*it))) GenerateDeviceReport(*it, rootSlot, topLevelOnly, wearGauge);
    }
    // Every record is made before the tree is read; a job that threw
    // throws here.
    std::unique_ptr<WalkWorker> worker = std::move(m_worker);
    // The worker has been moved into a local, so m_worker is already null here. If a job's
    // exception comes out of this call, the local still destroys the worker, and later RunBeside
    // calls run their jobs directly.
    worker->Finish();
  }
  // With a reporter, the returned value is its answer to this last report, which replaces what the
  // walk left in m_continue. Without one, the walk's own value is returned.
  if (reporter != nullptr) m_continue = Report(m_visitedDevices);
  return m_continue;
}

// During a walk the job goes to the worker, and an exception from it surfaces at Finish. With no
// worker the job runs at once on the caller's thread, and its exception goes straight to the
// caller. A job must therefore not count on either timing.
void CReportGenerator::RunBeside(std::function<void()> job) {
  if (m_worker)
    m_worker->Run(std::move(job));
  else
    job();
}

// Handles the device first and then its children, depth first. The record of a device goes into
// the slot given as parent, and its own slot becomes the parent for what lies below.
void CReportGenerator::GenerateDeviceReport(const DevicePtr& device, const RecordSlot& parent, bool topLevelOnly,
                                  bool wearGauge) {
  if (!device) return;
  // A device without a record passes its parent's slot on, so its children's records join the
  // nearest ancestor that has one instead of being lost.
  RecordSlot childParent = parent;
  const bool isRoot = device.get() == m_root.get();
  const bool topLevel = !isRoot && IsModRoot(device->GetParent());
  const std::string type = TypeOf(device);
  if (isRoot) {
    if (topLevelOnly) return;
  } else {
    const Classification kind = ClassifyDevice(device, wearGauge);
    bool stopped = false;
    if (m_pStateReporter != nullptr) {
      if (topLevel) {
        m_topLevelName = GetReportDeviceName(device);
        m_deviceIndex = 0;
        // The count takes in the device itself: a controller with two arrays and four drives below
        // it, and nothing else reportable, gives 7.
        m_deviceCount = CountReportDevices(device, "");
      }
      // Reported before the device is added, so the number means devices already dealt with: the
      // first one reports 0 and, if it is reportable, the next reports 1. The test is the one
      // CountSubtree uses, which keeps both numbers in the same unit.
      const bool goOn = Report(m_visitedDevices);
      if (IsReportType(type)) ++m_visitedDevices;
      if (!goOn) {
        m_continue = false;
        stopped = true;
      }
    }
    // The device's record, when it gets one, holds its children's records.
    if (!stopped && IsReportType(type)) {
      bool goOn = true;
      // Two outcomes are kept apart: goOn false ends this branch, while an empty slot with goOn
      // true just means that the device has no record and its children are still walked.
      RecordSlot record = CollectDeviceRecord(device, kind, parent, goOn);
      if (!goOn) {
        m_continue = false;
        stopped = true;
      } else if (record) {
        childParent = record;
      }
    }
    // A stop leaves out everything below this device. A top-level device sends a closing report on
    // this way out as well as at the end of the function.
    if (stopped || topLevelOnly) {
      if (topLevel && m_pStateReporter != nullptr) Report(m_visitedDevices);
      return;
    }
  }

  const std::string controllerType = SM::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
  // Below these two types the arrays come first, in tree order, and all other children follow in
  // drive order. Elsewhere the tree's own order is kept. The recursive calls pass false because a
  // walk with topLevelOnly set has returned before this point.
  if (type == controllerType || type == SM::HostBusAdapter::ATTR_VALUE_TYPE_HBA) {
    DeviceList arrays;
    DeviceList others;
    for (Core::Device::ChildIterator it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) {
      if (TypeOf(*it) == SM::Array::ATTR_VALUE_TYPE_ARRAY)
        arrays.push_back(*it);
      else
        others.push_back(*it);
    }
    SortPhysicalDrives(others);
    for (DeviceList::iterator it = arrays.begin(); it != arrays.end(); ++it)
      GenerateDeviceReport(*it, childParent, false, wearGauge);
    for (DeviceList::iterator it = others.begin(); it != others.end(); ++it)
      GenerateDeviceReport(*it, childParent, false, wearGauge);
  } else {
    DeviceList children = ChildrenOf(device);
    for (DeviceList::iterator it = children.begin(); it != children.end(); ++it)
      GenerateDeviceReport(*it, childParent, false, wearGauge);
  }
  if (topLevel && m_pStateReporter != nullptr) Report(m_visitedDevices);
}

// Reads everything the comparison needs in one go. The has flags tell a missing attribute from an
// empty one, and the box is kept both as text, to test for equality, and as a number, to order by.
DriveSortKey DriveSortKeyOf(const Common::shared_ptr<Core::Device>& device) {
  DriveSortKey key;
  if (!device) return key;
  key.device = true;
  key.hasPort = device->HasAttribute(PD::ATTR_NAME_PORT);
  if (key.hasPort) key.port = device->GetValueFor(PD::ATTR_NAME_PORT);
  key.hasBox = device->HasAttribute(PD::ATTR_NAME_BOX);
  if (key.hasBox) {
    key.box = device->GetValueFor(PD::ATTR_NAME_BOX);
    key.boxNumber = Common::StringToNumber(key.box);
  }
  key.hasBay = device->HasAttribute(PD::ATTR_NAME_BAY);
  if (key.hasBay) key.bayNumber = Common::StringToNumber(device->GetValueFor(PD::ATTR_NAME_BAY));
  return key;
}

// Orders by port, then box, then bay. When a device or an attribute is missing the answer is true
// whichever way round the two are asked, so this is not the strict ordering that std::sort demands
// and must not be given to it.
bool DriveSortKeyLess(const DriveSortKey& a, const DriveSortKey& b) {
  if (!a.device || !b.device) return true;
  if (!a.hasPort || !b.hasPort) return true;
  const std::string& pa = a.port;
  const std::string& pb = b.port;
  if (pa == pb) {
    if (!a.hasBox || !b.hasBox) return true;
    if (a.box == b.box) {
      if (!a.hasBay || !b.hasBay) return true;
      return a.bayNumber < b.bayNumber;
    }
    // Numbers put box 9 before box 10, where text would put "10" first.
    return a.boxNumber < b.boxNumber;
  }
  // Among two-character ports, those ending in a letter come before those ending in a digit, and
  // those ending in "E" come after other letters: "1I", "2I", "1E", "11". With the same last
  // letter the first character decides; the cast to signed char makes that the same on platforms
  // where plain char is unsigned.
  if (pa.size() == 2 && pb.size() == 2) {
    const bool digitA = pa[1] >= '0' && pa[1] <= '9';
    const bool digitB = pb[1] >= '0' && pb[1] <= '9';
    if (digitA && digitB) return pa < pb;
    if (digitA) return false;
    if (digitB) return true;
    if (pa[1] != pb[1]) return pa[1] != 'E';
    return static_cast<signed char>(pa[0]) < static_cast<signed char>(pb[0]);
  }
  if (pa.size() == pb.size()) return pa < pb;
  // A shorter port name comes first, so "9" precedes "10" although it is greater as text.
  return pa.size() < pb.size();
}

// Builds both keys on every call, which is fine for a single comparison; SortPhysicalDrives avoids
// that cost for whole lists.
bool PhysicalDriveSortPredicate(Common::shared_ptr<Core::Device> a, const Common::shared_ptr<Core::Device>& b) {
  return DriveSortKeyLess(DriveSortKeyOf(a), DriveSortKeyOf(b));
}

void SortPhysicalDrives(DeviceList& devices) {
  typedef std::pair<DriveSortKey, DevicePtr> Keyed;
  std::vector<Keyed> keyed;
  // One key per device, made before sorting, so attributes are read once for each device and not
  // again in every comparison.
  for (const DevicePtr& device : devices) keyed.emplace_back(DriveSortKeyOf(device), device);
  ExchangeSort(keyed.begin(), keyed.end(),
               [](const Keyed& a, const Keyed& b) { return DriveSortKeyLess(a.first, b.first); });
  DeviceList::iterator to = devices.begin();
  // keyed has exactly one entry for each element of devices, so writing back in place fills the
  // list without running past its end.
  for (Keyed& entry : keyed) *to++ = std::move(entry.second);
}

void WriteReportMember(const CReportGenerator& generator, int32_t format, Common::OutputStream& out) {
  // Any format outside 0 to 3 writes nothing at all.
  if (format < 0 || format > 3) return;
  PropertyPtr root = PropertyFactory::CurrentRoot();
  if (format == 2) {
    static const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The size less 1 leaves out the terminating zero of the array. The declaration is written
    // even when there is no root to follow it.
    out.write(kDeclaration, static_cast<uint32_t>(sizeof kDeclaration - 1));
  }
  if (root) root->Write(out, format, generator.WearGauge(), 0);
}

// Collects the same output in memory, for callers that want the text and not a stream.
std::string WriteReportText(const CReportGenerator& generator, int32_t format) {
  Common::OutputStreamToBuffer out;
  WriteReportMember(generator, format, out);
  return out.getBuffer();
}

}  // namespace VLKSDL_PRIVATE
