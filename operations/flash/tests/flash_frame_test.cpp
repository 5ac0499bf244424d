// The flash frame: how an operation takes its image and its numbers. The
// controller firmware flash stands for every operation that takes an
// image; nothing here reaches a device.
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/nimbmod_operation_return.h"
#include "core/operation_arguments.h"
#include "operations/flash/flash_frame.h"
#include "operations/flash/write_flash_array_controller_firmware.h"

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
using Operations::FirmwareImage;

class FlashFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() / ("flash-frame-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::string File(const std::string& name, std::size_t size) {
    const std::string path = (m_dir / name).string();
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(i * 7));
    return path;
  }
  void Set(const std::string& name, const Core::AttributeValue& value) {
    Core::SetExplicitArgument(m_operation, name, value);
  }

  std::filesystem::path m_dir;
  Operations::WriteFlashArrayControllerFirmware m_operation;
};

TEST_F(FlashFrameTest, FileLoaderReadsWholeFilesAndRefusesTheRestWithTheirErrno) {
  std::filesystem::create_directory(m_dir / "folder");
  const struct {
    std::string path;
    std::uint64_t maximum;
    int errnoValue;  // 0: read
  } kCases[] = {
      {File("image.bin", 40000), 40000, 0},
      {(m_dir / "missing.bin").string(), 40000, ENOENT},
      {File("empty.bin", 0), 40000, ENODATA},
      {(m_dir / "folder").string(), 40000, EINVAL},
      {File("large.bin", 40001), 40000, EFBIG},  // refused unread, not cut to the maximum
      {"/dev/zero", 40000, EINVAL},               // no end to read to
  };
  for (const auto& c : kCases) {
    FirmwareImage image;
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    errno = ENOENT;  // left by an earlier failed call: never the empty file's errno
    const bool read = Operations::LoadFirmwareFile(c.path, c.maximum, image, result);
    EXPECT_EQ(read, c.errnoValue == 0) << c.path;
    if (c.errnoValue == 0) {
      ASSERT_EQ(image.Size(), 40000u);
      EXPECT_EQ(image.Data()[39999], static_cast<std::uint8_t>(39999 * 7));
      EXPECT_TRUE(result.IsSuccess());
      continue;
    }
    EXPECT_EQ(image.Size(), 0u) << c.path;
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_FAILURE) << c.path;
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON),
              "ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR");
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO), std::to_string(c.errnoValue))
        << c.path;
  }
}

TEST_F(FlashFrameTest, AFileThatEndsBeforeItsLengthIsAReadErrorNotAShorterImage) {
  // sysfs reports a length of a page for texts a few bytes long.
  const std::string path = "/sys/devices/system/cpu/online";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
  FirmwareImage image;
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  EXPECT_FALSE(Operations::LoadFirmwareFile(path, 1 << 20, image, result));
  EXPECT_EQ(image.Size(), 0u);
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO), std::to_string(EIO));
}

TEST_F(FlashFrameTest, MemoryImagesTravelAsTheirHandleWithTheirExactLength) {
  const FirmwareImage image(std::vector<std::uint8_t>(100, 0xA5));
  const struct {
    const char* name;
    bool handle;          // the address argument holds the image (else the text below)
    const char* address;  // a text address
    const char* size;
    const char* status;
    const char* argument;
  } kCases[] = {
      {"the image and its length", true, "", "100", Ret::ATTR_VALUE_STATUS_SUCCESS, ""},
      {"a process address as text", false, "140737488355328", "100", Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
       "ATTR_NAME_BUFFER_ADDRESS"},
      {"a length with letters after it", true, "", "100abc", Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
       "ATTR_NAME_BUFFER_SIZE"},
      {"a negative length", true, "", "-1", Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "ATTR_NAME_BUFFER_SIZE"},
      {"a length past 32 bits", true, "", "4294967396", Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
       "ATTR_NAME_BUFFER_SIZE"},
      {"a length after blanks", true, "", " \t100", Ret::ATTR_VALUE_STATUS_SUCCESS, ""},
      {"a length after a plus sign", true, "", "+100", Ret::ATTR_VALUE_STATUS_SUCCESS, ""},
      {"a plus sign alone", true, "", "+", Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "ATTR_NAME_BUFFER_SIZE"},
      {"two signs", true, "", "+-100", Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "ATTR_NAME_BUFFER_SIZE"},
      {"a length with a blank after it", true, "", "100 ", Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
       "ATTR_NAME_BUFFER_SIZE"},
      {"a longer length", true, "", "101", Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "ATTR_NAME_BUFFER_SIZE"},
      {"no length", true, "", nullptr, Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, "ATTR_NAME_FIRMWARE_FILE_NAME"},
  };
  for (const auto& c : kCases) {
    m_operation.ClearArguments();
    Set("ATTR_NAME_BUFFER_ADDRESS", c.handle ? image.AsArgument() : Core::AttributeValue(c.address));
    if (c.size != nullptr) Set("ATTR_NAME_BUFFER_SIZE", Core::AttributeValue(c.size));
    FirmwareImage taken;
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    const bool ok = Operations::TakeFirmwareImage(m_operation, 1000, taken, result);
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status) << c.name;
    EXPECT_EQ(ok, result.IsSuccess()) << c.name;
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME), c.argument) << c.name;
    if (ok) {
      EXPECT_TRUE(taken == image) << c.name;  // the same bytes, not a copy
    }
  }
}

TEST_F(FlashFrameTest, AnEmptyImageOrOneOverTheMaximumIsRefused) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1001}}) {
    m_operation.ClearArguments();
    const FirmwareImage image(std::vector<std::uint8_t>(size, 1));
    Set("ATTR_NAME_BUFFER_ADDRESS", image.AsArgument());
    Set("ATTR_NAME_BUFFER_SIZE", Core::AttributeValue(std::to_string(size)));
    FirmwareImage taken;
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    EXPECT_FALSE(Operations::TakeFirmwareImage(m_operation, 1000, taken, result)) << size;
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID) << size;
  }
}

TEST_F(FlashFrameTest, TheImageArgumentShowsItsLengthNeverItsAddress) {
  const FirmwareImage image(std::vector<std::uint8_t>(3, 0));
  EXPECT_EQ(image.AsArgument().GetText(), "firmware image of 3 bytes");
  EXPECT_EQ(FirmwareImage::FromArgument(Core::AttributeValue("firmware image of 3 bytes")), nullptr);
}

}  // namespace
