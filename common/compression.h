// Compression: the thin layer through which the system uses zlib and
// minizip.
//
// It offers whole-stream deflate and inflate between the library's streams,
// the Adler-32 checksum of a memory block or a file, zip archives written on
// disk or in memory one member per call, and members read back by name. The
// diagnostic report is built with these calls: its members go into an
// archive held in memory (_ZipInMemoryFile), the archive's bytes go to the
// report file, and validation reads members back to compare checksums.
//
// Every call that writes an archive answers whether it worked, so that a
// full disk or a failed close is never mistaken for a complete archive.

#ifndef QMVLK_COMMON_COMPRESSION_H_
#define QMVLK_COMMON_COMPRESSION_H_

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include <ioapi.h>
#include <unzip.h>
#include <zip.h>

#include "common/vector.h"

namespace Common {

class InputStream;
class OutputStream;

namespace Compression {

// Largest result that Decompress produces: 8 MiB.
constexpr uint32_t kMaxDecompressedSize = 8388608;

// zlib-format deflate (header and Adler-32 trailer) of the whole input at
// the default level. False on any zlib error; output written before the
// failure stays written.
bool Compress(InputStream& input, OutputStream& output);

// Inflates a zlib-format input whose result fits in kMaxDecompressedSize
// bytes and writes the result in one write. False, with nothing written,
// when the input is not a complete stream or its result does not fit.
bool Decompress(InputStream& input, OutputStream& output);

// zlib's Adler-32 of the block, started from zlib's initial value (1).
uint32_t Adler32(const void* bytes, uint32_t length);

// Continues an Adler-32 sum (the value of an earlier call, 1 for none)
// over the block, so a long input can be summed piece by piece.
uint32_t Adler32Update(uint32_t sum, const void* bytes, uint32_t length);

// Adler-32 of the whole content of the file at path; 0 when the file does
// not open or cannot be read.
uint32_t FileAdler32(const std::string& path);

// A new archive file at path, replacing any existing file; null on failure.
zipFile CreateZip(const std::string& path);

// Adds one deflated member holding length bytes of content. Its date is the
// local time of *time, or of now when time is null. False when zip is null
// or minizip reports an error (a failed write, a full disk).
bool AddZipEntry(zipFile zip, const char* name, const time_t* time,
                 const void* content, uint32_t length);

// The same member written in pieces: OpenZipEntry starts it (its date as
// above), each WriteZipEntryPiece deflates the next bytes of its content,
// and CloseZipEntry ends it; a member that was opened is closed even after
// a failed write, so the handle stays usable. Each answers false when zip
// is null or minizip reports an error.
bool OpenZipEntry(zipFile zip, const char* name, const time_t* time);
bool WriteZipEntryPiece(zipFile zip, const void* content, uint32_t length);
bool CloseZipEntry(zipFile zip);

// The content of one member deflated apart from any archive, exactly as
// the pieces of OpenZipEntry's member are deflated (the same method, level,
// window and memory), so that AddDeflatedZipEntry then adds the member
// OpenZipEntry, the same pieces and CloseZipEntry would have made. Several
// may work at once, on different threads.
class ZipEntryDeflater {
 public:
  ZipEntryDeflater();
  ~ZipEntryDeflater();
  ZipEntryDeflater(const ZipEntryDeflater&) = delete;
  ZipEntryDeflater& operator=(const ZipEntryDeflater&) = delete;

  // Deflates the next bytes of the content; false after any zlib error.
  bool Write(const void* content, uint32_t length);
  // Ends the content; false after any zlib error.
  bool Finish();

  // True while no zlib call has failed.
  bool Ok() const { return m_ok; }
  const std::string& Deflated() const { return m_deflated; }
  uint32_t Crc() const { return m_crc; }
  uint32_t Size() const { return m_size; }
  // True when deflate took the content for text.
  bool IsText() const { return m_stream.data_type == Z_TEXT; }

 private:
  bool Run(int flush);

