#include "operations/flash/sarnex.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "core/module.h"
#include "operations/flash/decimal_number.h"

namespace Operations {

namespace {

constexpr std::uint8_t kScsiParameter = 60;
constexpr std::uint16_t kRecoverOption = 1;
constexpr std::uint32_t kWriteBufferDataFlags = 0x04;
constexpr std::uint32_t kOptionActivationFlags = 0x64;
constexpr std::uint16_t kFirstStep = 120;
constexpr std::uint16_t kSecondStep = 500;
constexpr std::uint8_t kWaitCode = 1;
constexpr std::uint8_t kBusDeviceResetCode = 2;
constexpr std::uint32_t kSameRevision = 4;
constexpr std::uint32_t kOlderImage = 2;
constexpr std::uint32_t kOptionFlag = 16;

void Put16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void Put24Big(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 16);
  at[1] = static_cast<std::uint8_t>(value >> 8);
  at[2] = static_cast<std::uint8_t>(value);
}

std::uint32_t Crc(const std::uint8_t* bytes, std::uint32_t length) {
  return static_cast<std::uint32_t>(crc32(0L, length == 0 ? nullptr : bytes, length));
}

// Whether current is the later revision: as numbers when both read as
// positive numbers, else as texts over the shorter length (a text that
// begins the other being the smaller).
bool IsLaterRevision(const std::string& current, const std::string& image) {
  const float c = DecimalNumber(current);
  const float i = DecimalNumber(image);
  if (c > 0 && i > 0) return c > i;
  const std::size_t shorter = std::min(current.size(), image.size());
  const int order = std::memcmp(current.data(), image.data(), shorter);
  return order > 0 || (order == 0 && current.size() > image.size());
}

}  // namespace

// ---- Instructions ----------------------------------------------------------

void Sarnex::InstructionInterface::Reset() {
  m_scsiParameter = 0;
  m_options = 0;
  m_dataOffset = 0;
  m_dataLength = 0;
  m_firstStep = 0;
  m_secondStep = 0;
}

void Sarnex::InstructionInterface::EncodeCommon(Record& record) const {
  record.fill(0);
  record[0] = m_kind;
  record[1] = m_scsiParameter;
  Put16(&record[2], m_options);
  Operations::Put32(&record[8], m_dataOffset);
  Operations::Put32(&record[12], m_dataLength);
  Put16(&record[16], m_firstStep);
  Put16(&record[18], m_secondStep);
}

bool Sarnex::ScsiInstruction::Encode(Record& record) const {
  if (m_cdbLength == 0) return false;
  EncodeCommon(record);
  Operations::Put32(&record[4], m_dataFlags);
  std::copy(m_reserved.begin(), m_reserved.end(), record.begin() + 20);
  record[23] = m_cdbLength;
  std::copy(m_cdb.begin(), m_cdb.end(), record.begin() + 24);
  return true;
}

void Sarnex::ScsiInstruction::Reset() {
  InstructionInterface::Reset();
  ClearScsiFields();
}

void Sarnex::ScsiInstruction::ClearScsiFields() {
  m_cdb.fill(0);
  m_cdbLength = 0;
  m_reserved.fill(0);
  m_dataFlags = 0;
}

void Sarnex::ScsiInstruction::SetCdb(const std::uint8_t* bytes, std::uint8_t length) {
  m_cdbLength = std::min<std::uint8_t>(length, static_cast<std::uint8_t>(m_cdb.size()));
  m_cdb.fill(0);
  std::copy(bytes, bytes + m_cdbLength, m_cdb.begin());
}

bool Sarnex::CtrlInstruction::Encode(Record& record) const {
  if (m_code == 0) return false;
  EncodeCommon(record);
  record[1] = 0;
  record[2] = record[3] = 0;
  record[23] = m_actionLength;
  record[24] = m_code;
  std::copy(m_parameters.begin(), m_parameters.end(), record.begin() + 25);
  return true;
}

void Sarnex::CtrlInstruction::Reset() {
  InstructionInterface::Reset();
  ClearControlFields();
}

void Sarnex::CtrlInstruction::ClearControlFields() {
  m_actionLength = 0;
  m_code = 0;
  m_parameters.fill(0);
  m_parameterCount = 0;
}

void Sarnex::CtrlInstruction::ClearParameters() {
  m_actionLength = static_cast<std::uint8_t>(m_actionLength - m_parameterCount);
  m_parameters.fill(0);
  m_parameterCount = 0;
}

void Sarnex::CtrlInstruction::SetControlCode(std::uint8_t code) {
  if (m_code == code) return;
  if (m_code == 0) {
    ++m_actionLength;
  } else {
    ClearParameters();
  }
  m_code = code;
}

void Sarnex::CtrlInstruction::AddParameter(std::uint8_t byte) {
  // A sixteenth byte is not kept: written on, it would lie past the 15-byte
  // field, and its record byte 40 past the 40-byte record.
  if (m_parameterCount >= m_parameters.size()) return;
  m_parameters[m_parameterCount++] = byte;
  ++m_actionLength;
}

