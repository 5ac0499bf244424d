#include "cli/runner/http_client.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "cli/words/text_helpers.h"
#include "common/logger.h"

namespace {

constexpr size_t kBlockSize = 8192;
constexpr long kReplyWaitSeconds = 1800;

// Waits until descriptor is readable; false on an error or the time-out.
// A signal held while a command runs interrupts the wait (select is never
// restarted): the wait goes on, where a failure would report a server that
// is running the command as one that could not be reached.
bool WaitReadable(int descriptor) {
  for (;;) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(descriptor, &readable);
    timeval wait{kReplyWaitSeconds, 0};
    const int rc = ::select(descriptor + 1, &readable, nullptr, nullptr, &wait);
    if (rc < 0 && errno == EINTR) continue;
    return rc > 0 && FD_ISSET(descriptor, &readable);
  }
}

long ReadSome(int descriptor, char* buffer, size_t size) { return ::recv(descriptor, buffer, size, 0); }

}  // namespace

int ParseInt(const std::string& text, bool* overflow) {
  if (overflow != nullptr) {
    const long long exact = ReadLeadingDecimal<long long>(text);
    *overflow = exact < INT_MIN || exact > INT_MAX;
  }
  return Common::StringToNumber<int>(text);
}

bool ParseReplyHead(const char* block, size_t size, HttpReplyHead& head) {
  head = HttpReplyHead{};
  if (size == 0 || block[0] == '\r') return false;
  // The status line ends at the first CR from the second byte on.
  const char* end = block + size;
  const char* cr = static_cast<const char*>(std::memchr(block + 1, '\r', size - 1));
  if (cr == nullptr || cr + 1 >= end || cr[1] != '\n') return false;
  head.statusLine.assign(block, cr);
  const char* line = cr + 2;
  for (;;) {
    if (line + 1 < end && line[0] == '\r' && line[1] == '\n') {
      head.bodyOffset = static_cast<size_t>(line + 2 - block);
      return true;
    }
    if (line >= end) return false;
    const char* lineEnd = static_cast<const char*>(std::memchr(line, '\r', static_cast<size_t>(end - line)));
    if (lineEnd == nullptr || lineEnd + 1 >= end || lineEnd[1] != '\n') return false;
    const std::string text(line, lineEnd);
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
      size_t valueStart = colon + 1;
      while (valueStart < text.size() && text[valueStart] == ' ') ++valueStart;
      if (valueStart < text.size()) head.headers[text.substr(0, colon)] = text.substr(valueStart);
    }
    line = lineEnd + 2;
  }
}

bool ReplyBodyLength(const HttpReplyHead& head, uint32_t& length) {
  length = 0;
  const auto it = head.headers.find("Content-Length");
  if (it == head.headers.end()) return true;
  bool overflow = false;
  const int value = ParseInt(it->second, &overflow);
  // Wrapped to 32 bits, "4294967301" would read as 5 and keep 5 bytes of a
  // longer body: the reply cut short.
  if (overflow || value < 0) return false;
  length = static_cast<uint32_t>(value);
  return true;
}

std::string BuildRequestHead(const std::string& method, const std::string& path, size_t bodyLength) {
  std::string request = method + " " + path + " HTTP/1.0\r\n";
  if (method == "POST") request += "Content-Length: " + std::to_string(bodyLength) + "\r\n";
  request += "\r\n";
  return request;
}

