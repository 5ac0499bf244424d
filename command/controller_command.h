// The controller command family: ControllerCommand<Trait> gives every
// controller opcode its own class, LogicalDriveCommand<Trait> every opcode
// addressed to a logical drive. The trait (command/controller_traits.h)
// fixes the opcode, the buffer structure, the default transfer size, the
// size probe and the byte-order converter; the variants below fix the
// direction and run the converter.
//
// A data-in command reads as many bytes as the device has learned for its
// opcode. On first use the device learns the trait's default; for traits
// whose controller reports its structure's real length, the first command
// also reads that length from its answer and teaches it to the device. A
// reported length beyond what the controller CDB can carry, or a
// logical-drive record shorter than its fixed part, is not believed, so a device can never make a command allocate without bound,
// and each probe costs at most one extra transfer.
#pragma once

#include <cstdint>
#include <cstring>

#include "command/bmic_command.h"
#include "command/structure_byte_order.h"
#include "common/copy_ptr.h"

// How a trait's structure reports its own length.
enum class SizeProbe {
  kNone,
  // Logical-drive records: on controllers with more than 32 logical or 128
  // physical drives the first command reads the length, then sends again.
  kLargeControllers,
  // As kLargeControllers, but the length is learned from the first
  // command alone: every later command sends once at that length, whatever
  // its answer reports.
  kLargeControllersOnce,
  // Always read the length on first use, then send again.
  kAlways,
  // Always read the length on first use; send again only when it exceeds
  // the buffer. Used for the controller structures that report their
  // length: read at their default size alone, those whose extended maps lie
  // past it would come back cut short and drives would go missing.
  kGrowOnly,
};

// The largest transfer the controller CDB's 16-bit length field can carry.
inline constexpr std::uint32_t kMaxControllerTransfer = 0xFFFF;

namespace ControllerCommandDetail {

inline bool IsLargeController(BMICDevice& device) {
  return device.GetMaxLogicalDrivesSupported() > 32 || device.GetMaxPhysicalDrivesSupported() > 128;
}

template <typename S>
void Attach(Interface::SysMod::Command::BMICRequest& request, Common::copy_ptr<S>& buffer) {
  request.buffer = buffer.get();
  request.length = buffer.size();
}

// The length the answer reports at the trait's offset, when believable.
// A length past 0xFFFF is not taken: the CDB carries only the low 16 bits
// of the transfer length, so the controller would fill less of the buffer
// than was sized for it. An answer of 0x10000 puts 0 in the CDB: nothing
// comes back, and the zeroed buffer is dumped as the controller's
// structure. The structure's own size then stays recorded, as for an
// answer of 0.
template <typename Trait, typename S>
std::uint32_t ReportedSize(const Common::copy_ptr<S>& buffer) {
  if (buffer.get() == nullptr || buffer.size() < Trait::kProbeOffset + 4) return 0;
  std::uint32_t value = 0;
  std::memcpy(&value, buffer.bytes() + Trait::kProbeOffset, sizeof value);
  ByteOrder::Word32(&value, sizeof value, 0);
  // A logical-drive record never shrinks below its fixed part: a shorter
  // length is no more believed than one past the CDB's reach.
  if ((Trait::kProbe == SizeProbe::kLargeControllers || Trait::kProbe == SizeProbe::kLargeControllersOnce) &&
      value < Trait::kDefaultSize)
    return 0;
  return value <= kMaxControllerTransfer ? value : 0;
}

template <typename S>
void EnsureSize(Common::copy_ptr<S>& buffer, std::uint32_t size) {
  if (buffer.size() < size) buffer.ResetToByteArray(size);
}

// The data-in transfer of a controller or logical-drive command: learns the
// opcode's size, grows the buffer to it and sends.
template <typename Trait, typename S>
bool SendDataIn(BmicCommand& command, BMICDevice& device, Common::copy_ptr<S>& buffer, bool logicalDriveForm) {
  auto& request = *command.GetRequest();
  const unsigned char opcode = Trait::kOpcode;
  std::uint32_t size = device.GetTransferSize(opcode);
  if (size == 0) {
    size = Trait::kDefaultSize;
    device.SetTransferSize(opcode, size);
    bool probe = Trait::kProbe == SizeProbe::kAlways || Trait::kProbe == SizeProbe::kGrowOnly;
    if (Trait::kProbe == SizeProbe::kLargeControllers || Trait::kProbe == SizeProbe::kLargeControllersOnce)
      probe = logicalDriveForm && IsLargeController(device);
    if (probe) {
      EnsureSize(buffer, size);
      Attach(request, buffer);
      const bool sent = device.Send(command);
      const std::uint32_t reported = sent ? ReportedSize<Trait>(buffer) : 0;
      if (reported != 0) {
        size = reported;
        device.SetTransferSize(opcode, size);
      }
      if (Trait::kProbe == SizeProbe::kGrowOnly && size <= buffer.size()) return sent;
    }
  }
  EnsureSize(buffer, size);
  Attach(request, buffer);
  const bool sent = device.Send(command);
  // A logical-drive record's length differs between drives: an unused
  // slot reports only the fixed part, a configured drive of a controller
  // past 128 drives its extended maps as well. A record longer than the
  // learned size is sent for again whole, and its length is kept: learned
  // once only, a first sense of an unused slot (the free number a creation
  // reads first) would cut every configured drive's record at 1,024 bytes
  // from then on, its extended drive maps with it.
  if (sent && Trait::kProbe == SizeProbe::kLargeControllers && logicalDriveForm && IsLargeController(device)) {
    const std::uint32_t reported = ReportedSize<Trait>(buffer);
    if (reported > size) {
      device.SetTransferSize(opcode, reported);
      EnsureSize(buffer, reported);
      Attach(request, buffer);
      return device.Send(command);
    }
  }
  return sent;
}

}  // namespace ControllerCommandDetail