Sarnex::RequestSenseInstruction::RequestSenseInstruction(std::uint8_t allocationLength, bool descriptor) {
  const std::uint8_t cdb[6] = {0x03, static_cast<std::uint8_t>(descriptor ? 1 : 0), 0, 0, allocationLength, 0};
  SetCdb(cdb, sizeof cdb);
  SetData(0, allocationLength);
  m_options = kRecoverOption;
  m_scsiParameter = kScsiParameter;
}

Sarnex::TestUnitReadyInstruction::TestUnitReadyInstruction() {
  const std::uint8_t cdb[6] = {};
  SetCdb(cdb, sizeof cdb);
  m_options = kRecoverOption;
  m_scsiParameter = kScsiParameter;
  m_firstStep = kFirstStep;
  m_secondStep = kSecondStep;
}

Sarnex::StartStopUnitInstruction::StartStopUnitInstruction() {
  const std::uint8_t cdb[6] = {0x1B, 0, 0, 0, 0x01, 0};
  SetCdb(cdb, sizeof cdb);
  m_options = kRecoverOption;
  m_scsiParameter = kScsiParameter;
  m_firstStep = kFirstStep;
  m_secondStep = kSecondStep;
}

Sarnex::WriteBufferInstruction::WriteBufferInstruction(std::uint32_t mode, std::uint32_t& length,
                                                       std::uint32_t& offset, std::uint32_t& remaining) {
  length = std::min(length, remaining);
  std::uint8_t cdb[10] = {0x3B, static_cast<std::uint8_t>(mode)};
  Put24Big(cdb + 3, offset);
  Put24Big(cdb + 6, length);
  SetCdb(cdb, sizeof cdb);
  m_dataFlags = kWriteBufferDataFlags;
  m_scsiParameter = kScsiParameter;
  remaining -= length;
  offset += length;
}

Sarnex::CtrlSleepInstruction::CtrlSleepInstruction(std::uint16_t wait) {
  SetControlCode(kWaitCode);
  AddParameter(static_cast<std::uint8_t>(wait));
  AddParameter(static_cast<std::uint8_t>(wait >> 8));
}

Sarnex::CtrlBusDeviceResetInstruction::CtrlBusDeviceResetInstruction() { SetControlCode(kBusDeviceResetCode); }

// ---- Package ---------------------------------------------------------------

void Sarnex::Reset() {
  m_package.clear();
  m_instructions.clear();
  m_runningDataOffset = 0;
  m_dataStartOffset = 0;
}

void Sarnex::Put32(std::uint32_t offset, std::uint32_t value) { Operations::Put32(m_package.data() + offset, value); }

std::uint32_t Sarnex::Get32(std::uint32_t offset) const {
  const std::uint8_t* at = m_package.data() + offset;
  return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

void Sarnex::PutText(std::uint32_t offset, std::uint32_t width, const std::string& text, std::uint8_t fill) {
  std::fill(m_package.begin() + offset, m_package.begin() + offset + width, fill);
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), width), m_package.begin() + offset);
}

void Sarnex::AddInstruction(std::unique_ptr<InstructionInterface> instruction) {
  if (instruction) m_instructions.push_back(std::move(instruction));
}

std::string Sarnex::GetDeviceAttribute(const std::string& name) const {
  if (!m_device || !m_device->HasAttribute(name)) return std::string();
  return m_device->GetValueFor(name);
}

std::string Sarnex::GetCreator() const {
  namespace N = Interface::NIMBMod;
  return "NIMBAPI " + std::to_string(N::GetVersionMajor() & 0xFF) + "." + std::to_string(N::GetVersionMinor() & 0xFF) +
         "." + std::to_string(N::GetVersionRevision() & 0xFF) + "." + std::to_string(N::GetVersionBuild() & 0xFF);
}

void Sarnex::Build(const Common::shared_ptr<Core::Device>& device, const std::uint8_t* image, std::uint32_t imageSize,
                   std::uint32_t mode, bool option, std::uint32_t transferSize) {
  Reset();
  m_package.assign(kFixedSize, 0);  // `Allocate` and `Initialize`
  if (m_device.get() != device.get()) m_device = device;
  BuildHeader();
  BuildStatus();  // with `SetTimestamp`
  BuildRequest(option);
  AddInstructions(image, imageSize, mode, option, transferSize);
  // Room for the records and the image, after the fixed part
  // (`GrowForInstructions`).
  m_package.resize(std::size_t{kFixedSize} + kRecordSize * m_instructions.size() + Get32(40), 0);
  Put32(kRequestOffset + 104, 0);
  // `CopyInstructionRecords`, then `CopyImage`.
  for (std::size_t i = 0; i < m_instructions.size(); ++i) {
    Record record{};
    if (m_instructions[i]->Encode(record))
      std::copy(record.begin(), record.end(), m_package.begin() + kFixedSize + kRecordSize * i);
    Put32(28, Get32(28) + kRecordSize);
    Put32(kRequestOffset + 104, Get32(kRequestOffset + 104) + 1);
  }
  if (imageSize != 0 && image != nullptr) {
    Put32(36, kRequestOffset + Get32(28));
    std::memcpy(m_package.data() + Get32(36) + m_dataStartOffset, image, imageSize);
  }
  ComputeChecksums();
}

