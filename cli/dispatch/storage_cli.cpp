#include "cli/dispatch/storage_cli.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

#include "cli/runner/executor_state.h"
#include "cli/targets/cli_error.h"

const char kHypervisorMarkerFile[] = "/opt/qm/qmvlkcli/bin/qmvlkcli_esx";

bool IsHypervisorHost() { return ::access(kHypervisorMarkerFile, R_OK) == 0; }

StorageCLI::StorageCLI(const CLIPrinter& printer, StorageUTILS* utils)
    : m_printer(printer),
      m_target(printer),
      m_implicitTarget(printer),
      m_pUtils(utils),
      m_interactive(VLKSCL_PRIVATE::_gEnableCommandLineHistory) {
  if (m_pUtils == nullptr) {
    m_pUtils = new StorageUTILS(printer, false);
    m_ownsUtils = true;
  }
}

StorageCLI::~StorageCLI() {
  if (m_ownsUtils) delete m_pUtils;
}

void StorageCLI::Reset() {
  m_pUtils->m_commandText.clear();
  m_words.clear();
  m_targetWords.clear();
  m_commandWords.clear();
  m_pUtils->m_parameters.clear();
  m_pUtils->m_errorFlag = false;
}

namespace {

// The command words of the command line. The handlers of only some of them
// are part of this build; the others are refused as unavailable.
constexpr const char* kCommandWords[] = {
    "add", "autoconfig", "clearencryptionconfig", "create", "delete", "diag", "enableencryption", "encode",
    "fixmbr", "flash", "genssdrep", "genyrnrep", "heal", "help", "import", "login", "logout", "modify",
    "recoverpassword", "reenablecache", "rekey", "remove", "removectrlpasswd", "rescan", "rescankeys", "set",
    "setcache", "setctrlpasswd", "setmasterkey", "setmasterkeycache", "setpasswd", "setrecoveryparams", "show",
    "showmbr", "splitmirror", "target", "version",
};

bool IsCommandWord(const std::string& word) {
  return std::find(std::begin(kCommandWords), std::end(kCommandWords), word) != std::end(kCommandWords);
}

}  // namespace

void StorageCLI::ExecuteCommand(const std::string& commandText, bool& reportCommand) {
  reportCommand = false;
  Reset();
  m_pUtils->m_commandText = commandText;
  Dispatch();
  const std::string command = m_commandWords.empty() ? std::string() : m_commandWords.front();
  if (command == "diag" || command == "genyrnrep" || command == "genssdrep") reportCommand = true;
}

void StorageCLI::Dispatch() {
  m_words = SplitQuoted(m_pUtils->m_commandText, false, ' ');
  for (const std::string& word : m_words) {
    if (m_commandWords.empty() && (word.find('=') != std::string::npos || !IsCommandWord(word))) {
      m_targetWords.push_back(word);
    } else {
      m_commandWords.push_back(word);
    }
  }
  if (m_commandWords.empty()) {
    CError::PrintError(m_printer, "Invalid command. Type \"help\" for a list of valid commands.", "", 1);
    return;
  }
  for (size_t i = 1; i < m_commandWords.size(); ++i) {
    const std::string& word = m_commandWords[i];
    const size_t equals = word.find('=');
    if (equals == std::string::npos) {
      m_pUtils->m_parameters.emplace_back(word, "");
    } else {
      m_pUtils->m_parameters.emplace_back(word.substr(0, equals), word.substr(equals + 1));
    }
  }
  if (m_targetWords.size() >= 2 && m_targetWords[0] == "controller") m_target.m_controllerWord = m_targetWords[1];

  const std::string& command = m_commandWords.front();
  if (command == "set") {
    Set();
  } else if (command == "rescan") {
    Rescan();
  } else if (command == "diag") {
    Diag(false, false);
  } else if (command == "genyrnrep") {
    Diag(true, false);
  } else if (command == "genssdrep") {
    Diag(true, true);
  } else {
    CError::PrintError(m_printer, "The \"" + command + "\" command is not available in this version of the tool.",
                       "", 1);
  }
}

// ---- FileImage -----------------------------------------------------------

namespace {

// Offsets of the component package header, little-endian 32-bit words.
constexpr uint32_t kPackageLengthOffset = 56;
constexpr uint32_t kComponentCountOffset = 68;
constexpr uint32_t kFirstRecordOffset = 76;
constexpr uint32_t kRecordSize = 20;
constexpr uint32_t kRecordOffsetField = 4;
constexpr uint32_t kRecordLengthField = 8;

uint32_t WordAt(const unsigned char* data, uint64_t offset) {
  return static_cast<uint32_t>(data[offset]) | static_cast<uint32_t>(data[offset + 1]) << 8 |
         static_cast<uint32_t>(data[offset + 2]) << 16 | static_cast<uint32_t>(data[offset + 3]) << 24;
}

}  // namespace

StorageCLI::FileImage::FileImage(const std::string& fileName) : m_fileName(fileName) {
  FILE* file = std::fopen(fileName.c_str(), "rb");
  if (file == nullptr) return;
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size > 0 && static_cast<unsigned long>(size) < std::numeric_limits<uint32_t>::max()) {
    m_data.reset(new unsigned char[static_cast<size_t>(size) + 1]());
    std::rewind(file);
    m_size = static_cast<uint32_t>(std::fread(m_data.get(), 1, static_cast<size_t>(size), file));
  }
  std::fclose(file);
}

StorageCLI::FileImage::~FileImage() = default;

bool StorageCLI::FileImage::IsValid() const { return !m_fileName.empty() && m_data && m_size != 0; }

bool StorageCLI::FileImage::HasPackageHeader() const {
  if (!m_data || m_size <= kFirstRecordOffset) return false;
  if (WordAt(m_data.get(), kPackageLengthOffset) != m_size) return false;
  const uint64_t count = WordAt(m_data.get(), kComponentCountOffset);
  return m_size > kFirstRecordOffset + kRecordSize * count;
}

bool StorageCLI::FileImage::ExtractComponents() {
  if (!m_data || m_size == 0 || m_size <= kComponentCountOffset + 3) return false;
  const uint32_t count = WordAt(m_data.get(), kComponentCountOffset);
  if (count == 0) return false;
  // The whole record table must lie inside the bytes read.
  if (static_cast<uint64_t>(kFirstRecordOffset) + static_cast<uint64_t>(kRecordSize) * count > m_size) return false;
  const uint64_t total = WordAt(m_data.get(), kPackageLengthOffset);
  uint64_t sum = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t record = kFirstRecordOffset + static_cast<uint64_t>(kRecordSize) * i;
    const uint64_t offset = WordAt(m_data.get(), record + kRecordOffsetField);
    const uint64_t length = WordAt(m_data.get(), record + kRecordLengthField);
    // Also inside the bytes actually held, not only the announced length.
    if (offset + length > total || offset + length > m_size) return false;
    sum += length;
  }
  if (sum == 0 || sum > std::numeric_limits<uint32_t>::max()) return false;
  std::unique_ptr<unsigned char[]> joined(new unsigned char[sum]);
  uint64_t position = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t record = kFirstRecordOffset + static_cast<uint64_t>(kRecordSize) * i;
    const uint32_t offset = WordAt(m_data.get(), record + kRecordOffsetField);
    const uint32_t length = WordAt(m_data.get(), record + kRecordLengthField);
    std::memcpy(joined.get() + position, m_data.get() + offset, length);
    position += length;
  }
  m_data = std::move(joined);
  m_size = static_cast<uint32_t>(sum);
  return true;
}
