// The member names of a zip archive held in memory, in archive order: the
// bytes are written to path and read back through the archive reader.
#ifndef QMVLK_REPORT_LIBRARY_TESTS_ZIP_MEMBERS_H_
#define QMVLK_REPORT_LIBRARY_TESTS_ZIP_MEMBERS_H_

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/compression.h"

inline std::vector<std::string> ZipMemberNames(const std::string& zipBytes, const std::string& path) {
  std::ofstream(path, std::ios::binary) << zipBytes;
  unzFile unzip = Common::Compression::OpenUnzip(path);
  EXPECT_NE(nullptr, unzip);
  Common::vector<std::string> names;
  if (unzip != nullptr) {
    EXPECT_EQ(UNZ_END_OF_LIST_OF_FILE, Common::Compression::ListZipEntries(unzip, names));
    Common::Compression::CloseUnzip(unzip);
  }
  return std::vector<std::string>(names.begin(), names.end());
}

#endif  // QMVLK_REPORT_LIBRARY_TESTS_ZIP_MEMBERS_H_
