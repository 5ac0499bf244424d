#include "common/compression.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "common/input_stream.h"
#include "common/output_stream.h"

namespace Common {
namespace Compression {

namespace {

constexpr uInt kDeflateChunk = 65536;

// The in-memory archive's offsets are 32-bit.
constexpr uint64_t kLimit32 = std::numeric_limits<uint32_t>::max();

// zlib counts input in uInt; a larger input is handed over in pieces.
uInt NextPiece(size_t remaining) {
  return static_cast<uInt>(
      std::min<size_t>(remaining, std::numeric_limits<uInt>::max()));
}

// minizip reads an end-of-archive record found at offset 0 as no record at
// all, so an archive without members (nothing but that record) would never
// open again. Such an archive is read through these functions, which show
// it behind one zero byte that is not part of it; minizip steps over that
// byte as over a self-extractor's stub. Reading only.
struct PaddedFile {
  zlib_filefunc_def inner;
  voidpf stream = nullptr;
  uLong position = 0;     // in the padded view
  bool* closed = nullptr;  // told when minizip closes (and this goes)
};

voidpf ZCALLBACK PaddedOpen(voidpf opaque, const char* name, int mode) {
  auto* file = static_cast<PaddedFile*>(opaque);
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  file->stream = file->inner.zopen_file(file->inner.opaque, name, mode);
  file->position = 0;
  return file->stream;
}

uLong ZCALLBACK PaddedRead(voidpf opaque, voidpf stream, void* destination, uLong count) {
  auto* file = static_cast<PaddedFile*>(opaque);
  if (count == 0 || destination == nullptr) return 0;
  auto* to = static_cast<unsigned char*>(destination);
  uLong done = 0;
  if (file->position == 0) {
    to[0] = 0;
    done = 1;
    file->position = 1;
  }
  const uLong got = done == count ? 0 : file->inner.zread_file(file->inner.opaque, stream, to + done, count - done);
  file->position += got;
  return done + got;
}

uLong ZCALLBACK PaddedWrite(voidpf, voidpf, const void*, uLong) { return 0; }

long ZCALLBACK PaddedTell(voidpf opaque, voidpf) {
  return static_cast<long>(static_cast<PaddedFile*>(opaque)->position);
}

long ZCALLBACK PaddedSeek(voidpf opaque, voidpf stream, uLong offset, int origin) {
  auto* file = static_cast<PaddedFile*>(opaque);
  const zlib_filefunc_def& inner = file->inner;
  long long target;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      target = static_cast<long long>(offset);
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      target = static_cast<long long>(file->position) + static_cast<long long>(static_cast<long>(offset));
      break;
    case ZLIB_FILEFUNC_SEEK_END: {
      if (inner.zseek_file(inner.opaque, stream, 0, ZLIB_FILEFUNC_SEEK_END) != 0) return -1;
      const long size = inner.ztell_file(inner.opaque, stream);
      if (size < 0) return -1;
      target = size + 1 + static_cast<long long>(static_cast<long>(offset));
      break;
    }
    default:
      return -1;
  }
  if (target < 0) return -1;
  const uLong innerOffset = target == 0 ? 0 : static_cast<uLong>(target - 1);
  if (inner.zseek_file(inner.opaque, stream, innerOffset, ZLIB_FILEFUNC_SEEK_SET) != 0) return -1;
  file->position = static_cast<uLong>(target);
  return 0;
}

int ZCALLBACK PaddedClose(voidpf opaque, voidpf stream) {
  auto* file = static_cast<PaddedFile*>(opaque);
  const int rc = file->inner.zclose_file(file->inner.opaque, stream);
  if (file->closed != nullptr) *file->closed = true;
  delete file;
  return rc;
}

int ZCALLBACK PaddedError(voidpf opaque, voidpf stream) {
  auto* file = static_cast<PaddedFile*>(opaque);
  return file->inner.zerror_file(file->inner.opaque, stream);
}

// Whether the file is exactly an end-of-archive record of no members (and
// its comment): what CreateZip and CloseZip leave with nothing added.
constexpr uLong kEndRecordSize = 22;

bool IsBareEndRecord(const char* path, zlib_filefunc_def& functions) {
  voidpf stream = functions.zopen_file(functions.opaque, path,
                                       ZLIB_FILEFUNC_MODE_READ | ZLIB_FILEFUNC_MODE_EXISTING);
  if (stream == nullptr) return false;
  unsigned char record[kEndRecordSize] = {};
  bool bare = functions.zseek_file(functions.opaque, stream, 0, ZLIB_FILEFUNC_SEEK_SET) == 0 &&
              functions.zread_file(functions.opaque, stream, record, kEndRecordSize) == kEndRecordSize &&
              std::memcmp(record, "PK\x05\x06", 4) == 0;
  for (int i = 4; bare && i < 20; ++i) bare = record[i] == 0;  // no disks, no members, no directory
  if (bare) {
    const uLong comment = record[20] | (static_cast<uLong>(record[21]) << 8);
    bare = functions.zseek_file(functions.opaque, stream, 0, ZLIB_FILEFUNC_SEEK_END) == 0 &&
           functions.ztell_file(functions.opaque, stream) == static_cast<long>(kEndRecordSize + comment);
  }
  functions.zclose_file(functions.opaque, stream);
  return bare;
}

// Opens path (or, for the in-memory file, whatever inner's open finds) as
// an archive; an archive of no members through the padded view.
unzFile OpenArchive(const char* path, zlib_filefunc_def* functions) {
  zlib_filefunc_def plain;
  if (functions == nullptr) {
    fill_fopen_filefunc(&plain);
    functions = &plain;
  }
  if (unzFile unzip = unzOpen2(path, functions)) return unzip;
  if (!IsBareEndRecord(path, *functions)) return nullptr;
  auto* padded = new PaddedFile;
  padded->inner = *functions;
  bool closed = false;
  padded->closed = &closed;
  zlib_filefunc_def view;
  view.zopen_file = &PaddedOpen;
  view.zread_file = &PaddedRead;
  view.zwrite_file = &PaddedWrite;
  view.ztell_file = &PaddedTell;
  view.zseek_file = &PaddedSeek;
  view.zclose_file = &PaddedClose;
  view.zerror_file = &PaddedError;
  view.opaque = padded;
  unzFile unzip = unzOpen2(path, &view);
  if (unzip == nullptr) {
    if (!closed) delete padded;
    return nullptr;
  }
  padded->closed = nullptr;
  return unzip;
}

// Makes the member of that exact name the current one. unzLocateFile
// compares only the first 255 bytes of each name, so a longer name would
// never be found; this reads every name whole.
bool LocateMember(unzFile unzip, const char* name) {
  const size_t length = std::strlen(name);
  for (int rc = unzGoToFirstFile(unzip); rc == UNZ_OK; rc = unzGoToNextFile(unzip)) {
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    if (info.size_filename != length) continue;
    std::vector<char> current(length + 1, '\0');
    if (unzGetCurrentFileInfo64(unzip, &info, current.data(), current.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
      return false;
    if (std::memcmp(current.data(), name, length) == 0) return true;
  }
  return false;
}

}  // namespace

bool Compress(InputStream& input, OutputStream& output) {
  std::vector<unsigned char> out(kDeflateChunk, 0);
  z_stream zs;
  std::memset(&zs, 0, sizeof(zs));
  if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK) return false;

  std::string data;
  input >> InputStream::readBuffer >> data;
  const Bytef* next = reinterpret_cast<const Bytef*>(data.data());
  size_t remaining = data.size();

  // Writes what deflate produced and makes the whole buffer free again.
  auto drain = [&]() {
    const uint32_t produced = kDeflateChunk - zs.avail_out;
    if (produced != 0) output.write(out.data(), produced);
    std::fill(out.begin(), out.end(), 0);
    zs.next_out = out.data();
    zs.avail_out = kDeflateChunk;
  };
  zs.next_out = out.data();
  zs.avail_out = kDeflateChunk;

  bool ok = true;
  while (ok && (remaining != 0 || zs.avail_in != 0)) {
    if (zs.avail_in == 0) {
      zs.next_in = const_cast<Bytef*>(next);
      zs.avail_in = NextPiece(remaining);
      next += zs.avail_in;
      remaining -= zs.avail_in;
    }
    if (deflate(&zs, Z_NO_FLUSH) != Z_OK) ok = false;
    drain();
  }
  while (ok) {
    const int rc = deflate(&zs, Z_FINISH);
    drain();
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK) ok = false;
  }
  if (deflateEnd(&zs) != Z_OK) ok = false;
  return ok;
}

bool Decompress(InputStream& input, OutputStream& output) {
  std::string data;
  input >> InputStream::readBuffer >> data;

  z_stream zs;
  std::memset(&zs, 0, sizeof(zs));
  if (inflateInit(&zs) != Z_OK) return false;
  zs.next_in = reinterpret_cast<Bytef*>(data.data());
  zs.avail_in = NextPiece(data.size());

  // The result grows as inflate needs room, up to the limit, so that a
  // small stream costs a small buffer.
  std::vector<unsigned char> out;
  int rc = Z_OK;
  while (rc == Z_OK) {
    const size_t produced = zs.total_out;
    if (produced == kMaxDecompressedSize) {
      // Full: the stream ends here or its result does not fit.
      unsigned char probe;
      zs.next_out = &probe;
      zs.avail_out = 1;
      rc = inflate(&zs, Z_FINISH);
      if (rc != Z_STREAM_END || zs.avail_out == 0) rc = Z_BUF_ERROR;
      break;
    }
    const size_t room = std::min<size_t>(kDeflateChunk, kMaxDecompressedSize - produced);
    out.resize(produced + room);
    zs.next_out = out.data() + produced;
    zs.avail_out = static_cast<uInt>(room);
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_BUF_ERROR && zs.avail_out != 0) break;  // the input ended before the stream
    if (rc == Z_BUF_ERROR) rc = Z_OK;                   // only out of room
  }
  const size_t produced = zs.total_out;
  const bool ended = inflateEnd(&zs) == Z_OK;
  if (rc != Z_STREAM_END || !ended) return false;
  if (produced != 0) output.write(out.data(), static_cast<uint32_t>(produced));
  return true;
}

