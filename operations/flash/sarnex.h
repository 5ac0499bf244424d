// Sarnex: builds a deferred drive-update package, the self-describing
// block of bytes that a Corvex controller keeps for one drive and works
// through at its next restart: a header with four CRC-32s, a status
// record, a request record naming the drive and the package's creator,
// the instruction records (SCSI commands for the drive, actions of the
// controller such as a wait or a bus device reset) and the image the
// WRITE BUFFER instructions deliver. All integers are little-endian but
// the CDB bytes.
//
//   Sarnex package;
//   package.Build(drive, image, size, 7, false, 32768);
//   Send(package.GetPackageData(), package.GetPackageSize());
//
// Layout: header (48 bytes at 0), status record (44 at 48), request record
// (112 at 92), n instruction records of 40 bytes at 204, then the image:
// 204 + 40 n + image bytes in all. Every text is cut to its field.
//
// The builder trusts its arguments; the deferred-update operation refuses
// a transfer size of 0 and packages of more than 255 chunks before it
// builds (an image of such a package fits the 24-bit CDB fields). DumpPackage dumps a package, or the 156-byte deferred-update
// status (status and request records) that a controller reports, and
// reads nothing outside the bytes it is given.

#ifndef QMVLK_OPERATIONS_FLASH_SARNEX_H_
#define QMVLK_OPERATIONS_FLASH_SARNEX_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace Operations {

class Sarnex {
 public:
  static constexpr std::uint32_t kMagic = 0x436C4272;
  static constexpr std::uint32_t kHeaderSize = 48;
  static constexpr std::uint32_t kStatusOffset = 48;
  static constexpr std::uint32_t kStatusSize = 44;
  static constexpr std::uint32_t kRequestOffset = 92;
  static constexpr std::uint32_t kFixedRequestSize = 112;
  static constexpr std::uint32_t kRecordSize = 40;
  static constexpr std::uint32_t kFixedSize = kRequestOffset + kFixedRequestSize;  // 204
  static constexpr std::uint32_t kStatusStructureSize = kStatusSize + kFixedRequestSize;  // 156
  typedef std::array<std::uint8_t, kRecordSize> Record;

  // One step of the package.
  class InstructionInterface {
   public:
    virtual ~InstructionInterface() = default;
    // The 40-byte record; false when the instruction is empty.
    virtual bool Encode(Record& record) const = 0;
    virtual std::uint32_t GetEncodedSize() const = 0;  // 40, or 0 when empty
    virtual void Reset();

    void SetData(std::uint32_t offset, std::uint32_t length) {
      m_dataOffset = offset;
      m_dataLength = length;
    }

   protected:
    explicit InstructionInterface(std::uint8_t kind) : m_kind(kind) {}
    void EncodeCommon(Record& record) const;

    std::uint8_t m_kind;
    std::uint8_t m_scsiParameter = 0;
    std::uint16_t m_options = 0;
    std::uint32_t m_dataOffset = 0;
    std::uint32_t m_dataLength = 0;
    std::uint16_t m_firstStep = 0;
    std::uint16_t m_secondStep = 0;
  };

  // A SCSI command for the drive (kind 0x53).
  class ScsiInstruction : public InstructionInterface {
   public:
    bool Encode(Record& record) const override;
    std::uint32_t GetEncodedSize() const override { return m_cdbLength == 0 ? 0 : kRecordSize; }
    void Reset() override;
    // At most 16 bytes; the rest of the CDB is zero.
    void SetCdb(const std::uint8_t* bytes, std::uint8_t length);
    void SetDataFlags(std::uint32_t flags) { m_dataFlags = flags; }

   protected:
    ScsiInstruction() : InstructionInterface(0x53) {}
    void ClearScsiFields();

    std::array<std::uint8_t, 16> m_cdb{};
    std::uint8_t m_cdbLength = 0;
    std::array<std::uint8_t, 3> m_reserved{};
    std::uint32_t m_dataFlags = 0;
  };

  // An action of the controller itself (kind 0x43): a code and up to 15
  // parameter bytes.
  class CtrlInstruction : public InstructionInterface {
   public:
    bool Encode(Record& record) const override;
    std::uint32_t GetEncodedSize() const override { return m_code == 0 ? 0 : kRecordSize; }
    void Reset() override;
    // A new code drops the parameters of another one.
    void SetControlCode(std::uint8_t code);
    void AddParameter(std::uint8_t byte);