void Sarnex::BuildHeader() {
  Put32(0, kMagic);
  Put32(4, kHeaderSize);
  Put32(12, kStatusOffset);
  Put32(16, kStatusSize);
  Put32(24, kRequestOffset);
  Put32(28, kFixedRequestSize);
}

void Sarnex::BuildStatus() {
  Put32(kStatusOffset, kStatusSize);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  Put32(kStatusOffset + 12, static_cast<std::uint32_t>(local.tm_year + 1900) << 16 |
                                static_cast<std::uint32_t>(local.tm_mon + 1) << 8 |
                                static_cast<std::uint32_t>(local.tm_mday));
  Put32(kStatusOffset + 16, static_cast<std::uint32_t>(local.tm_hour) << 16 |
                                static_cast<std::uint32_t>(local.tm_min) << 8 | static_cast<std::uint32_t>(local.tm_sec));
  Put32(kStatusOffset + 8, 1);
  // Unchanged, neither padded nor terminated.
  PutText(kStatusOffset + 28, 16, GetFirmwareRevision(), 0);
}

void Sarnex::SetRevisionFlags(bool option) {
  const std::string current = GetFirmwareRevision();
  const std::string image = GetImageFirmwareRevision();
  std::uint32_t flags = 0;
  if (current == image)
    flags |= kSameRevision;
  else if (IsLaterRevision(current, image))
    flags |= kOlderImage;
  if (option) flags |= kOptionFlag;
  Put32(kRequestOffset + 4, flags);
}

void Sarnex::BuildRequest(bool option) {
  const std::uint32_t r = kRequestOffset;
  Put32(r, kFixedRequestSize);
  SetRevisionFlags(option);
  PutText(r + 8, 32, GetCreator(), ' ');
  PutText(r + 40, 4, GetImageFirmwareRevision(), ' ');
  PutText(r + 44, 4, GetImageFirmwareRevision(), ' ');
  PutText(r + 48, 4, GetInterfaceCode(), ' ');
  const std::string model = GetDriveModel();
  PutText(r + 52, 8, model.substr(0, std::min<std::size_t>(model.size(), 8)), ' ');
  if (model.size() > 8) PutText(r + 60, 16, model.substr(8), ' ');
  PutText(r + 76, 4, GetFirmwareRevision(), ' ');
  std::string serial = GetSerialNumber();
  if (serial.size() < 16) serial.insert(0, 16 - serial.size(), ' ');
  PutText(r + 80, 20, serial, 0);
  Put32(r + 100, kFixedRequestSize);
  Put32(r + 108, kRecordSize);
}

std::uint64_t Sarnex::RecordCount(std::uint64_t pieces, std::uint8_t mode) {
  return 1 + pieces + (mode == 13 || mode == 14 ? 1 : 0);
}

void Sarnex::AddInstructions(const std::uint8_t*, std::uint32_t imageSize, std::uint32_t mode, bool option,
                             std::uint32_t transferSize) {
  auto sense = std::make_unique<RequestSenseInstruction>(0, false);
  AddInstruction(std::move(sense));
  m_runningDataOffset = m_dataStartOffset = 0;
  const std::uint8_t code = static_cast<std::uint8_t>(mode);
  std::uint32_t remaining = imageSize;
  std::uint32_t offset = 0;
  std::uint32_t length = transferSize;
  // A length of 0 would never reach the end of the image.
  while (remaining != 0 && (length != 0 || code == 5 || code == 10)) {
    if (code == 5 || code == 10) length = imageSize;
    const std::uint32_t dataOffset = m_runningDataOffset;
    auto write = std::make_unique<WriteBufferInstruction>(code, length, offset, remaining);
    write->SetData(dataOffset, length);
    m_runningDataOffset += length;
    AddInstruction(std::move(write));
  }
  if (code == 13 || code == 14) {
    std::uint32_t none = 0, at = 0, left = 0;
    auto activate = std::make_unique<WriteBufferInstruction>(15, none, at, left);
    if (option) activate->SetDataFlags(kOptionActivationFlags);
    AddInstruction(std::move(activate));
  }
  Put32(40, m_runningDataOffset);
}

void Sarnex::ComputeChecksums() {
  const std::uint8_t* p = m_package.data();
  Put32(20, Crc(p + kStatusOffset, kStatusSize));
  Put32(32, Crc(p + kRequestOffset, Get32(28)));
  Put32(44, Crc(p + Get32(36), Get32(40)));
  Put32(8, Crc(p + 12, kHeaderSize - 12));
}

}  // namespace Operations