uint32_t Adler32(const void* bytes, uint32_t length) {
  const uLong start = adler32(0L, Z_NULL, 0);
  if (length == 0) return static_cast<uint32_t>(start);
  return static_cast<uint32_t>(
      adler32(start, static_cast<const Bytef*>(bytes), length));
}

uint32_t Adler32Update(uint32_t sum, const void* bytes, uint32_t length) {
  if (length == 0) return sum;
  return static_cast<uint32_t>(adler32(sum, static_cast<const Bytef*>(bytes), length));
}

// The file is read in pieces to its end, not in one buffer sized by
// seeking to the end: a directory opens with "rb" too, and seeking to its
// end on ext4 answers 2^63 - 1, a buffer that cannot be had (the process
// would end on the allocation). Its reads fail at once; as for any short
// read, the sum is that of the bytes read (none: 1).
uint32_t FileAdler32(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  uLong sum = adler32(0L, Z_NULL, 0);
  std::vector<unsigned char> chunk(65536);
  size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) != 0) {
    sum = adler32(sum, chunk.data(), static_cast<uInt>(got));
  }
  std::fclose(file);
  return static_cast<uint32_t>(sum);
}

zipFile CreateZip(const std::string& path) {
  return zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
}

namespace {

// Starts a member deflated by minizip, or one whose deflated bytes are
// written as they are (raw).
bool OpenEntry(zipFile zip, const char* name, const time_t* time, int raw, uLong internalAttributes) {
  if (zip == nullptr || name == nullptr) return false;
  const time_t when = time != nullptr ? *time : std::time(nullptr);
  struct tm local;
  std::memset(&local, 0, sizeof(local));
  localtime_r(&when, &local);

  zip_fileinfo info;
  std::memset(&info, 0, sizeof(info));
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year);
  info.dosDate = 0;
  info.internal_fa = internalAttributes;
  info.external_fa = 0;

