// The remote command server's reply head: any first block is read or
// refused; a head read gives a body offset inside the block and a body
// length that is no negative number read as unsigned.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/runner/http_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  bool overflow = false;
  (void)ParseInt(text, &overflow);
  HttpReplyHead head;
  if (!ParseReplyHead(text.data(), text.size(), head)) return 0;
  if (head.bodyOffset > size) std::abort();
  std::uint32_t length = 0;
  if (ReplyBodyLength(head, length) && length > static_cast<std::uint32_t>(INT32_MAX)) std::abort();
  return 0;
}