namespace VLKCOMMON {

ClientSocket::~ClientSocket() { ClientSocket::Close(); }

void ClientSocket::Close() {
  if (m_descriptor != -1) {
    ::shutdown(m_descriptor, SHUT_RDWR);
    ::close(m_descriptor);
  }
  m_descriptor = -1;
}

bool ClientSocket::ReceiveResponse(int descriptor, std::string& statusLine,
                                   std::map<std::string, std::string>& headers, std::string& body) {
  headers.clear();
  body.clear();
  if (!WaitReadable(descriptor)) return false;
  std::vector<char> block(kBlockSize);
  const long got = ReadSome(descriptor, block.data(), block.size());
  if (got <= 0) return false;
  HttpReplyHead head;
  if (!ParseReplyHead(block.data(), static_cast<size_t>(got), head)) return false;
  statusLine = head.statusLine;
  headers = head.headers;
  uint32_t length = 0;
  if (!ReplyBodyLength(head, length)) return false;
  if (length == 0) return true;
  // Allocated once at the announced length and filled in place; a length
  // that cannot be allocated fails the exchange.
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[length]);
  if (buffer == nullptr) return false;
  const size_t inBlock = static_cast<size_t>(got) - head.bodyOffset;
  size_t have = std::min<size_t>(inBlock, length);
  std::memcpy(buffer.get(), block.data() + head.bodyOffset, have);
  while (have < length) {
    if (!WaitReadable(descriptor)) return false;
    const long more = ReadSome(descriptor, buffer.get() + have, length - have);
    if (more < 0) {
      Logger::Log(0, "Error Receiving from Server. Code: %d", errno);
      return false;
    }
    if (more == 0) return false;
    have += static_cast<size_t>(more);
  }
  body.assign(buffer.get(), length);
  return true;
}

void IPClientSocket::Connect() {
  Close();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  if (!m_host.empty() && std::isalpha(static_cast<unsigned char>(m_host[0]))) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(m_host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
      Close();
      return;
    }
    address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
  } else {
    // As the C library reads a dotted address: "127.1" is 127.0.0.1; text
    // that is none gives INADDR_NONE, which no connect reaches.
    address.sin_addr.s_addr = ::inet_addr(m_host.c_str());
  }
  address.sin_port = htons(static_cast<uint16_t>(m_port));
  m_descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_descriptor == -1) return;
  if (::connect(m_descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) Close();
}

}  // namespace VLKCOMMON

namespace {

// Sends all of data; false when a send fails. A short send is sent on
// from where it stopped: left as it is, the server would read the body
// after a cut request line, and run what it makes of the two.
bool SendAll(int descriptor, const char* data, size_t size, bool logFailure) {
  size_t sent = 0;
  while (sent < size) {
    const size_t piece = std::min(kBlockSize, size - sent);
    const long rc = ::send(descriptor, data + sent, piece, MSG_NOSIGNAL);
    if (rc <= 0) {
      if (logFailure) VLKCOMMON::Logger::Log(0, "Error Sending to Server. Code: %d", errno);
      return false;
    }
    sent += static_cast<size_t>(rc);
  }
  return true;
}

}  // namespace

bool SendServerRequest(const std::string& address, const std::string& method, const std::string& path,
                       const std::string& body, std::string& replyBody, bool* reached) {
  replyBody.clear();
  if (reached != nullptr) *reached = false;
  const size_t colon = address.find(':');
  const std::string host = colon == std::string::npos ? address : address.substr(0, colon);
  const std::string portText = colon == std::string::npos ? address : address.substr(colon + 1);
  const long port = std::strtol(portText.c_str(), nullptr, 10);
  // A port outside 1-65535 is refused: cut to 16 bits, "host:70000" would
  // send the command, password and all, to port 4464, which no one named.
  if (port <= 0 || port > 65535) return false;
  VLKCOMMON::IPClientSocket socket(host, static_cast<int>(port));
  socket.Connect();
  if (socket.GetDescriptor() == -1) return false;
  const std::string head = BuildRequestHead(method, path, body.size());
  if (!SendAll(socket.GetDescriptor(), head.data(), head.size(), false)) return false;
  if (method == "POST" && !body.empty() && !SendAll(socket.GetDescriptor(), body.data(), body.size(), true)) {
    return false;
  }
  if (reached != nullptr) *reached = true;
  std::string statusLine;
  std::map<std::string, std::string> headers;
  return VLKCOMMON::ClientSocket::ReceiveResponse(socket.GetDescriptor(), statusLine, headers, replyBody);
}