   protected:
    CtrlInstruction() : InstructionInterface(0x43) {}
    void ClearControlFields();
    void ClearParameters();

    std::uint8_t m_actionLength = 0;
    std::uint8_t m_code = 0;
    std::array<std::uint8_t, 15> m_parameters{};
    std::uint8_t m_parameterCount = 0;
  };

  class RequestSenseInstruction : public ScsiInstruction {
   public:
    RequestSenseInstruction(std::uint8_t allocationLength, bool descriptor);
  };
  class TestUnitReadyInstruction : public ScsiInstruction {
   public:
    TestUnitReadyInstruction();
  };
  class StartStopUnitInstruction : public ScsiInstruction {
   public:
    StartStopUnitInstruction();
  };
  // length := min(length, remaining); then remaining -= length and
  // offset += length.
  class WriteBufferInstruction : public ScsiInstruction {
   public:
    WriteBufferInstruction(std::uint32_t mode, std::uint32_t& length, std::uint32_t& offset,
                           std::uint32_t& remaining);
  };
  class CtrlSleepInstruction : public CtrlInstruction {
   public:
    explicit CtrlSleepInstruction(std::uint16_t wait);
  };
  class CtrlBusDeviceResetInstruction : public CtrlInstruction {
   public:
    CtrlBusDeviceResetInstruction();
  };

  Sarnex() = default;
  virtual ~Sarnex() = default;
  Sarnex(const Sarnex&) = delete;
  Sarnex& operator=(const Sarnex&) = delete;

  // Builds the package for device from the size bytes of image (read only
  // here), its WRITE BUFFER steps in mode (low 8 bits) and chunks of
  // transferSize; option marks the activation for the controller.
  void Build(const Common::shared_ptr<Core::Device>& device, const std::uint8_t* image, std::uint32_t imageSize,
             std::uint32_t mode, bool option, std::uint32_t transferSize);

  // The records AddInstructions makes for an image cut into pieces in
  // mode: one for the request sense, one per piece, one for the
  // activation of modes 13 and 14.
  static std::uint64_t RecordCount(std::uint64_t pieces, std::uint8_t mode);

  const std::uint8_t* GetPackageData() const { return m_package.data(); }
  std::uint32_t GetPackageSize() const { return static_cast<std::uint32_t>(m_package.size()); }

  std::string Dump() const { return DumpPackage(m_package.data(), m_package.size()); }
  static std::string DumpPackage(const std::uint8_t* bytes, std::size_t length);
  static std::string HexDump(const std::uint8_t* bytes, std::size_t length);

  void AddInstruction(std::unique_ptr<InstructionInterface> instruction);
  // The text of the package's device's attribute; empty when it has none.
  std::string GetDeviceAttribute(const std::string& name) const;

 protected:
  virtual void BuildHeader();
  virtual void BuildStatus();
  virtual void BuildRequest(bool option);
  virtual void AddInstructions(const std::uint8_t* image, std::uint32_t imageSize, std::uint32_t mode, bool option,
                               std::uint32_t transferSize);
  virtual std::string GetDriveModel() const { return std::string(); }
  virtual std::string GetFirmwareRevision() const { return std::string(); }
  virtual std::string GetSerialNumber() const { return std::string(); }
  virtual std::string GetInterfaceCode() const { return std::string(); }
  virtual std::string GetImageFirmwareRevision() const { return GetFirmwareRevision(); }
  virtual std::string GetCreator() const;

  const Common::shared_ptr<Core::Device>& Device() const { return m_device; }

 private:
  void Reset();
  void Put32(std::uint32_t offset, std::uint32_t value);
  std::uint32_t Get32(std::uint32_t offset) const;
  // text cut to width, after the field was filled with fill.
  void PutText(std::uint32_t offset, std::uint32_t width, const std::string& text, std::uint8_t fill);
  void SetRevisionFlags(bool option);
  void ComputeChecksums();

  Common::shared_ptr<Core::Device> m_device;
  std::vector<std::unique_ptr<InstructionInterface>> m_instructions;
  std::vector<std::uint8_t> m_package;
  std::uint32_t m_runningDataOffset = 0;
  std::uint32_t m_dataStartOffset = 0;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_SARNEX_H_