  z_stream m_stream;
  bool m_ok;
  std::string m_deflated;
  uint32_t m_crc;
  uint32_t m_size;
};

// Adds the finished content of deflater as one member (its date as for
// OpenZipEntry). False when zip is null, the deflater failed or minizip
// reports an error.
bool AddDeflatedZipEntry(zipFile zip, const char* name, const time_t* time,
                         const ZipEntryDeflater& deflater);

// Closes the archive without a global comment, writing its central
// directory. False when zip is null or the directory or the close fails.
bool CloseZip(zipFile zip);

// The archive at path opened for reading; null when it is missing or not
// an archive.
unzFile OpenUnzip(const std::string& path);

// Replaces names with the name of every member in archive order. Returns
// the status that ended the walk: UNZ_END_OF_LIST_OF_FILE after a complete
// walk, or the error met on the way.
int ListZipEntries(unzFile unzip, Common::vector<std::string>& names);

// Locates the member by its exact name and stores its uncompressed size.
// True when the member was found and its size fits 32 bits; size is left
// alone otherwise.
bool GetZipEntrySize(unzFile unzip, const char* name, uint32_t& size);

// Reads up to length bytes of the named member into destination. True when
// the member was found and read without error (for a member read to its
// end, its CRC checked too).
bool ReadZipEntry(unzFile unzip, const char* name, void* destination,
                  uint32_t length);

// Size of the pieces ReadZipEntryInPieces hands over.
constexpr uint32_t kZipReadPiece = 65536;

// Reads the named member from its start to its end in pieces of at most
// kZipReadPiece bytes, handing each to consume in order; only one piece is
// held at a time, whatever size the archive's directory claims. True when
// the member was found, exactly as many bytes as the directory lists were
// read without error, and its CRC matched; a damaged or short member gives
// false (consume may have seen part of it).
bool ReadZipEntryInPieces(unzFile unzip, const char* name,
                          const std::function<void(const unsigned char*, uint32_t)>& consume);

// Closes the archive. False when unzip is null or the close fails.
bool CloseUnzip(unzFile unzip);

// The names the report code uses for the two member reads.
inline bool GetUnzipEntrySize(unzFile unzip, const char* name,
                              uint32_t& size) {
  return GetZipEntrySize(unzip, name, size);
}
inline bool ReadUnzipEntry(unzFile unzip, const char* name, void* destination,
                           uint32_t length) {
  return ReadZipEntry(unzip, name, destination, length);
}

// A growable byte array that minizip reads and writes as if it were a file,
// so an archive can be built (and read) without touching the disk.
//
// Positions and sizes are 32-bit; every callback checks them before it
// touches the buffer, so a bad offset or count from minizip (or from a
// damaged archive) fails the call instead of reaching outside the array.
class _ZipInMemoryFile {
 public:
  static constexpr uint32_t kGrowStep = 4096;

  _ZipInMemoryFile();
  // A copy holds its own array; see operator=.
  _ZipInMemoryFile(const _ZipInMemoryFile& other);
  virtual ~_ZipInMemoryFile();

  // Takes over a copy of other's archive bytes, capacity and position; an
  // other without capacity leaves this object empty.
  _ZipInMemoryFile& operator=(const _ZipInMemoryFile& other);

  // A new archive in this object, dropping any earlier content; null on
  // failure.
  zipFile createZip();
  // The archive held here, opened for reading; null when it holds none.
  unzFile openUnzip();

  // Writes the archive bytes in one write; nothing when there are none.
  OutputStream& writeTo(OutputStream& stream) const;
  // data becomes the archive bytes.
  void getData(std::string& data) const;
  // Whether it holds no archive bytes.
  bool empty() const { return m_size == 0 || m_buffer == nullptr; }
  // An archive write found no memory to grow into (since createZip).
  bool outOfMemory() const { return m_outOfMemory; }

  // minizip's file functions. opaque is the object; the stream handle is
  // the buffer pointer and is only tested for null.
  static voidpf ZCALLBACK _ZIMF_open_file(voidpf opaque, const char* name,
                                          int mode);
  static uLong ZCALLBACK _ZIMF_read_file(voidpf opaque, voidpf stream,
                                         void* destination, uLong count);
  static uLong ZCALLBACK _ZIMF_write_file(voidpf opaque, voidpf stream,
                                          const void* source, uLong count);
  static long ZCALLBACK _ZIMF_tell_file(voidpf opaque, voidpf stream);
  static long ZCALLBACK _ZIMF_seek_file(voidpf opaque, voidpf stream,
                                        uLong offset, int origin);
  static int ZCALLBACK _ZIMF_close_file(voidpf opaque, voidpf stream);
  static int ZCALLBACK _ZIMF_error_file(voidpf opaque, voidpf stream);

 private:
  // The table handed to minizip, built on first use.
  zlib_filefunc_def* fileFunctions();
  void release();

  unsigned char* m_buffer;  // archive bytes; null until created
  uint32_t m_capacity;      // bytes allocated
  uint32_t m_position;      // read or write offset; all bits set when new
  uint32_t m_size;          // bytes of archive data
  bool m_open;              // minizip holds the file open
  bool m_outOfMemory = false;
  std::unique_ptr<zlib_filefunc_def> m_fileFunctions;
};

OutputStream& operator<<(OutputStream& stream, const _ZipInMemoryFile& file);

}  // namespace Compression
}  // namespace Common

#endif  // QMVLK_COMMON_COMPRESSION_H_