  return zipOpenNewFileInZip2(zip, name, &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_DEFAULT_COMPRESSION, raw) == ZIP_OK;
}

// minizip's deflate settings for its members.
constexpr int kEntryWindowBits = -MAX_WBITS;
constexpr int kEntryMemoryLevel = 8;

}  // namespace

bool OpenZipEntry(zipFile zip, const char* name, const time_t* time) {
  return OpenEntry(zip, name, time, 0, 0);
}

ZipEntryDeflater::ZipEntryDeflater() : m_stream(), m_ok(false), m_crc(0), m_size(0) {
  m_ok = deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kEntryWindowBits,
                      kEntryMemoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
  m_crc = static_cast<uint32_t>(crc32(0L, Z_NULL, 0));
}

ZipEntryDeflater::~ZipEntryDeflater() { deflateEnd(&m_stream); }

bool ZipEntryDeflater::Run(int flush) {
  unsigned char out[65536];
  while (true) {
    m_stream.next_out = out;
    m_stream.avail_out = sizeof out;
    const int status = deflate(&m_stream, flush);
    if (status == Z_STREAM_ERROR) return m_ok = false;
    m_deflated.append(reinterpret_cast<const char*>(out), sizeof out - m_stream.avail_out);
    if (flush == Z_FINISH ? status == Z_STREAM_END : m_stream.avail_in == 0 && m_stream.avail_out != 0)
      return true;
  }
}

