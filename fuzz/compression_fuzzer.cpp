// The compression streams: any input inflates or is refused with nothing
// written, and any input deflates to a stream that inflates back to it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/compression.h"
#include "common/input_stream.h"
#include "common/output_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    Common::InputStreamFromBuffer input(text);
    Common::OutputStreamToBuffer output;
    if (!Common::Compression::Decompress(input, output) && !output.getBuffer().empty()) std::abort();
  }
  Common::InputStreamFromBuffer input(text);
  Common::OutputStreamToBuffer packed;
  if (!Common::Compression::Compress(input, packed)) std::abort();
  Common::InputStreamFromBuffer again(packed.getBuffer());
  Common::OutputStreamToBuffer unpacked;
  if (!Common::Compression::Decompress(again, unpacked) || unpacked.getBuffer() != text) std::abort();
  return 0;
}
