// "ctrl all diag" as a user meets it, held to the bytes it gave before the
// report was made faster: on two bundled topologies the built tool writes
// the report zip, and every member (name, order, bytes) must match the
// digests recorded from the tool as it was, and the checksum member must
// list exactly the members written with their sizes and Adler-32 sums.
//
// The one text that changes from run to run is the report's time
// ("Time Generated"); it is replaced by "TIME" in every member before the
// digest is taken. The controllers get serial numbers of this test's own,
// so their names in the report stay the same from run to run.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cli/tests/diag_topology_fixture.h"
#include "common/compression.h"
#include "common/vector.h"
#include "sim/sha256.h"

namespace {

struct Member {
  std::string name;
  std::string bytes;
};

// The members of the zip at path in archive order; empty when it does not
// open or a member does not read back whole.
std::vector<Member> ReadMembers(const std::string& path) {
  std::vector<Member> members;
  unzFile zip = Common::Compression::OpenUnzip(path);
  if (zip == nullptr) return members;
  Common::vector<std::string> names;
  Common::Compression::ListZipEntries(zip, names);
  for (const std::string& name : names) {
    Member member{name, std::string()};
    const bool whole = Common::Compression::ReadZipEntryInPieces(
        zip, name.c_str(), [&](const unsigned char* piece, uint32_t size) {
          member.bytes.append(reinterpret_cast<const char*>(piece), size);
        });
    if (!whole) {
      members.clear();
      break;
    }
    members.push_back(std::move(member));
  }
  Common::Compression::CloseUnzip(zip);
  return members;
}

std::string HexSha256(const std::string& bytes) {
  const auto digest = Sim::Sha256(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  std::string hex;
  for (std::uint8_t b : digest) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}

// The report's time as its XML member holds it.
std::string ReportTime(const std::vector<Member>& members) {
  for (const Member& m : members) {
    if (m.name != "YRNReport.xml") continue;
    const std::string key = "id=\"Time Generated\" value=\"";
    const std::size_t at = m.bytes.find(key);
    if (at == std::string::npos) return "";
    const std::size_t start = at + key.size();
    return m.bytes.substr(start, m.bytes.find('"', start) - start);
  }
  return "";
}

std::string WithoutTime(std::string bytes, const std::string& time) {
  if (time.empty()) return bytes;
  for (std::size_t at = bytes.find(time); at != std::string::npos; at = bytes.find(time, at + 4))
    bytes.replace(at, time.size(), "TIME");
  return bytes;
}

// The checksum member the report should carry for the members before it.
std::string ChecksumsOf(const std::vector<Member>& members) {
  std::string text;
  for (const Member& m : members) {
    if (m.name == "report.checksum") continue;
    const uLong sum =
        ::adler32(::adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(m.bytes.data()), m.bytes.size());
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, ":%08X:%08X;\r\n", static_cast<unsigned>(m.bytes.size()),
                  static_cast<unsigned>(sum));
    text += m.name + numbers;
  }
  return text;
}

class DiagReportDigestProcessTest : public DiagTopologyTest {
 protected:
  // Loads the topology with serial numbers that stay the same in every run.
  void LoadWithFixedSerials(const std::string& topology) {
    Load(topology);
    for (nlohmann::json& controller : m_parsed["controllers"]) {
      if (!controller.contains("serialNumber") || !controller["serialNumber"].is_string()) continue;
      const std::string serial = controller["serialNumber"];
      if (serial.size() >= 4) controller["serialNumber"] = serial.substr(0, serial.size() - 4) + "9130";
    }
    Save();
  }
};

TEST_F(DiagReportDigestProcessTest, EveryMemberKeepsItsBytesAndTheChecksumListsThem) {
  typedef std::vector<std::pair<std::string, std::string>> Digests;
  const struct {
    std::string topology;
    Digests expected;  // member name and SHA-256 of its bytes with the time as "TIME"
  } cases[] = {
      // The 256-drive controller's logical drive has no spare standing in:
      // its status names no extended spare-to-replace table; its drives,
      // named only by the extended assignment maps, get no pair rows. The
      // swapped-cable text's "couldn't" stands unescaped in the XML. The
      // nvme controller's adapter has no drive record below it.
      {"diag-lab.json",
       {{"YRNReport.htm", "e5084b06145171569ea72be5641f6816155041e9adbb7b03afe1b9228b2c23d4"},
        {"YRNReport.txt", "114dbe5be5994d0438f2ac9e6fbef0554afaf6f664223f27343b405d188c929c"},
        {"YRNReport.xml", "3f398c586965bf45107520aa1034dc9070736e32bed4003ecdbc4cb75425cce4"},
        {"slot.0", "30b69d3a72286c1395480de15f1ad77c36b5ba607699224507d810294a01c277"},
        {"slot.0.old", "e293dc90ca08d540389238a58a3499767c8da951de8961622b209f70a2db8c66"},
        {"LockupDetails_slot_0.bin", "62c651cc772dcbbd816ac5784ccefe5f9ed3248bec0d424bdfab3afcebcf69fe"}}},
      // Logical drive 2's 1000000 blocks end inside a cylinder: its record
      // names them by the 64-bit size. 1I:1:3's workload totals of 2^64 - 1
      // blocks read no longer wrap (9444732965.739290 TB, not 18446744.073710
      // read and 0.000000 combined); the rest is as it was.
      {"report-lab.json",
       {{"YRNReport.htm", "b1e103c61a6cf3b3224957aba57820ea5b83e00d70aedd34c05c27b1d008b101"},
        {"YRNReport.txt", "64622e04e58b2242b9861bdbee94574d994658f58f674c6a6d99ff116b0f6316"},
        {"YRNReport.xml", "e0ece30536f285d2383eefda258b6176a5518738c15d7d163d6fd689d2a1bb12"},
        {"LockupDetails_slot_0.bin", "e20e4c5c727ab3412c3bffb5ef1ebb8d6e6fef9961a5897140c7d01c35f74909"}}},
  };
  for (const auto& c : cases) {
    LoadWithFixedSerials(c.topology);
    std::string output;
    ASSERT_EQ(0, Run("ctrl all diag file=r.zip", output)) << c.topology << "\n" << output;
    const std::vector<Member> members = ReadMembers(m_dir.file("r.zip"));
    ASSERT_FALSE(members.empty()) << c.topology;
    const std::string time = ReportTime(members);
    EXPECT_FALSE(time.empty()) << c.topology;
    Digests actual;
    std::string table;
    for (const Member& m : members) {
      if (m.name == "report.checksum") continue;
      actual.emplace_back(m.name, HexSha256(WithoutTime(m.bytes, time)));
      table += "{\"" + m.name + "\", \"" + actual.back().second + "\"},\n";
    }
    EXPECT_EQ(c.expected, actual) << c.topology << ": the members now\n" << table;
    ASSERT_EQ("report.checksum", members.back().name) << c.topology;
    EXPECT_EQ(ChecksumsOf(members), members.back().bytes) << c.topology;
  }
}

}  // namespace
