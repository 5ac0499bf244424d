// The readers of what a SCSI device answers: LUN reports, standard and VPD
// inquiry pages (the designators of the device identification page too),
// capacities, log pages, SES diagnostic pages and version buffers, and the
// enclosure processor's vendor buffers, each from a device that answers
// with the input's bytes.
#include <cstdint>
#include <memory>
#include <vector>

#include "command/lun_reports.h"
#include "command/scsi_block_commands.h"
#include "command/scsi_inquiry_commands.h"
#include "command/scsi_mode_log_commands.h"
#include "command/sep_commands.h"
#include "command/ses_commands.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_scsi_device.h"

namespace {

// Sends the command to the device and reads everything it offers.
template <typename Command, typename Read>
void Run(qmvlk_fuzz::FuzzScsiDevice& device, Command& command, Read read) {
  // Nothing Send reports is checked here, so read runs whatever the device did with the command,
  // and the readers must cope with a failed or short answer.
  command.Send(device);
  read(command);
}

}  // namespace

// No result is compared with an expected one. The run finds a fault only when a reader crashes or
// a sanitizer stops it, which is why the lambdas below touch the bytes they are given.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Selector bytes, arguments and the device's answers all come from this one input, so a changed
  // draw in one round shifts the meaning of the bytes after it.
  qmvlk_fuzz::FuzzInput input(data, size);
  qmvlk_fuzz::FuzzScsiDevice device(input);
  // Shared by all rounds and not cleared between them, so after a short answer bytes of an earlier
  // round may still lie behind it.
  std::vector<std::uint8_t> buffer(4096);
  // The limit of 64 is tested only between rounds, so a round that sends several commands can end
  // above it.
  while (!input.Empty() && device.sent < 64) {
    // The remainder is 0 to 13, and 13 has no label of its own and goes to default: byte 27 gives
    // 13, byte 28 gives 0 again.
    switch (input.Byte() % 14) {
      case 0: {
        ReportLogicalLuns report(input.Byte() & 1);
        Run(device, report, [](ReportLogicalLuns& r) { for (auto it = r.Begin(); it != r.End(); ++it) (void)(*it)[0]; });
        break;
      }
      case 1: {
        ReportLogicalLunsEx report;
        // Index 23 is the 24th byte of an entry, so an entry cut off by the end of the list would
        // be read past its end.
        Run(device, report, [](ReportLogicalLunsEx& r) { for (auto it = r.Begin(); it != r.End(); ++it) (void)(*it)[23]; });
        break;
      }
      case 2: {
        ReportPhysicalLunsType2 report;
        Run(device, report,
            [](ReportPhysicalLunsType2& r) { for (auto it = r.Begin(); it != r.End(); ++it) (void)(*it)[23]; });
        break;
      }
      case 3: {
        // The length runs from 1 (byte 0) over 5 (byte 1) to 1021 (byte 255): never zero, always
        // within the 4096 bytes of buffer, and at its smallest shorter than the page's own 4-byte
        // header.
        SCSIReadVPDPage page(buffer.data(), 1 + input.Byte() * 4u, 0x83);
        Run(device, page, [&](SCSIReadVPDPage&) {
          // The walk is bounded by the length asked for, not by the buffer's size, and each byte
          // of a designator is read so that a descriptor reaching too far is noticed.
          ForEachDesignationDescriptor(buffer.data(), page.GetRequest()->length,
                                       [](std::uint8_t, std::uint8_t, std::uint8_t, const std::uint8_t* d,
                                          std::size_t n) { for (std::size_t i = 0; i < n; ++i) (void)d[i]; });
        });
        // The same page through the class that parses it itself, from a second command and so from
        // an answer of its own.
        VPDPage83 identification;
        Run(device, identification, [](VPDPage83& p) {
          for (auto it = p.Begin(); it != p.End(); ++it) (void)it->designator.size();
        });
        break;
      }
      case 4: {
        std::uint8_t result[VolumeIdentification::kResultSize];
        VolumeIdentification id(result);
        id.Send(device);
        break;
      }
      case 5: {
        std::uint8_t page[VPDPage80::kLength];
        VPDPage80 serial(page);
        serial.Send(device);
        break;
      }
      case 6: {
        // READ CAPACITY (16) returns up to 32 bytes and the 10-byte form only 8, so the array is
        // sized for the second command, which overwrites the first one's answer.
        std::uint8_t capacity[32];
        SCSIReadCapacity10 ten(0, capacity);
        ten.Send(device);
        SCSIReadCapacity16 sixteen(0, capacity);
        sixteen.Send(device);
        break;
      }
      case 7: {
        // 32 bytes hold 256 bits, one for each page code from 0 to 255. The second command starts
        // with the bits the first one left.
        std::uint8_t bitmap[32] = {};
        ReadSupportedLogPages pages(bitmap);
        pages.Send(device);
        ReadNVMESupportedLogPages nvme(bitmap);
        nvme.Send(device);
        break;
      }
      case 8: {
        std::uint8_t page[ReadWLLPage::kLength];
        ReadWLLPage wll(page);
        wll.Send(device);
        break;
      }
      case 9: {
        std::vector<std::uint8_t> page(ReadEnclosureConfigurationDiagnosticPage::kLength);
        ReadEnclosureConfigurationDiagnosticPage configuration(page.data());
        Run(device, configuration, [](ReadEnclosureConfigurationDiagnosticPage& c) { (void)c.GetProductRevision(); });
        break;
      }
      case 10: {
        // The element descriptors as the configuration page lays them out.
        std::vector<std::uint8_t> configuration(ReadEnclosureConfigurationDiagnosticPage::kLength);
        ReadEnclosureConfigurationDiagnosticPage layout(configuration.data());
        // Sent first because ParseVersions below takes this page as its guide to the version page.
        // The two answers are drawn separately, so their layouts need not agree.
        layout.Send(device);
        std::vector<std::uint8_t> page(ReadEnclosureSubcomponentVersions2::kLength);
        ReadEnclosureSubcomponentVersions2 versions(page.data());
        Run(device, versions, [&](ReadEnclosureSubcomponentVersions2& v) {
          (void)v.ParseVersions(configuration.data());
          // Each position is asked for even if ParseVersions found nothing, since its result is
          // dropped.
          for (std::size_t p = 0; p < ReadEnclosureSubcomponentVersions2::kPositions; ++p) (void)v.GetVersion(p);
        });
        break;
      }
      case 11: {
        // This older form of the page is parsed without a configuration page.
        std::vector<std::uint8_t> page(ReadEnclosureSubcomponentVersions::kLength);
        ReadEnclosureSubcomponentVersions versions(page.data());
        Run(device, versions, [](ReadEnclosureSubcomponentVersions& v) {
          (void)v.ParseVersions();
          for (std::size_t t = 0; t < ReadEnclosureSubcomponentVersions::kComponentTypes; ++t) (void)v.GetVersion(t);
        });
        std::vector<std::uint8_t> asic(ReadExpanderAsicRevision::kLength);
        ReadExpanderAsicRevision revision(asic.data());
        revision.Send(device);
        break;
      }
      case 12: {
        ReadSOB sob;
        Run(device, sob, [](ReadSOB& s) { (void)s.GetBuffer().size(); });
        break;
      }
      default: {
        std::uint8_t result[16] = {};
        ReadAutoRevNumber number(result);
        number.Send(device);
        std::uint8_t serial[ReadChassisSerialNumber::kLength] = {};
        ReadChassisSerialNumber chassis(serial);
        chassis.Send(device);
        std::vector<std::uint8_t> configuration(ReadSwitchConfiguration::kLength);
        ReadSwitchConfiguration switches(configuration.data());
        switches.Send(device);
        break;
      }
    }
  }
  return 0;
}
