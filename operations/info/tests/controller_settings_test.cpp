// The second-half groups of the controller information read on structures
// and device trees written by hand: controller parameters and the port-mode
// summary, surface analysis, monitor delay, and the configuration counts of
// the bottom-up pass.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "command/structures/identify_controller.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_values.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device_association.h"
#include "core/tests/test_schema.h"
#include "operations/info/controller_info_groups.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace AR = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
using namespace Operations::ControllerInfo;
using Operations::StructureBytes;
typedef Common::shared_ptr<Core::Device> Handle;

// A zero-filled buffer of fixed size into which a test writes fields at absolute byte offsets, so
// a structure is described by the few bytes that matter. The setters return the buffer itself,
// which lets writes be chained. They use the unchecked vector index, so an offset plus the field's
// width must stay within the size given to the constructor.
struct Bytes {
  explicit Bytes(std::size_t size) : data(size, 0) {}
  Bytes& U8(std::size_t at, std::uint8_t v) {
    data[at] = v;
    return *this;
  }
  // Stores the low byte first, whatever the byte order of the machine running the test. U32 builds
  // on this: 1448 is 0x05A8, so U32(1430, 1448) puts A8 at 1430, 05 at 1431 and zeros at 1432 and
  // 1433.
  Bytes& U16(std::size_t at, std::uint16_t v) { return U8(at, v & 0xFF).U8(at + 1, v >> 8); }
  Bytes& U32(std::size_t at, std::uint32_t v) { return U16(at, v & 0xFFFF).U16(at + 2, v >> 16); }
  // The view is built from the vector's pointer and size, so the buffer should outlive it. In
  // calls such as IdentifyWith(1).View() the temporary lives until the whole call has returned,
  // which is long enough.
  StructureBytes View() const { return StructureBytes(data.data(), data.size()); }
  std::vector<unsigned char> data;
};

// Asks the production writer for the text of a flag, so expectations follow the wording used for
// that attribute name instead of repeating it here.
std::string FlagOf(const char* name, bool value) { return AttributeWriter::FlagValue(name, value); }

// Puts a flag on the device in the writer's own wording, which is how a test sets up the support
// flags that must be there before a publish function runs.
void SetFlag(Core::Device& device, const char* name, bool value) {
  device.SetAttribute(Core::Attribute(name, FlagOf(name, value)));
}

// Identify data in RAID mode with n logical drives, the newer flags present.
Bytes IdentifyWith(std::uint8_t logicalDrives) {
  Bytes identify(512);
  // Byte 0 is the logical drive count, and bit 20 of the word at 184 marks the newer flags as
  // present. The word at 0x30 is zero from the constructor already; writing it spells out the RAID
  // mode.
  identify.U8(0, logicalDrives).U32(184, 1u << 20).U32(0x30, 0);
  return identify;
}

