// Mode pages and log pages: MODE SENSE(10) into a caller's buffer or into
// a parsed page map, the two MODE SELECT forms, LOG SELECT, and the LOG
// SENSE reads of the supported-page list, the wear page and the
// informational-exceptions parameters.
#pragma once

#include <cstdint>
#include <string>

#include "command/scsi_command.h"
#include "common/map.h"

// MODE SENSE(10) without block descriptors; the page byte goes out as
// given, page-control bits included.
class SCSIModeSense : public ScsiCommand {
 public:
  SCSIModeSense(std::uint8_t* buffer, std::uint32_t length, std::uint8_t pageByte, std::uint8_t subpage)
      : m_buffer(buffer), m_length(length), m_pageByte(pageByte), m_subpage(subpage) {}

 protected:
  bool Issue(SCSIDevice& device) override;

  std::uint8_t* m_buffer;
  std::uint32_t m_length;

 private:
  std::uint8_t m_pageByte;
  std::uint8_t m_subpage;
  std::uint8_t m_cdb[10] = {};
};

// Every mode page with its current values, kept as the raw header (with
// block descriptors) and a map from page code to the page's raw bytes.
class ModeSense10 : public ScsiCommand {
 public:
  static constexpr std::uint32_t kLength = 0xFC00;
  using Pages = Common::map<std::uint8_t, std::string>;

  ModeSense10() = default;
  std::string GetHeader() const { return m_header; }
  Pages::iterator Begin() { return m_pages.begin(); }
  Pages::iterator End() { return m_pages.end(); }

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::string m_header;
  Pages m_pages;
  std::uint8_t m_cdb[10] = {};
};

class ModeSelect6 : public ScsiCommand {
 public:
  ModeSelect6(std::uint8_t* buffer, const std::uint8_t& length) : m_buffer(buffer), m_length(length) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_buffer;
  std::uint8_t m_length;
  std::uint8_t m_cdb[6] = {};
};

class SCSIModeSelect : public ScsiCommand {
 public:
  SCSIModeSelect(std::uint8_t* buffer, std::uint32_t length, bool pageFormat, bool savePages)
      : m_buffer(buffer), m_length(length), m_pageFormat(pageFormat), m_savePages(savePages) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_buffer;
  std::uint32_t m_length;
  bool m_pageFormat;
  bool m_savePages;
  std::uint8_t m_cdb[10] = {};
};

class SCSILogSelect : public ScsiCommand {
 public:
  SCSILogSelect(std::uint8_t* buffer, std::uint32_t length, std::uint8_t pageCode, std::uint8_t subpage,
                bool parameterCodeReset, bool saveParameters, std::uint8_t pageControl)
      : m_buffer(buffer),
        m_length(length),
        m_pageCode(pageCode),
        m_subpage(subpage),
        m_reset(parameterCodeReset),
        m_save(saveParameters),
        m_pageControl(pageControl) {}

 protected:
  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_buffer;
  std::uint32_t m_length;
  std::uint8_t m_pageCode;
  std::uint8_t m_subpage;
  bool m_reset;
  bool m_save;
  std::uint8_t m_pageControl;
  std::uint8_t m_cdb[10] = {};
};

// LOG SENSE of one page, or of the parameters from a pointer on, into a
// buffer of a set length; the subclasses below fix the page byte (page
// control and code), the parameter pointer and the allocation length.
class LogSensePage : public ScsiCommand {
 protected:
  LogSensePage(std::uint8_t* buffer, std::uint32_t length, std::uint8_t pageByte, std::uint16_t parameterPointer,
               std::uint16_t allocation)
      : m_buffer(buffer),
        m_length(length),
        m_pageByte(pageByte),
        m_parameterPointer(parameterPointer),
        m_allocation(allocation) {}

  bool Issue(SCSIDevice& device) override;

  std::uint8_t* m_buffer;
  std::uint32_t m_length;

 private:
  std::uint8_t m_pageByte;
  std::uint16_t m_parameterPointer;
  std::uint16_t m_allocation;
  std::uint8_t m_cdb[10] = {};
};

// The supported-pages list (page 0) read into a page buffer the subclass
// owns, then marked as bits of a caller's 32-byte bitmap (bit code & 7 of
// byte code >> 3); bits already set stay set.
class SupportedLogPagesList : public LogSensePage {
 protected:
  SupportedLogPagesList(std::uint8_t* bitmap, std::uint8_t* page, std::uint32_t length, std::uint8_t pageByte,
                        std::uint16_t allocation)
      : LogSensePage(page, length, pageByte, 0, allocation), m_bitmap(bitmap) {}

  bool Issue(SCSIDevice& device) override;

 private:
  std::uint8_t* m_bitmap;
};

// The supported log pages with current values.
class ReadSupportedLogPages : public SupportedLogPagesList {
 public:
  static constexpr std::uint32_t kLength = 260;
  explicit ReadSupportedLogPages(std::uint8_t* bitmap) : SupportedLogPagesList(bitmap, m_page, kLength, 0x00, 256) {}

 private:
  std::uint8_t m_page[kLength] = {};
};

// The same list with cumulative page control, as NVMe translation answers it.
class ReadNVMESupportedLogPages : public SupportedLogPagesList {
 public:
  static constexpr std::uint32_t kLength = 512;
  explicit ReadNVMESupportedLogPages(std::uint8_t* bitmap)
      : SupportedLogPagesList(bitmap, m_page, kLength, 0x40, 512) {}

 private:
  std::uint8_t m_page[kLength] = {};
};

// Log page 0x36 with cumulative values into a caller's 260 bytes; the
// 16-bit field at 21 and the 64-bit fields at 36 and 44 are converted to
// host order.
class ReadWLLPage : public LogSensePage {
 public:
  static constexpr std::uint32_t kLength = 260;
  explicit ReadWLLPage(std::uint8_t* buffer) : LogSensePage(buffer, kLength, 0x76, 0, 4096) {}

 protected:
  bool Issue(SCSIDevice& device) override;
};

// Parameters 0 (16 bytes) and 4 (12 bytes) of the informational
// exceptions log page.
class ReadWLLSmartPageParam0 : public LogSensePage {
 public:
  static constexpr std::uint32_t kLength = 16;
  explicit ReadWLLSmartPageParam0(std::uint8_t* buffer) : LogSensePage(buffer, kLength, 0x6F, 0, 0x10) {}
};

class ReadWLLSmartPageParam4 : public LogSensePage {
 public:
  static constexpr std::uint32_t kLength = 12;
  explicit ReadWLLSmartPageParam4(std::uint8_t* buffer) : LogSensePage(buffer, kLength, 0x6F, 4, 0x100) {}
};