bool ZipEntryDeflater::Write(const void* content, uint32_t length) {
  if (!m_ok || length == 0) return m_ok;
  m_crc = static_cast<uint32_t>(crc32(m_crc, static_cast<const Bytef*>(content), length));
  m_size += length;
  m_stream.next_in = static_cast<Bytef*>(const_cast<void*>(content));
  m_stream.avail_in = length;
  return Run(Z_NO_FLUSH);
}

bool ZipEntryDeflater::Finish() {
  if (!m_ok) return false;
  m_stream.next_in = nullptr;
  m_stream.avail_in = 0;
  return Run(Z_FINISH);
}

bool AddDeflatedZipEntry(zipFile zip, const char* name, const time_t* time,
                         const ZipEntryDeflater& deflater) {
  // minizip marks a member whose content deflate took for text, as the
  // zip format's internal attributes do; a raw member is marked here.
  if (!deflater.Ok() || !OpenEntry(zip, name, time, 1, deflater.IsText() ? 1 : 0)) return false;
  const std::string& bytes = deflater.Deflated();
  bool ok = zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
  if (zipCloseFileInZipRaw(zip, deflater.Size(), deflater.Crc()) != ZIP_OK) ok = false;
  return ok;
}

bool WriteZipEntryPiece(zipFile zip, const void* content, uint32_t length) {
  if (zip == nullptr || (content == nullptr && length != 0)) return false;
  return zipWriteInFileInZip(zip, content, length) == ZIP_OK;
}

bool CloseZipEntry(zipFile zip) {
  return zip != nullptr && zipCloseFileInZip(zip) == ZIP_OK;
}

bool AddZipEntry(zipFile zip, const char* name, const time_t* time,
                 const void* content, uint32_t length) {
  if (zip == nullptr || name == nullptr) return false;
  if (content == nullptr && length != 0) return false;
  if (!OpenZipEntry(zip, name, time)) return false;
  bool ok = WriteZipEntryPiece(zip, content, length);
  // The member is closed even after a failed write, so the handle stays
  // usable for CloseZip.
  if (!CloseZipEntry(zip)) ok = false;
  return ok;
}

bool CloseZip(zipFile zip) {
  if (zip == nullptr) return false;
  return zipClose(zip, nullptr) == ZIP_OK;
}

unzFile OpenUnzip(const std::string& path) { return OpenArchive(path.c_str(), nullptr); }

int ListZipEntries(unzFile unzip, Common::vector<std::string>& names) {
  names.clear();
  if (unzip == nullptr) return UNZ_PARAMERROR;
  // An archive without members is walked completely at once: going to its
  // first member would read its end record as one and answer that a valid
  // archive is a bad one.
  unz_global_info64 global;
  if (unzGetGlobalInfo64(unzip, &global) == UNZ_OK && global.number_entry == 0) return UNZ_END_OF_LIST_OF_FILE;
  int rc = unzGoToFirstFile(unzip);
  while (rc == UNZ_OK) {
    // The name's length comes first, so a name of any length is read whole
    // and never left without its terminating zero.
    unz_file_info64 info;
    rc = unzGetCurrentFileInfo64(unzip, &info, nullptr, 0, nullptr, 0,
                                 nullptr, 0);
    if (rc != UNZ_OK) break;
    std::vector<char> name(info.size_filename + 1, '\0');
    rc = unzGetCurrentFileInfo64(unzip, &info, name.data(), name.size(),
                                 nullptr, 0, nullptr, 0);
    if (rc != UNZ_OK) break;
    names.push_back(std::string(name.data(), info.size_filename));
    rc = unzGoToNextFile(unzip);
  }
  return rc;
}