// The same controller bytes are published with 0 and with 2 logical drives. Six settings follow
// the bytes when a drive exists and fall back to their defaults when none does; the other rows of
// the table expect the same result in both passes.
TEST(ControllerParameters, NoLogicalDriveGivesTheDefaultsWhateverTheControllerSays) {
  for (const std::uint8_t n : {0, 2}) {
    // The cast makes the trace print a number, since a std::uint8_t would be streamed as a
    // character.
    SCOPED_TRACE(static_cast<int>(n));
    // A new controller for each count, so that no attribute from the pass with 0 drives can be
    // mistaken for a result of the pass with 2.
    Schema::ArrayController controller("address", 64, 128, "key");
    controller.SetCacheBoardPresent(true);
    SetFlag(controller, AC::ATTR_NAME_VOD_SUPPORTED, true);
    Bytes identify = IdentifyWith(n);
    identify.U8(145, 0x20);  // drive write cache reported
    Bytes parameters(512);
    // Elevator sort off, degraded optimisation and repair policy on, queue
    // depth 8, drive write cache on, expand priority high.
    parameters.U8(10, 1).U8(5, 0x0C).U16(6, 8).U8(125, 0x01).U8(15, 200).U8(120, 30);
    // Byte 120 supplies the prompt timeout of 30, which is expected with or without logical
    // drives. The last argument is the subsystem information, here an empty view, so this call
    // also covers a read that has none.
    PublishControllerParameters(controller, identify.View(), parameters.View(), StructureBytes(nullptr, 0));
    const bool configured = n > 0;
    // The rebuild mode is automatic in both passes because the mode word at 196 is left zero; the
    // next test sets bit 0x4 there to get the manual mode.
    const std::pair<const char*, std::string> expected[] = {
        {AC::ATTR_NAME_POST_PROMPT_TIMEOUT, "30"},
        {AC::ATTR_NAME_EXPAND_PRIORITY,
         configured ? AC::ATTR_VALUE_EXPAND_PRIORITY_HIGH : AC::ATTR_VALUE_EXPAND_PRIORITY_MEDIUM},
        {AC::ATTR_NAME_ELEVATOR_SORT, configured ? AC::ATTR_VALUE_ELEVATOR_SORT_DISABLED : AC::ATTR_VALUE_ELEVATOR_SORT_ENABLED},
        {AC::ATTR_NAME_QUEUE_DEPTH, configured ? AC::ATTR_VALUE_QUEUE_DEPTH_8 : AC::ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC},
        {AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION,
         configured ? AC::ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_ENABLED
                    : AC::ATTR_VALUE_DEGRADED_PERFORMANCE_OPTIMIZATION_DISABLED},
        {AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY,
         configured ? AC::ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_ENABLED : AC::ATTR_VALUE_INCONSISTENCY_REPAIR_POLICY_DISABLED},
        {AC::ATTR_NAME_DRIVE_WRITE_CACHE,
         configured ? AC::ATTR_VALUE_DRIVE_WRITE_CACHE_ENABLED : AC::ATTR_VALUE_DRIVE_WRITE_CACHE_DISABLED},
        {AC::ATTR_NAME_CURRENT_REBUILD_MODE, AC::ATTR_VALUE_CURRENT_REBUILD_MODE_AUTOMATIC},
        // No even-more flags: every support flag FALSE, their settings absent.
        {AC::ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING,
         FlagOf(AC::ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING, false)},
        {AC::ATTR_NAME_RAID1_WRITE_BUFFERING, ""},
        {AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, ""},
        {AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING, FlagOf(AC::ATTR_NAME_FIRMWARE_REQUEST_COALESCING, true)},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(controller.GetValueFor(name), value) << name;
  }
}

// Shows how codes outside the known set differ by field. A queue depth of 64 leaves the attribute
// absent, while a latency code of 9 falls back to the default setting. The two rebuild cases are
// about the structure's reported length instead.
TEST(ControllerParameters, CodesAndThresholds) {
  const struct {
    const char* name;
    std::size_t offset;
    // Wide enough for the 32-bit length at 188; the other cases store it as 16 bits.
    std::uint32_t value;
    const char* attribute;
    std::string expected;  // "" absent
  } cases[] = {
      {"queue depth not in the map", 6, 64, AC::ATTR_NAME_QUEUE_DEPTH, ""},
      {"automatic queue depth", 6, 0xFFFF, AC::ATTR_NAME_QUEUE_DEPTH, AC::ATTR_VALUE_QUEUE_DEPTH_AUTOMATIC},
      {"latency 5", 204, 5, AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING,
       AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10},
      {"latency above the table", 204, 9, AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING,
       AC::ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT},
      {"manual rebuild, length 196", 188, 196, AC::ATTR_NAME_CURRENT_REBUILD_MODE,
       AC::ATTR_VALUE_CURRENT_REBUILD_MODE_AUTOMATIC},
      {"manual rebuild, length 197", 188, 197, AC::ATTR_NAME_CURRENT_REBUILD_MODE, AC::ATTR_VALUE_CURRENT_REBUILD_MODE_MANUAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Schema::ArrayController controller("address", 64, 128, "key");
    controller.SetCacheBoardPresent(true);
    // Both support flags are on in all cases, so a missing or default value comes from the number
    // written and not from an unsupported feature.
    for (const char* flag : {AC::ATTR_NAME_VOD_SUPPORTED, AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SUPPORTED})
      SetFlag(controller, flag, true);
    Bytes parameters(512);
    // The manual bit is set in all cases, but it counts only if the length at 188 reaches it. A
    // length of 196 covers bytes 0 to 195 and the mode stays automatic; 197 takes in byte 196,
    // where bit 0x4 lies, and the mode becomes manual.
    parameters.U32(196, 0x4);  // manual rebuild mode
    // The length is a 32-bit field and the other two are 16-bit ones. The cast loses nothing,
    // because the largest value in those cases is 0xFFFF.
    if (c.offset == 188) parameters.U32(c.offset, c.value);
    else parameters.U16(c.offset, static_cast<std::uint16_t>(c.value));
    PublishControllerParameters(controller, IdentifyWith(1).View(), parameters.View(), StructureBytes(nullptr, 0));
    // Checking presence apart from the value tells an attribute that was left out from one
    // published with no text.
    EXPECT_EQ(controller.HasAttribute(c.attribute), !c.expected.empty());
    EXPECT_EQ(controller.GetValueFor(c.attribute), c.expected);
  }
}

// Derives the controller mode from the mode codes of its ports: 0 stands for Corvex, 1 for HBA and
// 2 for mixed. An entry of 0xFF is passed over, so {1, 0xFF, 1} still matches as HBA. Code 3
// breaks the match without changing the mode, so {0, 3} gives FALSE with Corvex, whereas {0, 1}
// gives FALSE with mixed.
TEST(ControllerParameters, PortModesOfAMixedModeController) {
  const struct {
    std::vector<std::uint8_t> internal, external;
    bool allMatch;
    const char* mode;
  } cases[] = {
      {{0, 0}, {}, true, AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX},
      {{1, 0xFF, 1}, {}, true, AC::ATTR_VALUE_CONTROLLER_MODE_HBA},
      {{0, 1}, {}, false, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED},
      {{0, 3}, {}, false, AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX},
      {{2}, {}, true, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED},
      {{0}, {1}, false, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED},
      {{}, {}, true, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED},
      // A count past the eight entries reads only those eight.
      {std::vector<std::uint8_t>(8, 1), {}, true, AC::ATTR_VALUE_CONTROLLER_MODE_HBA},
  };
  for (const auto& c : cases) {
    Schema::ArrayController controller("address", 64, 128, "key");
    SetFlag(controller, AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, true);
    // The mode starts as mixed, so a Corvex or HBA result shows that the port summary replaced it.
    // With no ports at all there is nothing to replace it with, and mixed stays.
    controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_MIXED));
    Bytes subsystem(2048);
    // Byte 492 holds the internal port count and 493 the external one. The case with eight entries
    // claims 200 ports instead of 8, which is how the limit on the count is exercised.
    subsystem.U8(492, c.internal.size() == 8 ? 200 : static_cast<std::uint8_t>(c.internal.size()))
        .U8(493, static_cast<std::uint8_t>(c.external.size()));
    // Entries are 32 bytes long with the mode at byte 9, so the second internal port's mode is at
    // 708 + 32 + 9 = 749. The internal array has room for eight entries, since 708 + 32 * 8 = 964
    // is where the external array begins.
    for (std::size_t i = 0; i < c.internal.size(); ++i) subsystem.U8(708 + 32 * i + 9, c.internal[i]);
    for (std::size_t i = 0; i < c.external.size(); ++i) subsystem.U8(964 + 32 * i + 9, c.external[i]);
    // What lies past the eighth internal entry is the external array.
    if (c.internal.size() == 8) subsystem.U8(708 + 32 * 8 + 9, 0);
    // In the case claiming 200 ports, a ninth internal entry would have its mode at 973, which
    // holds 0. Reading it would turn eight matching HBA ports into a mismatch and the mode into
    // mixed, as for {0, 1}. The logical drive count is 0 here, so the port summary does not depend
    // on a configured drive.
    PublishControllerParameters(controller, IdentifyWith(0).View(), Bytes(512).View(), subsystem.View());
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_ALL_PORTS_MATCH),
              c.allMatch ? AC::ATTR_VALUE_ALL_PORTS_MATCH_TRUE : AC::ATTR_VALUE_ALL_PORTS_MATCH_FALSE);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_MODE), c.mode);
  }
}

