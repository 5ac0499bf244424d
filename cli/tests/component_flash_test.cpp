// The component images as a caller meets them: qmvlk-diagnostics hands an
// image to slot 3 of a copy of flash-lab.json (a T900 with its cache, an
// authenticated carrier on drive 261, a backplane PIC in its fourth box);
// the one command each costs, how it names the component, and the image
// the simulated component saved.
#include <fstream>
#include <string>
#include <vector>

#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::DiagnosticsToolTest;
using qmvlk_test::Sent;

const char kFbwc[] = "OPERATION_WRITE_FLASH_FBWC";
const char kPic[] = "OPERATION_WRITE_FLASH_BACKPLANE_PIC";
const char kCarrier[] = "OPERATION_WRITE_FLASH_DRIVE_QUIX_CARRIER";

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

class ComponentFlashTest : public DiagnosticsToolTest {
 protected:
  void SetUp() override { Use("flash-lab.json"); }

  // A file of size bytes; its bytes in m_image.
  std::string WriteImage(const std::string& name, std::size_t size) {
    m_image.clear();
    for (std::size_t i = 0; i < size; ++i) m_image.push_back(static_cast<char>((i * 7 + 3) & 0xFF));
    const std::string path = m_dir.file(name);
    std::ofstream(path, std::ios::binary) << m_image;
    return path;
  }

  int Flash(std::vector<std::string> target, const std::string& operation, const std::string& imageArgument) {
    target.insert(target.end(), {"perform", operation, imageArgument});
    return Run(target);
  }

  std::vector<const Sent*> Images() const { return WithOpcode(m_sent, 0x6C); }
  json SavedController() const { return Saved()["controllers"][3]; }

  std::string m_image;
};

TEST_F(ComponentFlashTest, EachComponentIsNamedInTheCommandAndKeepsTheImage) {
  const struct {
    std::vector<std::string> target;
    const char* operation;
    const char* form;  // how the image is handed over
    std::size_t size;
    std::vector<std::uint8_t> cdb;
    std::vector<std::string> kept;  // where the component keeps it
  } cases[] = {
      {{"ctrl", "slot=3", "enclosure", "4I:1"}, kPic, "image=", 1000,
       {0x27, 0x00, 0x03, 0x02, 0x00, 0x00, 0x6C, 0x03, 0xE8, 0x00},
       {"enclosures", "3", "environment", "backplane"}},
      {{"ctrl", "slot=3", "pd", "1I:1:2"}, kCarrier, "image=", 300,
       {0x27, 0x00, 0x05, 0x01, 0x00, 0x00, 0x6C, 0x01, 0x2C, 0x01},
       {"physicalDrives", "1", "details", "authentication"}},
      {{"ctrl", "slot=3"}, kFbwc, "image=", 40000,
       {0x27, 0x00, 0x00, 0x00, 0x00, 0x00, 0x6C, 0x9C, 0x40, 0x00},
       {"information", "flash", "fbwc"}},
      {{"ctrl", "slot=3", "pd", "1I:1:2"}, kCarrier, "image=", 65535,
       {0x27, 0x00, 0x05, 0x01, 0x00, 0x00, 0x6C, 0xFF, 0xFF, 0x01},
       {"physicalDrives", "1", "details", "authentication"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " " + c.form);
    Use("flash-lab.json");
    const std::string path = WriteImage("component.bin", c.size);
    ASSERT_EQ(Flash(c.target, c.operation, c.form + path), 0) << m_output << m_errors;
    const std::vector<const Sent*> images = Images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->cdb, c.cdb);
    EXPECT_EQ(images[0]->length, c.size);
    json kept = SavedController();
    for (const std::string& key : c.kept) kept = kept.is_array() ? kept[std::stoul(key)] : kept[key];
    EXPECT_EQ(kept["lastImage"], (json{{"size", c.size}, {"crc32", Crc32(m_image)}})) << kept.dump();
  }
}

TEST_F(ComponentFlashTest, ImagesTheLengthFieldCannotCarryAreRefusedUnsent) {
  const struct {
    const char* what;
    std::vector<std::string> target;
    const char* operation;
    std::size_t size;
    std::vector<std::string> extra;
    const char* status;
  } cases[] = {
      {"70000 bytes in memory", {"ctrl", "slot=3", "enclosure", "4I:1"}, kPic, 70000, {}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID"},
      {"70000 bytes in memory", {"ctrl", "slot=3"}, kFbwc, 70000, {}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + ": " + c.what);
    std::vector<std::string> args = c.target;
    args.insert(args.end(), {"perform", c.operation, "image=" + WriteImage("big.bin", c.size)});
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(Run(args), 1);
    EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], c.status) << m_output;
    EXPECT_TRUE(Images().empty());
  }
  const json saved = SavedController();
  for (const char* kept : {"/information/flash/fbwc", "/enclosures/3/environment/backplane/lastImage",
                           "/physicalDrives/1/details/authentication/lastImage"})
    EXPECT_FALSE(saved.contains(json::json_pointer(kept))) << kept << " was kept";
}

