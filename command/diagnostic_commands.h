// The controller commands of the diagnostic reads that do not fit the
// plain trait forms:
//
// SenseDebugLogInfo (0x77) reads the controller's debug log straight into
// the caller's memory: the size request (selector 1/0, 4 bytes) answers
// the log's length, the data request (selector 1/1) a piece of at most
// 16384 bytes at a byte offset, which travels in the block field.
//
//   std::uint32_t length = 0;
//   SenseDebugLogInfo size(1, 0, 0, &length, sizeof length);
//
// SamplePMSData (0xA8) reads one performance-monitor sample. On first use
// per controller it learns the sample's length (the word at 72): it probes
// with the counters left as they are, then sends the request as asked
// (with the reset bit, when given) once more when the sample is longer
// than 5464 bytes or when the probe would have swallowed a requested
// reset. After the last send it works out where the sample's record
// tables lie (ConvertPMSDataByteOrder).
#pragma once

#include <cstdint>

#include "command/controller_traits.h"

class SenseDebugLogInfo : public SenseControllerCommand<DebugLogParametersTrait> {
 public:
  // The largest piece one data request reads.
  static constexpr std::uint32_t kMaxPiece = 16384;

  SenseDebugLogInfo(std::uint8_t selectorLow, std::uint8_t selectorHigh, std::uint32_t offset, void* destination,
                    std::uint32_t length)
      : m_selectorLow(selectorLow),
        m_selectorHigh(selectorHigh),
        m_offset(offset),
        m_destination(destination),
        m_length(length) {}

 protected:
  bool Send(BMICDevice& device) override;

 private:
  std::uint8_t m_selectorLow;
  std::uint8_t m_selectorHigh;
  std::uint32_t m_offset;
  void* m_destination;
  std::uint32_t m_length;
};

class SamplePMSData : public SenseControllerCommand<SamplePMSDataTrait> {
 public:
  // Parameter word bits.
  static constexpr std::uint32_t kResetCounters = 0x100;
  static constexpr std::uint32_t kRawCounts = 0x200;
  static constexpr std::uint32_t kUseSampleOffsets = 0x400;
  static constexpr std::uint32_t kAlwaysSet = 0x800;
  static constexpr std::uint32_t kBaseWord = kUseSampleOffsets | kAlwaysSet;
  // Where the sample reports its whole length.
  static constexpr std::size_t kTotalLengthOffset = 72;

  explicit SamplePMSData(std::uint32_t parameterWord);

  std::uint32_t GetParameterWord() const { return m_parameterWord; }
  std::uint16_t GetLogicalRecordCount() const { return m_logicalCount; }
  std::uint16_t GetPhysicalRecordCount() const { return m_physicalCount; }
  std::uint32_t GetVolumeDataOffset() const { return m_volumeOffset; }
  std::uint32_t GetPhysicalDataOffset() const { return m_physicalOffset; }
  std::uint32_t GetVolumeRecordStride() const { return m_volumeStride; }
  std::uint32_t GetPhysicalRecordStride() const { return m_physicalStride; }
  std::uint32_t GetVolumeRecordLength() const { return m_volumeLength; }
  std::uint32_t GetPhysicalRecordLength() const { return m_physicalLength; }

 protected:
  bool Send(BMICDevice& device) override;
  void ProcessResponse() override;

 private:
  bool SendOnce(BMICDevice& device, std::uint32_t word, std::uint32_t size);

  std::uint32_t m_parameterWord;
  std::uint16_t m_logicalCount = 0;
  std::uint16_t m_physicalCount = 0;
  std::uint32_t m_volumeOffset = 88;
  std::uint32_t m_physicalOffset = 0;
  std::uint32_t m_volumeStride = 64;
  std::uint32_t m_physicalStride = 52;
  std::uint32_t m_volumeLength = 32;
  std::uint32_t m_physicalLength = 0;
};