// The boot volumes are the 16 bytes of each boot LUN as upper-case hex
// digits in buffer order, whatever the mode; none without the support flag.
TEST(ControllerParameters, BootVolumesAreTheirBytesInHex) {
  for (const bool supported : {true, false}) {
    SCOPED_TRACE(supported);
    Schema::ArrayController controller("address", 64, 128, "key");
    SetFlag(controller, AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED, supported);
    Bytes parameters(512);
    // The primary volume fills bytes 156 to 171 and the secondary 172 to 187. Setting the first
    // and last byte of both fixes where they start and end, so a shift by one byte would change
    // the text. The 0x0A also shows that a small byte keeps its leading zero and takes two digits.
    parameters.U8(156, 0x00).U8(157, 0x40).U8(158, 0x0A).U8(159, 0xFF).U8(171, 0x01);
    parameters.U8(172, 0xAB).U8(187, 0xCD);
    PublishControllerParameters(controller, IdentifyWith(0).View(), parameters.View(), StructureBytes(nullptr, 0));
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY),
              supported ? "00400AFF000000000000000000000001" : "");
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY),
              supported ? "AB0000000000000000000000000000CD" : "");
  }
}

// Runs three groups of checks: the surface analysis values, their removal when the identify data
// leaves them out, and the monitor delay.
TEST(ControllerParameters, SurfaceAnalysisAndMonitorDelay) {
  // The short delay drops the remainder (15 gives 1, while 1 and 3 give 0), and the extended one
  // keeps the raw number. Aggressive mode goes with a raw delay of exactly 1, not with 0, although
  // both have a short delay of 0.
  const struct {
    std::uint16_t delay;
    std::uint32_t length;
    std::uint8_t maximum;
    const char* seconds;
    bool aggressive, parallel;
  } cases[] = {
      {15, 1448, 4, "1", false, true}, {1, 1448, 4, "0", true, true}, {0, 1448, 1, "0", false, false},
      {3, 1447, 4, "0", false, false},
  };
  for (const auto& c : cases) {
    Schema::ArrayController controller("address", 64, 128, "key");
    Bytes surface(8192);
    // Parallel scan needs both a maximum above 1 at byte 1446 and a length that takes in the
    // current count at 1447. A length of 1448 covers bytes 0 to 1447 and is enough; 1447 stops one
    // byte short, so a maximum of 4 does not help there. With length 1448 and a maximum of 1 the
    // answer is also FALSE.
    surface.U16(100, c.delay).U32(1430, c.length).U8(1446, c.maximum).U8(1447, 2);
    PublishSurfaceAnalysis(controller, IdentifyWith(1).View(), surface.View());
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY), c.seconds);
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED), std::to_string(c.delay));
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE),
              FlagOf(AC::ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE, c.aggressive));
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED),
              FlagOf(AC::ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED, c.parallel));
    // The count of 2 is in the buffer in all cases, so its absence shows that it is published only
    // together with support.
    EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT), c.parallel ? "2" : "");
  }
  // The identify flag that leaves surface analysis out removes what an
  // earlier read published.
  Schema::ArrayController controller("address", 64, 128, "key");
  Bytes surface(8192);
  // These values make the first read publish both the delay and the parallel scan flag. Without
  // that, their absence after the second read would prove nothing.
  surface.U16(100, 15).U32(1430, 1448).U8(1446, 4);
  PublishSurfaceAnalysis(controller, IdentifyWith(1).View(), surface.View());
  Bytes identify = IdentifyWith(1);
  // This replaces the whole word at 184, so bit 20 has to be written again next to bit 11, the one
  // that leaves surface analysis out. The surface buffer stays the same, which leaves the identify
  // data as the sole difference between the two reads.
  identify.U32(184, (1u << 20) | (1u << 11));
  PublishSurfaceAnalysis(controller, identify.View(), surface.View());
  EXPECT_FALSE(controller.HasAttribute(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY));
  EXPECT_FALSE(controller.HasAttribute(AC::ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED));

  // Monitor delay: the controller's with logical drives, 60 without, none
  // without VOD.
  Bytes mnp(512);
  mnp.U16(4, 90);
  // The three monitor delay reads below share one controller, so their order matters: 90 is
  // overwritten by 60, and 60 is then removed once VOD support is gone, even though a logical
  // drive and a delay of 90 are present again.
  SetFlag(controller, AC::ATTR_NAME_VOD_SUPPORTED, true);
  PublishMNPDelay(controller, IdentifyWith(1).View(), mnp.View());
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_MNP_DELAY), "90");
  PublishMNPDelay(controller, IdentifyWith(0).View(), mnp.View());
  EXPECT_EQ(controller.GetValueFor(AC::ATTR_NAME_MNP_DELAY), "60");
  SetFlag(controller, AC::ATTR_NAME_VOD_SUPPORTED, false);
  PublishMNPDelay(controller, IdentifyWith(1).View(), mnp.View());
  EXPECT_FALSE(controller.HasAttribute(AC::ATTR_NAME_MNP_DELAY));
}