// What a controller command and a logical-drive command share beneath
// their addressing: the trait's buffer, the direction and block count, the
// filling of the request and the byte-order conversion.
template <typename Trait>
class TraitBufferCommand : public BmicCommand {
 public:
  using Structure = typename Trait::Structure;

  ~TraitBufferCommand() override = default;

  std::uint32_t GetBlockCount() const { return m_blockCount; }
  void SetBlockCount(std::uint32_t value) { m_blockCount = value; }
  std::uint32_t GetDirection() const { return m_direction; }

  Common::copy_ptr<Structure>& GetBuffer() { return m_buffer; }
  const Common::copy_ptr<Structure>& GetBuffer() const { return m_buffer; }
  // Deep copy of another buffer (a sensed structure sent back, for one).
  void SetBuffer(const Common::copy_ptr<Structure>& buffer) { m_buffer = buffer; }
  Structure* GetData() const { return m_buffer.get(); }
  unsigned char* GetBytes() const { return m_buffer.bytes(); }
  std::uint32_t GetBufferSize() const { return m_buffer.size(); }

 protected:
  TraitBufferCommand(std::uint32_t direction, std::uint32_t blockCount)
      : m_direction(direction), m_blockCount(blockCount) {}

  // Fills the request with the trait's opcode and the given addressing,
  // then sends: data-in through the size learning, otherwise at once.
  bool SendRequest(BMICDevice& device, std::uint32_t commandValue, std::uint16_t driveNumber,
                   bool logicalDriveForm) {
    namespace Cmd = Interface::SysMod::Command;
    m_request.opcode = Trait::kOpcode;
    m_request.buffer = nullptr;
    m_request.length = 0;
    m_request.commandValue = commandValue;
    m_request.driveNumber = driveNumber;
    m_request.direction = m_direction;
    m_request.blockCount = m_blockCount;
    if (m_direction == Cmd::kDirectionIn) {
      return ControllerCommandDetail::SendDataIn<Trait>(*this, device, m_buffer, logicalDriveForm);
    }
    if (m_direction != Cmd::kDirectionNone) ControllerCommandDetail::Attach(m_request, m_buffer);
    return device.Send(*this);
  }

  void ConvertBuffer(std::uint32_t direction) { Trait::Convert(m_buffer.get(), m_buffer.size(), direction); }

 private:
  Common::copy_ptr<Structure> m_buffer;
  std::uint32_t m_direction;
  std::uint32_t m_blockCount;
};

template <typename Trait>
class ControllerCommand : public TraitBufferCommand<Trait> {
 public:
  ~ControllerCommand() override = default;

  std::uint32_t GetCommandValue() const { return m_commandValue; }
  void SetCommandValue(std::uint32_t value) { m_commandValue = value; }
  std::uint8_t GetDriveNumber() const { return m_driveNumber; }
  void SetDriveNumber(std::uint8_t value) { m_driveNumber = value; }

 protected:
  ControllerCommand(std::uint32_t direction, std::uint32_t commandValue, std::uint32_t blockCount)
      : TraitBufferCommand<Trait>(direction, blockCount), m_commandValue(commandValue) {}

  // The drive number rides in the high byte of the request's drive index;
  // the low byte keeps what SetDriveIndexLow put there.
  bool Send(BMICDevice& device) override {
    const auto driveIndex =
        static_cast<std::uint16_t>((this->m_request.driveNumber & 0x00FF) | (std::uint16_t{m_driveNumber} << 8));
    return this->SendRequest(device, m_commandValue, driveIndex, false);
  }

  // The low byte of the request's drive index (CDB byte 1), which the SSD
  // cache commands use for their form marker.
  void SetDriveIndexLow(std::uint8_t value) {
    this->m_request.driveNumber = static_cast<std::uint16_t>((this->m_request.driveNumber & 0xFF00) | value);
  }

