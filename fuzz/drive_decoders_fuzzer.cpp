// The decoders of drive data, fed straight from the input: a physical
// drive's identify data (status, blocks, speeds, temperatures, firmware
// rule, texts), the wear and health logs drives keep (ATA log directory,
// wear-level pages, the NVMe health log, log page bitmaps), the wear
// estimate, erase words, and the logical-drive codes and counts (labels,
// time stamps, stripes, alignment, progress). Each takes the answer as it
// came, at any length, and gives a defined result.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/device_text.h"
#include "fuzz/fuzz_input.h"
#include "operations/framework/structure_bytes.h"
#include "operations/info/array_geometry.h"
#include "operations/info/logical_drive_decoders.h"
#include "operations/framework/sanitize_decoders.h"
#include "operations/info/physical_drive_identify.h"
#include "operations/info/physical_drive_wear_encryption.h"
#include "operations/info/read_extended_info.h"

namespace {

using Operations::StructureBytes;
namespace Identify = Operations::PhysicalDriveIdentify;
namespace Extended = Operations::ExtendedInfo;
namespace Logical = Operations::LogicalDriveDecoders;

// The cast comes before the shift, because shifting a 32-bit value by 32 places is undefined.
// Halves of 1 and 2 make 0x0000000100000002.
std::uint64_t Number64(qmvlk_fuzz::FuzzInput& input) {
  return (static_cast<std::uint64_t>(input.Number()) << 32) | input.Number();
}

double Fraction(qmvlk_fuzz::FuzzInput& input) {
  // Any bit pattern: infinities, not-a-numbers and huge values included.
  const std::uint64_t bits = Number64(input);
  double value;
  // The copy below has to fill value completely, which holds only while both types have the same
  // size.
  static_assert(sizeof value == sizeof bits);
  // Copies the bits instead of converting the number: 0x3FF0000000000000 becomes 1.0, where a cast
  // would give about 4.6e18.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

// The decoders' results are dropped, so a run fails only by a crash or a sanitizer's report, not
// by a wrong value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qmvlk_fuzz::FuzzInput input(data, size);
  // Each round takes at least the choice byte, so the loop ends with the input.
  while (!input.Empty()) {
    const std::uint8_t choice = input.Byte();
    // Drawn before the case's own arguments, which come from what the run leaves over. The run may
    // be empty, and bytes.data() may then be null with a length of 0, which the decoders have to
    // accept.
    const std::vector<std::uint8_t> bytes = input.Run(4096);
    const StructureBytes answer(bytes.data(), bytes.size());
    // Remainder 7 goes to default. As 256 is a multiple of 8, every case is chosen by the same
    // number of byte values, 32.
    switch (choice % 8) {
      case 0: {
        // largeDrives is used again for BlockCount and PortText, so one round reads the answer
        // under a single setting throughout.
        Identify::StatusInputs inputs;
        inputs.largeDrives = (input.Byte() & 1) != 0;
        inputs.transientDataDrive = (input.Byte() & 1) != 0;
        (void)Identify::DecideStatus(answer, inputs);
        (void)Identify::FailedStatus(answer);
        (void)Identify::BlockCount(answer, inputs.largeDrives);
        (void)Identify::RotationalSpeed(answer);
        (void)Identify::NativeBlockSize(answer);
        (void)Identify::CurrentTemperature(answer);
        (void)Identify::TemperatureThreshold(answer);
        (void)Identify::MaximumTemperature(answer);
        (void)Identify::DecideFirmwareRule(answer);
        (void)Identify::DeviceText(answer, input.Number(2), input.Byte());
        (void)Identify::PortText(answer, inputs.largeDrives);
        break;
      }
      case 1: {
        (void)Extended::LogDirectoryList(answer);
        // The decoded figures go on into ProjectWear, so the projection meets what the decoder
        // really yields; case 2 gives it arbitrary numbers instead.
        const Extended::WearLevel wear = Extended::DecodeWearLevel(answer);
        (void)Extended::ProjectWear(wear.utilization, wear.powerOnHours);
        (void)Extended::DecodeNvmeHealth(answer);
        // PageList gets a pointer without a length, so it needs all 32 bytes whatever the run's
        // size. A run of 5 bytes leaves the other 27 zero, and of a run of 100 only the first 32
        // are used.
        std::uint8_t bitmap[32] = {};
        // The test for empty is needed because memcpy with a null pointer is undefined even for 0
        // bytes.
        if (!bytes.empty()) std::memcpy(bitmap, bytes.data(), std::min(sizeof bitmap, bytes.size()));
        (void)Extended::PageList(bitmap);
        break;
      }
      // Both fractions may be negative, infinite or not a number.
      case 2:
        (void)Extended::ProjectWear(Fraction(input), Fraction(input));
        (void)Operations::PhysicalDriveWear::EstimateWear(static_cast<std::uint16_t>(input.Number(2)),
                                                          static_cast<std::uint16_t>(input.Number(2)),
                                                          (input.Byte() & 1) != 0);
        break;
      case 3: {
        namespace Erase = Operations::SanitizeDecoders;
        // Neither number is held to the other or to the run's length: a drive of 60000 with
        // maxDrives 4 is a valid input, and DriveEraseWord must deal with it.
        const auto maxDrives = static_cast<std::uint16_t>(input.Number(2));
        const auto drive = static_cast<std::uint16_t>(input.Number(2));
        Erase::EraseProgress progress;
        Erase::ApplyEraseWord(Erase::DriveEraseWord(bytes.data(), bytes.size(), maxDrives, drive), progress);
        // Filled in two steps, by the information page and then by the identify data, so the
        // second step meets whatever the first one set. Both read the same bytes as different
        // structures.
        Erase::Support support;
        (void)Erase::ApplyInformationPage(bytes.data(), bytes.size(), (input.Byte() & 1) != 0, support);
        Erase::ApplyIdentifyMethods(bytes.data(), bytes.size(), support);
        (void)Erase::ListsVpdPage(bytes.data(), bytes.size(), Erase::kInformationPage);
        (void)Erase::DirectoryListsLog(bytes.data(), bytes.size(), Erase::kInformationPage);
        (void)Erase::DecodeSupportedOperationCode(bytes.data(), bytes.size());
        // Works on the progress the erase word above has already changed, not on a fresh one.
        Erase::ApplyScsiSanitizeSense(bytes.data(), bytes.size(), progress);
        (void)Logical::DecodeEraseWord(static_cast<std::uint16_t>(input.Number(2)));
        break;
      }
      // Each code is a byte of its own, so values without a defined meaning reach the text
      // functions too. A call added in between shifts the bytes of those after it, and saved
      // inputs then test something else.
      case 4:
        (void)Logical::VolumeLabel(bytes.data(), bytes.size());
        (void)Logical::BackupTimestamp(input.Number());
        (void)Logical::ParityShiftText(input.Byte());
        (void)Logical::ParityDistributionText(input.Byte());
        (void)Logical::LuCacheStateText(input.Byte());
        (void)Logical::CacheAlgorithmText(input.Byte());
        (void)Logical::CacheWritePolicyText(input.Byte());
        (void)Logical::CacheWritePolicyStatusText(input.Byte());
        (void)Logical::CacheWritePolicyRequestedText(input.Byte());
        (void)Logical::VolatileKeysStatusText(input.Byte());
        (void)Logical::ParityInitializationStatus(input.Byte());
        (void)Logical::ParityInitializationReportsPercent(input.Byte());
        (void)Logical::UncorrectedErrorText(input.Byte());
        break;
      // The sizes and counts are arbitrary 64-bit values, so zero divisors and products beyond 64
      // bits can occur.
      case 5: {
        static const char* const kRaids[] = {"0", "1", "1+0", "5", "6", "50", "60", "1ADM", "1+0ADM", ""};
        // The divisor is the number of table entries and follows the table when a name is added.
        // With ten entries, byte 13 picks index 3, "5".
        const std::string raid = kRaids[input.Byte() % (sizeof kRaids / sizeof kRaids[0])];
        (void)Logical::FullStripeSize(raid, Number64(input), Number64(input), Number64(input));
        (void)Logical::AlignmentSize(input.Byte(), Number64(input), Number64(input));
        (void)Operations::LeastCommonMultiple(Number64(input), Number64(input));
        (void)Operations::PhysicalBlockSize(static_cast<std::uint16_t>(input.Number(2)), input.Byte());
        break;
      }
      // The two progress values are unrelated, so the first may exceed the second and either may
      // be zero.
      case 6: {
        (void)Logical::ProgressPercent(Number64(input), Number64(input));
        // Kept in a variable so that FaultTolerancePercent and PercentText get the same value.
        const double percent = Fraction(input);
        (void)Logical::FaultTolerancePercent(static_cast<std::uint16_t>(input.Number(2)), input.Number(), percent);
        (void)Logical::FlushFraction(input.Number(), input.Number());
        (void)Logical::PercentText(percent);
        break;
      }
      // The two numbers reach 65535 each, whatever the run's length, so the text readers must
      // check their sum against the bytes there are. PrintableText gets the whole run, zero bytes
      // included, since a string built from iterators does not stop at them.
      default:
        (void)answer.Text(input.Number(2), input.Number(2));
        (void)answer.WholeText(input.Number(2), input.Number(2));
        (void)Common::PrintableText(std::string(bytes.begin(), bytes.end()));
        break;
    }
  }
  return 0;
}