// The port total is the two counts added as bytes: 200 internal and 100
// external ports give 44. The chassis serial number is taken whole, its
// NUL padding included, when one of its first 31 bytes is neither blank nor
// NUL; the controller serial number ends at its first NUL or its 32nd byte.
TEST(ControllerSubsystemInformation, PortTotalAndSerialNumbers) {
  // Three letters and 29 NULs make the full 32 bytes. The NULs are added by count because a string
  // built from a plain literal would end at the first one.
  const std::string padded = std::string("ABC") + std::string(29, '\0');
  // Fills all 32 bytes with no NUL to end on, so the length of the field has to end the serial
  // number.
  const std::string full(32, 'S');
  const struct {
    const char* name;
    std::uint8_t internal, external;
    std::string chassis, controllerSerial;
    const char* ports;
    std::string host, serial;  // "-": absent
  } cases[] = {
      {"byte sum wraps", 200, 100, padded, "CS1", "44", padded, "CS1"},
      {"small counts", 2, 1, padded, "CS1", "3", padded, "CS1"},
      {"blanks before the last byte", 0, 0, std::string(31, ' ') + "Z", full, "0", "-", full},
      {"all NULs", 0, 0, std::string(32, '\0'), "", "0", "-", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Schema::ArrayController controller("address", 64, 128, "key");
    _IDENTIFY_CONTROLLER identify{};
    identify.bMoreControllerFlags = 0x20;  // ports from the subsystem information
    // PublishSubsystemInformation gets no identify data of its own, so the flag that sends it to
    // the subsystem information for the port counts must be stored on the controller first.
    controller.UpdateIdentifyFlags(identify);
    Bytes subsystem(2048);
    subsystem.U8(492, c.internal).U8(493, c.external);
    // The chassis serial number takes bytes 4 to 35 and the controller's starts at 44. The loop
    // runs by size, so the NULs are copied too. In the case of 31 blanks and a Z, the Z lands on
    // the 32nd byte, outside the 31 that are examined, and the attribute is left out.
    for (std::size_t i = 0; i < c.chassis.size(); ++i) subsystem.U8(4 + i, static_cast<std::uint8_t>(c.chassis[i]));
    for (std::size_t i = 0; i < c.controllerSerial.size(); ++i)
      subsystem.U8(44 + i, static_cast<std::uint8_t>(c.controllerSerial[i]));
    PublishSubsystemInformation(controller, subsystem.View());
    // Turns an absent attribute into "-", so that the table can tell it from one that was
    // published with empty text.
    const auto value = [&](const char* name) {
      return controller.HasAttribute(name) ? controller.GetValueFor(name) : std::string("-");
    };
    // The internal count keeps its full value of 200; the wrap affects the total alone, where 300
    // - 256 leaves 44.
    EXPECT_EQ(value(AC::ATTR_NAME_PORTS_INTERNAL), std::to_string(c.internal));
    EXPECT_EQ(value(AC::ATTR_NAME_PORTS), c.ports);
    EXPECT_EQ(value(AC::ATTR_NAME_HOST_SERIAL_NUMBER), c.host);
    EXPECT_EQ(value(AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER), c.serial);
  }
}

// A controller in a tree: two arrays (one a cache array), their logical
// drives and the physical drives below the controller.
class ConfigurationCountsTest : public ::testing::Test {
 protected:
  // The framework builds a new fixture for each test, so the tree starts with one bare controller
  // and the numbering of arrays and drives starts at 0.
  void SetUp() override {
    m_root = Handle(new TestSchema::Root());
    m_controller = Handle(new Schema::ArrayController("address", 64, 128, "key"));
    m_root->AddChild(m_controller);
  }

  // UpdateConfigurationCounts takes the controller's own type, while the tree holds plain devices.
  // A reference cast throws if the types do not fit, so a wrong handle cannot pass unnoticed.
  Schema::ArrayController& Controller() { return dynamic_cast<Schema::ArrayController&>(*m_controller); }

  // Adds an array whose data drives are recorded in its drive map alone; no physical drive device
  // is created for them. The array type is set just for a cache array, so a data array is one
  // without that attribute.
  Handle AddArray(std::initializer_list<std::uint16_t> dataDrives, bool cache) {
    PhysicalDriveMap data(16);
    for (std::uint16_t drive : dataDrives) data.Set(drive);
    Handle array(new Schema::Array(m_arrays++, LogicalDriveMap(4), data, PhysicalDriveMap(16), PhysicalDriveMap(16),
                                   PhysicalDriveMap(16), PhysicalDriveMap(16), Schema::Array::EntryList(), 0, 0));
    if (cache) array->SetAttribute(Core::Attribute(AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_CACHE));
    m_controller->AddChild(array);
    return array;
  }

  // Adds a logical drive below an array. Encryption and write policy are left absent unless asked
  // for, so the counts must treat a missing attribute as not encrypted or as no policy.
  Handle AddLogicalDrive(const Handle& array, const char* type, bool encrypted, const char* writePolicy = nullptr) {
    Handle drive(new Schema::LogicalDrive(m_logicalDrives, "ld" + std::to_string(m_logicalDrives)));
    // Increased in a separate statement because the line above uses the number twice, and the
    // order in which constructor arguments are evaluated is not fixed.
    ++m_logicalDrives;
    drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, type));
    if (encrypted)
      drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON));
    if (writePolicy) drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_CACHE_WRITE_POLICY, writePolicy));
    array->AddChild(drive);
    return drive;
  }

  // Adds a physical drive directly below the controller, not below its array. A null type leaves
  // the drive without a type attribute, and an empty handle leaves it without an association.
  void AddPhysicalDrive(const char* type, bool exposed, const Handle& dataOf = Handle()) {
    Handle drive(new Schema::PhysicalDrive("pd" + std::to_string(m_physicalDrives), m_physicalDrives, -1));
    ++m_physicalDrives;
    if (type) drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, type));
    if (exposed) drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE));
    if (dataOf) {
      // This association is the sole link from the drive to its array. It is what lets a drive of
      // type data be counted as a cache drive when the array behind it is a cache array.
      Common::shared_ptr<Core::DeviceAssociation> arrays(new Core::DeviceAssociation(PD::ASSOCIATION_DATA_DRIVE));
      arrays->AddDevice(dataOf);
      drive->AddAssociation(arrays);
    }
    m_controller->AddChild(drive);
  }

  // Empty text in the table means that the attribute must be absent. The checks do not stop at the
  // first mismatch, so one run shows all the counts that are wrong.
  void ExpectCounts(const std::vector<std::pair<const char*, std::string>>& expected) {
    for (const auto& [name, value] : expected) {
      EXPECT_EQ(m_controller->HasAttribute(name), !value.empty()) << name;
      EXPECT_EQ(m_controller->GetValueFor(name), value) << name;
    }
  }

  Handle m_root, m_controller;
  std::uint16_t m_arrays = 0, m_logicalDrives = 0, m_physicalDrives = 0;
};