  // A physical drive's number: its low byte in the top byte of the block
  // field (CDB byte 2), its high byte in the drive-index high byte (CDB
  // byte 9); the block field's lower 24 bits keep what the command set.
  void AddressPhysicalDrive(std::uint16_t driveNumber) {
    SetCommandValue((m_commandValue & 0x00FFFFFF) | (std::uint32_t{static_cast<std::uint8_t>(driveNumber)} << 24));
    SetDriveNumber(static_cast<std::uint8_t>(driveNumber >> 8));
  }

 private:
  std::uint32_t m_commandValue;
  std::uint8_t m_driveNumber = 0;
};

template <typename Trait>
class LogicalDriveCommand : public TraitBufferCommand<Trait> {
 public:
  ~LogicalDriveCommand() override = default;

  std::uint16_t GetLogicalDrive() const { return m_logicalDrive; }
  void SetLogicalDrive(std::uint16_t value) { m_logicalDrive = value; }

 protected:
  LogicalDriveCommand(std::uint32_t direction, std::uint16_t logicalDrive, std::uint32_t blockCount)
      : TraitBufferCommand<Trait>(direction, blockCount), m_logicalDrive(logicalDrive) {}

  bool Send(BMICDevice& device) override { return this->SendRequest(device, 0, m_logicalDrive, true); }

 private:
  std::uint16_t m_logicalDrive;
};

// Data in; the answer is turned into host order after the last send.
template <typename Trait>
class SenseControllerCommand : public ControllerCommand<Trait> {
 public:
  explicit SenseControllerCommand(std::uint32_t commandValue = 0, std::uint32_t blockCount = 0)
      : ControllerCommand<Trait>(Interface::SysMod::Command::kDirectionIn, commandValue, blockCount) {}

 protected:
  void ProcessResponse() override { this->ConvertBuffer(kFromController); }
};

// Data out; the buffer is turned into controller order before the first
// send.
template <typename Trait>
class SetControllerCommand : public ControllerCommand<Trait> {
 public:
  explicit SetControllerCommand(std::uint32_t commandValue = 0, std::uint32_t blockCount = 0)
      : ControllerCommand<Trait>(Interface::SysMod::Command::kDirectionOut, commandValue, blockCount) {}

 protected:
  void PrepareRequest() override { this->ConvertBuffer(kToController); }
};

template <typename Trait>
class NoTransferControllerCommand : public ControllerCommand<Trait> {
 public:
  explicit NoTransferControllerCommand(std::uint32_t commandValue = 0, std::uint32_t blockCount = 0)
      : ControllerCommand<Trait>(Interface::SysMod::Command::kDirectionNone, commandValue, blockCount) {}
};

// Commands addressed to one physical drive (see AddressPhysicalDrive); the
// flag only tells the command classes apart.
template <typename Trait, bool wideDriveNumber>
class SensePhysicalDriveCommand : public SenseControllerCommand<Trait> {
 public:
  explicit SensePhysicalDriveCommand(std::uint16_t driveNumber = 0, std::uint32_t commandValue = 0,
                                     std::uint32_t blockCount = 0)
      : SenseControllerCommand<Trait>(commandValue, blockCount) {
    SetPhysicalDrive(driveNumber);
  }
  void SetPhysicalDrive(std::uint16_t driveNumber) { this->AddressPhysicalDrive(driveNumber); }
};

template <typename Trait, bool wideDriveNumber>
class SetPhysicalDriveCommand : public SetControllerCommand<Trait> {
 public:
  explicit SetPhysicalDriveCommand(std::uint16_t driveNumber = 0, std::uint32_t commandValue = 0,
                                   std::uint32_t blockCount = 0)
      : SetControllerCommand<Trait>(commandValue, blockCount) {
    SetPhysicalDrive(driveNumber);
  }
  void SetPhysicalDrive(std::uint16_t driveNumber) { this->AddressPhysicalDrive(driveNumber); }
};

template <typename Trait>
class SenseLogicalDriveCommand : public LogicalDriveCommand<Trait> {
 public:
  explicit SenseLogicalDriveCommand(std::uint16_t logicalDrive = 0, std::uint32_t blockCount = 0)
      : LogicalDriveCommand<Trait>(Interface::SysMod::Command::kDirectionIn, logicalDrive, blockCount) {}

 protected:
  void ProcessResponse() override { this->ConvertBuffer(kFromController); }
};

template <typename Trait>
class SetLogicalDriveCommand : public LogicalDriveCommand<Trait> {
 public:
  explicit SetLogicalDriveCommand(std::uint16_t logicalDrive = 0, std::uint32_t blockCount = 0)
      : LogicalDriveCommand<Trait>(Interface::SysMod::Command::kDirectionOut, logicalDrive, blockCount) {}

 protected:
  void PrepareRequest() override { this->ConvertBuffer(kToController); }
};

template <typename Trait>
class NoTransferLogicalDriveCommand : public LogicalDriveCommand<Trait> {
 public:
  explicit NoTransferLogicalDriveCommand(std::uint16_t logicalDrive = 0, std::uint32_t blockCount = 0)
      : LogicalDriveCommand<Trait>(Interface::SysMod::Command::kDirectionNone, logicalDrive, blockCount) {}
};