TEST_F(ComponentFlashTest, ComponentsThatCannotTakeAnImageAreNotOffered) {
  const struct {
    std::vector<std::string> target;
    const char* operation;
    const char* reason;
  } cases[] = {
      {{"ctrl", "slot=0"}, kFbwc, "ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED"},
      {{"ctrl", "slot=0", "pd", "1I:1:1"}, kCarrier, "ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED"},
      {{"ctrl", "slot=3", "enclosure", "1I:1"}, kPic, "ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE"},
      {{"ctrl", "slot=3", "pd", "1I:1:1"}, kCarrier,
       "ATTR_VALUE_UNAVAILABLE_REASON_CARRIER_AUTHENTICATION_STATUS_NOT_OK"},
  };
  const std::string path = WriteImage("component.bin", 100);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " on " + c.target.back());
    EXPECT_EQ(Flash(c.target, c.operation, "image=" + path), 1);
    EXPECT_NE(m_output.find(std::string("is not available: ") + c.reason), std::string::npos) << m_output;
    EXPECT_TRUE(Images().empty());
  }
}

TEST_F(ComponentFlashTest, CacheModuleThatIsNotInstalledIsNotOffered) {
  const struct {
    unsigned features3;
    const char* reason;
  } cases[] = {
      {0x02, "ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_INSTALLED"},
      {0x00, "ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_SUPPORTED"},
  };
  const std::string path = WriteImage("component.bin", 100);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    m_lab["controllers"][3]["information"]["identify"]["features"][3] = c.features3;
    Save(m_lab);
    EXPECT_EQ(Flash({"ctrl", "slot=3"}, kFbwc, "image=" + path), 1);
    EXPECT_NE(m_output.find(std::string("is not available: ") + c.reason), std::string::npos) << m_output;
    EXPECT_TRUE(Images().empty());
  }
}

// The image goes in memory only: a file name, which the cache module's and
// the carrier's capabilities offer the caller to load, is not read, and
// without the image arguments nothing is sent. A length of 0 is sent as it
// is, with no data; the simulated controller refuses it.
TEST_F(ComponentFlashTest, ImageArgumentsAloneAreReadAndALengthOfZeroIsSent) {
  const std::string path = WriteImage("component.bin", 100);
  const struct {
    std::vector<std::string> target;
    const char* operation;
    std::vector<std::string> arguments;
    const char* status;
    const char* argument;  // the one named, when any
    std::size_t sent;
  } cases[] = {
      {{"ctrl", "slot=3"}, kFbwc, {"ATTR_NAME_FIRMWARE_FILE_NAME=" + path}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING",
       "ATTR_NAME_BUFFER_SIZE", 0},
      {{"ctrl", "slot=3", "pd", "1I:1:2"}, kCarrier, {"ATTR_NAME_FIRMWARE_FILE_NAME=" + path},
       "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_BUFFER_SIZE", 0},
      {{"ctrl", "slot=3", "pd", "1I:1:2"}, kCarrier, {"image=" + path, "ATTR_NAME_BUFFER_SIZE=0"},
       "ATTR_VALUE_STATUS_FAILURE", nullptr, 1},
      {{"ctrl", "slot=3", "enclosure", "4I:1"}, kPic, {"image=" + path, "ATTR_NAME_BUFFER_SIZE=0"},
       "ATTR_VALUE_STATUS_FAILURE", nullptr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " " + c.arguments.back());
    Use("flash-lab.json");
    std::vector<std::string> args = c.target;
    args.insert(args.end(), {"perform", c.operation});
    args.insert(args.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(Run(args), 1);
    EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], c.status) << m_output;
    if (c.argument != nullptr) {
      EXPECT_EQ(m_json["result"]["ATTR_NAME_ARGUMENT_NAME"], c.argument) << m_output;
    }
    const std::vector<const Sent*> images = Images();
    ASSERT_EQ(images.size(), c.sent);
    if (c.sent == 0) continue;
    EXPECT_EQ(images[0]->length, 0u);
    EXPECT_EQ(images[0]->cdb[7], 0x00);
    EXPECT_EQ(images[0]->cdb[8], 0x00);
  }
}

}  // namespace