// Separates counts that are published as "0" from attributes that are left out when they do not
// apply. The encryption drive count belongs to the second kind here, with neither encryption
// enabled nor a drive configured.
TEST_F(ConfigurationCountsTest, NothingConfiguredCountsZeroAndRaisesNoFlag) {
  UpdateConfigurationCounts(Controller());
  ExpectCounts({{AC::ATTR_NAME_ARRAY_COUNT, "0"},
                {AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, "0"},
                {AC::ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT, "0"},
                {AC::ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT, "0"},
                {AC::ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT, ""},
                {AC::ATTR_NAME_CACHE_ARRAY_COUNT_ERROR, ""},
                {AC::ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING, ""}});
}

TEST_F(ConfigurationCountsTest, ArraysLogicalAndPhysicalDrivesByKind) {
  SetFlag(*m_controller, AC::ATTR_NAME_ENCRYPTION_ENABLED, true);
  const Handle data = AddArray({0, 1, 2}, false);
  const Handle cache = AddArray({3}, true);
  AddLogicalDrive(data, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA, true);
  AddLogicalDrive(data, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA, true);
  // A split mirror drive is not counted as a data drive, so the data array's three logical drives
  // give a data count of 2.
  AddLogicalDrive(data, "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_PRIMARY", false);
  AddLogicalDrive(cache, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE, false);
  // Of the three drives of type data, the one tied to the cache array goes to the cache count. The
  // other two, one tied to the data array and one tied to none, make the data count of 2.
  AddPhysicalDrive(PD::ATTR_VALUE_DRIVE_TYPE_DATA, false, data);
  AddPhysicalDrive(PD::ATTR_VALUE_DRIVE_TYPE_DATA, false);
  AddPhysicalDrive(PD::ATTR_VALUE_DRIVE_TYPE_DATA, false, cache);
  AddPhysicalDrive(PD::ATTR_VALUE_DRIVE_TYPE_SPARE, false);
  AddPhysicalDrive(PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, true);
  AddPhysicalDrive(PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING, false);
  AddPhysicalDrive(PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING, true);
  AddPhysicalDrive(PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE, false);
  AddPhysicalDrive(PD::ATTR_VALUE_DRIVE_TYPE_4KN, false);
  // A drive without any type must be tolerated. The data, cache, spare, unassigned and HBA counts
  // below add up to 8 for ten drives, so not every drive finds a place in them.
  AddPhysicalDrive(nullptr, false);
  UpdateConfigurationCounts(Controller());
  // The encryption drive count comes from the array's map {0, 1, 2} and not from the physical
  // drive devices, of which just one is tied to that array.
  ExpectCounts({{AC::ATTR_NAME_ARRAY_COUNT, "2"},
                {AC::ATTR_NAME_CACHE_ARRAY_COUNT, "1"},
                {AC::ATTR_NAME_DATA_LOGICAL_DRIVE_COUNT, "2"},
                {AC::ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT, "1"},
                {AC::ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT, "2"},
                {AC::ATTR_NAME_DATA_PHYSICAL_DRIVE_COUNT, "2"},
                {AC::ATTR_NAME_CACHE_PHYSICAL_DRIVE_COUNT, "1"},
                {AC::ATTR_NAME_SPARE_PHYSICAL_DRIVE_COUNT, "1"},
                {AC::ATTR_NAME_UNASSIGNED_PHYSICAL_DRIVE_COUNT, "1"},
                {AC::ATTR_NAME_HBA_MODE_PHYSICAL_DRIVE_COUNT, "3"},
                // Three data drives, counted once for two encrypted drives.
                {AC::ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT, "3"},
                {AC::ATTR_NAME_CACHE_ARRAY_COUNT_ERROR, ""}});

  // One cache array is accepted without an error; a second one raises it. The second update on the
  // same tree also shows that the counts are worked out afresh and not added to the earlier ones.
  AddArray({4}, true);
  UpdateConfigurationCounts(Controller());
  ExpectCounts({{AC::ATTR_NAME_CACHE_ARRAY_COUNT, "2"},
                {AC::ATTR_NAME_CACHE_ARRAY_COUNT_ERROR, AC::ATTR_VALUE_CACHE_ARRAY_COUNT_ERROR_TRUE}});
}