bool GetZipEntrySize(unzFile unzip, const char* name, uint32_t& size) {
  if (unzip == nullptr || name == nullptr) return false;
  if (!LocateMember(unzip, name)) return false;
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(unzip, &info, nullptr, 0, nullptr, 0, nullptr,
                              0) != UNZ_OK) {
    return false;
  }
  if (info.uncompressed_size > std::numeric_limits<uint32_t>::max()) {
    return false;
  }
  size = static_cast<uint32_t>(info.uncompressed_size);
  return true;
}

bool ReadZipEntry(unzFile unzip, const char* name, void* destination,
                  uint32_t length) {
  if (unzip == nullptr || name == nullptr) return false;
  if (destination == nullptr && length != 0) return false;
  if (!LocateMember(unzip, name)) return false;
  if (unzOpenCurrentFile(unzip) != UNZ_OK) return false;
  // unzReadCurrentFile counts in unsigned and answers in int, so a long
  // read goes in pieces that both can hold.
  constexpr uint32_t kPiece = 1u << 30;
  bool ok = true;
  unsigned char* to = static_cast<unsigned char*>(destination);
  uint32_t left = length;
  while (ok && left != 0) {
    const unsigned want = std::min(left, kPiece);
    const int got = unzReadCurrentFile(unzip, to, want);
    if (got < 0) {
      ok = false;
    } else if (got == 0) {
      break;  // the member is shorter than the destination
    } else {
      to += got;
      left -= static_cast<uint32_t>(got);
    }
  }
  // Closing after a complete read checks the member's CRC.
  if (unzCloseCurrentFile(unzip) != UNZ_OK) ok = false;
  return ok;
}

