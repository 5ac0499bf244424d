// A simulated drive or enclosure processor at the end of a SAS path: it
// answers the CDBs that reach it through a host bus adapter's SSP
// pass-through or an aacraid raw SRB. Direct-access drives answer INQUIRY
// with its VPD pages, READ CAPACITY, block reads and writes on a small
// in-memory block store, mode and log pages; SATA drives also answer ATA
// PASS-THROUGH(16) with descriptor-format sense carrying the returned
// registers; enclosure processors answer the SES diagnostic pages and
// their vendor version buffer. Anything else is CHECK CONDITION.
//
// Described in the topology as
//   {"type": "sas" | "sata" | "ses" | "tape", "sasAddress": "hex",
//    "vendor", "product", "revision", "serialNumber", "sizeBlocks",
//    "blockSize", "enclosure": {...}, "rotationRate", "answerCount",
//    "logs": {...}, "sanitize": {...}, "modePages": ["1C0A..."]}
// rotationRate (1 for a solid-state drive, else revolutions per minute)
// is reported in the block device characteristics page 0xB1, which the
// supported-page list then names, and in the rigid disk geometry mode
// page; a SATA drive also lists the ATA information page 0x89. A device
// with answerCount answers that many commands and then every command at
// once with CHECK CONDITION, NOT READY, LOGICAL UNIT NOT RESPONDING: a
// dead device, never a timeout (0: dead from the start). MODE SENSE of
// every page answers the caching and control pages, then the "modePages"
// (whole pages in hexadecimal, repeats kept), after one 8-byte block
// descriptor unless DBD is set.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/drive_flash.h"
#include "sim/drive_logs.h"
#include "sim/drive_sanitize.h"
#include "sim/enclosure_pages.h"
#include "sim/scsi_exchange.h"

namespace Sim {

// The "modePages" of a description: each a whole page in hexadecimal (its
// code byte, its length byte and that many bytes); false with the reason
// for any other text.
bool ReadModePages(const nlohmann::json& description, std::vector<std::vector<std::uint8_t>>& pages,
                   std::string& error);

// A description of a direct-access drive as values rather than JSON, for
// the drives the simulator makes itself in numbers (a controller's
// physical drives): each field stands for the description key of its name,
// an empty one for an absent key; extras holds the drive's "logs",
// "sanitize" and "modePages" keys as a description would.
struct DriveIdentity {
  bool sata = false;  // "type": "sata", else "sas"
  std::array<std::uint8_t, 8> sasAddress{};
  std::optional<std::string> vendor, product, revision, serialNumber;
  std::uint64_t sizeBlocks = 0;
  std::uint32_t blockSize = 0;
  nlohmann::json extras = nlohmann::json::object();

  bool operator==(const DriveIdentity& other) const = default;
  // The description the identity stands for.
  nlohmann::json Description() const;
};

class SimulatedDrive {
 public:
  enum class Type { kSas, kSata, kEnclosure, kTape };

  // A description that is not as above leaves error set (the first
  // fault); the drive then answers with its defaults for the rest.
  SimulatedDrive(const nlohmann::json& description, std::string& error);
  // The drive identity.Description() describes, made without the JSON.
  explicit SimulatedDrive(const DriveIdentity& identity);

  Type GetType() const { return m_type; }
  // The firmware revision it reports (an enclosure processor's changes
  // with a firmware download it takes).
  const std::string& Revision() const { return m_revision; }
  const std::array<std::uint8_t, 8>& SasAddress() const { return m_sasAddress; }

  // The bytes of an area whose content is made only when a command first
  // reads or writes it (see DeferBlocks).
  typedef std::function<std::vector<std::uint8_t>()> DeferredContent;

  // content, when given, fills the deferred area if this command is the
  // first to touch it.
  void Execute(ScsiExchange& exchange, const DeferredContent& content = nullptr);
  // Stores bytes in the blocks from lba on, as if written there (the last
  // block zero-padded); blocks of zeros take no memory.
  void StoreBlocks(std::uint64_t lba, const std::vector<std::uint8_t>& bytes);
  // The count blocks from lba on hold what the content of the first
  // Execute that reads or writes any of them makes, stored there (as
  // StoreBlocks does) before that command runs; a drive whose content is
  // never asked for never builds it. One area per drive; a later call
  // replaces it.
  void DeferBlocks(std::uint64_t lba, std::uint64_t count) {
    m_deferredLba = lba;
    m_deferredCount = count;
  }
  // The sanitize state when a command changed it since the last call
  // (sim/drive_sanitize.h), to be saved in the drive's description.
  const DriveSanitize* TakeSanitizeChange() {
    if (!m_sanitize.changed) return nullptr;
    m_sanitize.changed = false;
    return &m_sanitize;
  }

 private:
  void ExecuteCommand(ScsiExchange& exchange);
  void Inquiry(ScsiExchange& exchange);
  void ReadCapacity(ScsiExchange& exchange, bool sixteen);
  void ReadWrite(ScsiExchange& exchange, std::uint64_t lba, std::uint32_t blocks, bool write);
  void ModeSense(ScsiExchange& exchange);
  void RigidDiskGeometry(ScsiExchange& exchange);
  void LogSense(ScsiExchange& exchange);
  void ReceiveDiagnostic(ScsiExchange& exchange);
  void ReadBuffer(ScsiExchange& exchange);
  void AtaPassThrough(ScsiExchange& exchange);
  // A firmware download command (or the Extended INQUIRY Data page) of an
  // enclosure processor that takes firmware.
  void WriteBuffer(ScsiExchange& exchange);

  Type m_type = Type::kSas;
  std::array<std::uint8_t, 8> m_sasAddress{};
  std::string m_vendor = "CORVEX";
  std::string m_product = "CX-SAS-600";
  std::string m_revision = "C100";
  std::string m_serialNumber = "SIMDRIVE";
  std::uint64_t m_blocks = 2048;
  std::uint32_t m_blockSize = 512;
  std::uint16_t m_rotationRate = 0;  // 0: not reported
  std::vector<std::vector<std::uint8_t>> m_modePages;  // after the drive's own
  std::int64_t m_answersLeft = -1;   // -1: answers for ever
  EnclosureModel m_enclosure;
  // An enclosure processor's "flash" object: the images it takes through
  // WRITE BUFFER (sim/drive_flash.h, ExecuteSepFlash), the one that took
  // making its revision current for the run; null: it takes none.
  nlohmann::json m_flash;
  DriveDownload m_download;
  DriveLogs m_logs;  // sim/drive_logs.h
  DriveSanitize m_sanitize;  // sim/drive_sanitize.h
  std::map<std::uint64_t, std::vector<std::uint8_t>> m_written;  // blocks written so far
  std::uint64_t m_deferredLba = 0;
  std::uint64_t m_deferredCount = 0;  // 0: no area waits for its content
  const DeferredContent* m_content = nullptr;  // during Execute only
};

// Reads a SAS address written as up to 16 hex digits, first byte first.
std::array<std::uint8_t, 8> ParseSasAddress(const std::string& text);
// The SAS address text (16 hex digits) at key into out; false with a
// reason when it is of another form.
bool ReadSasAddress(const nlohmann::json& object, const char* key, std::array<std::uint8_t, 8>& out,
                    std::string& error);

}  // namespace Sim