// The warning needs all conditions together: a write-back logical drive, caching version 2,
// caching enabled, write cache allowed without a battery, and a battery that is not reported OK.
// The first case meets them all and the others change one of them at a time. A missing battery
// status counts the same as a failed one.
TEST_F(ConfigurationCountsTest, WriteBackSsdCachingWithoutAUsableBattery) {
  const Handle array = AddArray({0}, false);
  AddLogicalDrive(array, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA, false, LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK);
  const struct {
    const char* name;
    const char* batteryStatus;  // null: absent
    const char* version;
    bool noBatteryWriteCache, ssdCaching, warning;
  } cases[] = {
      {"no battery", nullptr, "2", true, true, true},
      {"battery not OK", "ATTR_VALUE_BATTERY_STATUS_FAILED", "2", true, true, true},
      {"battery OK", AC::ATTR_VALUE_BATTERY_STATUS_OK, "2", true, true, false},
      {"version 1", nullptr, "1", true, true, false},
      {"caching off", nullptr, "2", true, false, false},
      {"no write cache without battery", nullptr, "2", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The controller is shared by all the cases, so the status must be removed first. Otherwise
    // the OK of the third case would remain in the fourth, and that case would pass without
    // testing the version.
    m_controller->RemoveAttribute(AC::ATTR_NAME_BATTERY_STATUS);
    if (c.batteryStatus) m_controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_BATTERY_STATUS, c.batteryStatus));
    m_controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_SSD_CACHING_VERSION, c.version));
    SetFlag(*m_controller, AC::ATTR_NAME_SSD_CACHING_ENABLED, c.ssdCaching);
    m_controller->SetAttribute(Core::Attribute(LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE,
                                               c.noBatteryWriteCache ? LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED
                                                                     : "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED"));
    // The update must also take back an old warning: the third case follows two that raised it and
    // expects it gone.
    UpdateConfigurationCounts(Controller());
    EXPECT_EQ(m_controller->GetValueFor(AC::ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING),
              c.warning ? AC::ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE : "");
  }
}

}  // namespace