bool ReadZipEntryInPieces(unzFile unzip, const char* name,
                          const std::function<void(const unsigned char*, uint32_t)>& consume) {
  if (unzip == nullptr || name == nullptr) return false;
  if (!LocateMember(unzip, name)) return false;
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(unzip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  if (unzOpenCurrentFile(unzip) != UNZ_OK) return false;
  std::vector<unsigned char> piece(kZipReadPiece);
  uint64_t total = 0;
  bool ok = true;
  for (;;) {
    const int got = unzReadCurrentFile(unzip, piece.data(), kZipReadPiece);
    if (got < 0) {
      ok = false;
      break;
    }
    if (got == 0) break;
    total += static_cast<uint64_t>(got);
    consume(piece.data(), static_cast<uint32_t>(got));
  }
  // Closing after the last listed byte checks the member's CRC; a member
  // that ended early is not checked by the close, so its count tells.
  if (unzCloseCurrentFile(unzip) != UNZ_OK) ok = false;
  return ok && total == info.uncompressed_size;
}

bool CloseUnzip(unzFile unzip) {
  if (unzip == nullptr) return false;
  return unzClose(unzip) == UNZ_OK;
}

// ---------------------------------------------------------------------------
// _ZipInMemoryFile

_ZipInMemoryFile::_ZipInMemoryFile()
    : m_buffer(nullptr),
      m_capacity(0),
      m_position(std::numeric_limits<uint32_t>::max()),
      m_size(0),
      m_open(false) {}

_ZipInMemoryFile::_ZipInMemoryFile(const _ZipInMemoryFile& other)
    : _ZipInMemoryFile() {
  *this = other;
}

_ZipInMemoryFile::~_ZipInMemoryFile() { release(); }

void _ZipInMemoryFile::release() {
  delete[] m_buffer;
  m_buffer = nullptr;
}

_ZipInMemoryFile& _ZipInMemoryFile::operator=(const _ZipInMemoryFile& other) {
  if (this == &other) return *this;
  release();
  m_capacity = 0;
  m_size = 0;
  if (other.m_capacity != 0 && other.m_buffer != nullptr) {
    m_buffer = new unsigned char[other.m_capacity];
    m_capacity = other.m_capacity;
    m_size = std::min(other.m_size, other.m_capacity);
    m_position = other.m_position;
    std::memcpy(m_buffer, other.m_buffer, m_size);
    std::memset(m_buffer + m_size, 0, m_capacity - m_size);
  }
  return *this;
}

zlib_filefunc_def* _ZipInMemoryFile::fileFunctions() {
  if (!m_fileFunctions) {
    m_fileFunctions = std::make_unique<zlib_filefunc_def>();
    m_fileFunctions->zopen_file = &_ZIMF_open_file;
    m_fileFunctions->zread_file = &_ZIMF_read_file;
    m_fileFunctions->zwrite_file = &_ZIMF_write_file;
    m_fileFunctions->ztell_file = &_ZIMF_tell_file;
    m_fileFunctions->zseek_file = &_ZIMF_seek_file;
    m_fileFunctions->zclose_file = &_ZIMF_close_file;
    m_fileFunctions->zerror_file = &_ZIMF_error_file;
    m_fileFunctions->opaque = this;
  }
  return m_fileFunctions.get();
}

zipFile _ZipInMemoryFile::createZip() {
  m_outOfMemory = false;
  return zipOpen2("", APPEND_STATUS_CREATE, nullptr, fileFunctions());
}

unzFile _ZipInMemoryFile::openUnzip() { return OpenArchive(nullptr, fileFunctions()); }

OutputStream& _ZipInMemoryFile::writeTo(OutputStream& stream) const {
  if (m_size != 0 && m_buffer != nullptr) stream.write(m_buffer, m_size);
  return stream;
}

void _ZipInMemoryFile::getData(std::string& data) const {
  if (m_buffer == nullptr) {
    data.clear();
    return;
  }
  data.assign(reinterpret_cast<const char*>(m_buffer), m_size);
}

voidpf ZCALLBACK _ZipInMemoryFile::_ZIMF_open_file(voidpf opaque,
                                                   const char* /*name*/,
                                                   int mode) {
  _ZipInMemoryFile* self = static_cast<_ZipInMemoryFile*>(opaque);
  if (self == nullptr) return nullptr;
  const bool read =
      (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ;
  const bool existing = (mode & ZLIB_FILEFUNC_MODE_EXISTING) != 0;
  const bool create = (mode & ZLIB_FILEFUNC_MODE_CREATE) != 0;
  if (read || (existing && self->m_buffer != nullptr) ||
      (!existing && !create)) {
    self->m_open = true;
    return self->m_buffer;
  }
  // A new, empty archive.
  unsigned char* fresh = new (std::nothrow) unsigned char[kGrowStep];
  if (fresh == nullptr) return nullptr;
  std::memset(fresh, 0, kGrowStep);
  self->release();
  self->m_buffer = fresh;
  self->m_capacity = kGrowStep;
  self->m_position = 0;
  self->m_size = 0;
  self->m_open = true;
  return self->m_buffer;
}

uLong ZCALLBACK _ZipInMemoryFile::_ZIMF_read_file(voidpf opaque,
                                                  voidpf stream,
                                                  void* destination,
                                                  uLong count) {
  _ZipInMemoryFile* self = static_cast<_ZipInMemoryFile*>(opaque);
  if (self == nullptr || stream == nullptr || self->m_buffer == nullptr) {
    return 0;
  }
  const size_t position = self->m_position;
  const size_t size = self->m_size;
  if (position > size || count > size - position) return 0;
  if (count == 0) return 0;
  if (destination == nullptr) return 0;
  std::memcpy(destination, self->m_buffer + position, count);
  self->m_position = static_cast<uint32_t>(position + count);
  return count;
}

uLong ZCALLBACK _ZipInMemoryFile::_ZIMF_write_file(voidpf opaque,
                                                   voidpf stream,
                                                   const void* source,
                                                   uLong count) {
  _ZipInMemoryFile* self = static_cast<_ZipInMemoryFile*>(opaque);
  if (self == nullptr || stream == nullptr || self->m_buffer == nullptr) {
    return 0;
  }
  if (count == 0) return 0;
  if (source == nullptr) return 0;
  constexpr size_t kLimit = kLimit32;
  const size_t position = self->m_position;
  // The end of the write must stay a 32-bit offset: past it, the end would
  // wrap and no growth would cover the copy. A write that starts past the
  // data leaves zeros between (the bytes past the data always are).
  if (count > kLimit - position) return 0;
  const size_t end = position + count;
  if (end > self->m_capacity) {
    const size_t shortfall = end - self->m_capacity;
    const size_t stepped = static_cast<size_t>(self->m_capacity) +
                           shortfall / kGrowStep * kGrowStep + kGrowStep;
    if (stepped > kLimit) return 0;
    // The buffer grows to the stepped size; it is first asked at double its
    // size, so that an archive written in many pieces is copied a few times
    // in all, not once per piece, and at the stepped size when that fails.
    // The capacity is never seen, so every result stays as with the
    // stepped growth alone: a write fails only when the stepped size
    // cannot be had.
    size_t grown = std::max(stepped, std::min<size_t>(2 * static_cast<size_t>(self->m_capacity), kLimit));
    unsigned char* larger = new (std::nothrow) unsigned char[grown];
    if (larger == nullptr && grown > stepped) {
      grown = stepped;
      larger = new (std::nothrow) unsigned char[grown];
    }
    if (larger == nullptr) {
      self->m_outOfMemory = true;
      return 0;
    }
    std::memcpy(larger, self->m_buffer, self->m_size);
    std::memset(larger + self->m_size, 0, grown - self->m_size);
    delete[] self->m_buffer;
    self->m_buffer = larger;
    self->m_capacity = static_cast<uint32_t>(grown);
  }
  std::memcpy(self->m_buffer + position, source, count);
  self->m_position = static_cast<uint32_t>(end);
  if (self->m_position > self->m_size) self->m_size = self->m_position;
  return count;
}

long ZCALLBACK _ZipInMemoryFile::_ZIMF_tell_file(voidpf opaque,
                                                 voidpf stream) {
  _ZipInMemoryFile* self = static_cast<_ZipInMemoryFile*>(opaque);
  if (self == nullptr || stream == nullptr) return -1;
  return static_cast<long>(self->m_position);
}

long ZCALLBACK _ZipInMemoryFile::_ZIMF_seek_file(voidpf opaque, voidpf stream,
                                                 uLong offset, int origin) {
  _ZipInMemoryFile* self = static_cast<_ZipInMemoryFile*>(opaque);
  if (self == nullptr || stream == nullptr) return -1;
  // Relative offsets come as unsigned numbers; a backward move is their
  // two's complement.
  const long long signedOffset = static_cast<long long>(offset);
  long long base;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      base = 0;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = self->m_position;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = self->m_size;
      break;
    default:
      return 0;
  }
  // base is at most 2^32 - 1, so the sum cannot overflow a 64-bit number
  // unless the offset is itself near its limit.
  if (signedOffset > 0 &&
      signedOffset > std::numeric_limits<long long>::max() - base) {
    return -1;
  }
  // A place past the data is taken, as a file's seek takes it. One that no
  // 32-bit offset holds is refused: taken, it would wrap (2^32 to 0, a
  // move before the start to 4 GiB on), and the next write would land on
  // the archive's first bytes instead of after them.
  const long long target = origin == ZLIB_FILEFUNC_SEEK_SET
                               ? static_cast<long long>(offset > kLimit32 ? kLimit32 + 1 : offset)
                               : base + signedOffset;
  if (target < 0 || target > static_cast<long long>(kLimit32)) return -1;
  self->m_position = static_cast<uint32_t>(target);
  return 0;
}

int ZCALLBACK _ZipInMemoryFile::_ZIMF_close_file(voidpf opaque,
                                                 voidpf stream) {
  _ZipInMemoryFile* self = static_cast<_ZipInMemoryFile*>(opaque);
  if (self == nullptr || stream == nullptr) return 0;
  self->m_open = false;
  return 0;
}

int ZCALLBACK _ZipInMemoryFile::_ZIMF_error_file(voidpf /*opaque*/,
                                                 voidpf /*stream*/) {
  return 0;
}

OutputStream& operator<<(OutputStream& stream, const _ZipInMemoryFile& file) {
  return file.writeTo(stream);
}

}  // namespace Compression
}  // namespace Common
