// The HTTP/1.0 client of the remote command server: one TCP connection per
// exchange, one request, one reply bounded by its Content-Length.
//
// The reply's status line and every header line must arrive in the first
// read of at most 8192 bytes; the body may follow in later reads. The
// status code is not looked at. A Content-Length that is negative, does not
// fit 32 bits or cannot be allocated fails the exchange. The reply head
// and the length are read by pure functions over bytes, which the tests
// and fuzz targets call directly.

#ifndef QMVLK_CLI_RUNNER_HTTP_CLIENT_H_
#define QMVLK_CLI_RUNNER_HTTP_CLIENT_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// The signed decimal number after leading white space and one optional
// sign; 0 when no digit follows. Digits beyond 32 bits wrap; overflow, when
// given, is set when they did.
int ParseInt(const std::string& text, bool* overflow = nullptr);

// The head of one reply, read from the bytes of the first read.
struct HttpReplyHead {
  std::string statusLine;
  std::map<std::string, std::string> headers;
  size_t bodyOffset = 0;  // where the body starts in the block
};

// Reads the status line and the header lines from block. False when the
// first byte is CR, or a line, or the header section, does not end with
// CR LF inside the block. A header line without ':' or without a value is
// ignored; a repeated name keeps its last value.
bool ParseReplyHead(const char* block, size_t size, HttpReplyHead& head);

// The body length announced by the "Content-Length" header (exact name):
// 0 when there is none. False when the value is negative or overflows.
bool ReplyBodyLength(const HttpReplyHead& head, uint32_t& length);

// The request text: method, path, " HTTP/1.0", for POST the Content-Length
// of the body, and the empty line.
std::string BuildRequestHead(const std::string& method, const std::string& path, size_t bodyLength);

namespace VLKCOMMON {

// A TCP client socket; the descriptor is -1 while no connection is open.
class ClientSocket {
 public:
  ClientSocket() = default;
  virtual ~ClientSocket();
  ClientSocket(const ClientSocket&) = delete;
  ClientSocket& operator=(const ClientSocket&) = delete;

  // Shuts an open connection down both ways and closes it.
  virtual void Close();

  // Reads one reply from descriptor: its status line, headers and body.
  // Waits at most 1800 s for each read. False when no complete reply came.
  static bool ReceiveResponse(int descriptor, std::string& statusLine, std::map<std::string, std::string>& headers,
                              std::string& body);

  int GetDescriptor() const { return m_descriptor; }

 protected:
  int m_descriptor = -1;
};

// A client socket to a host name or dotted IPv4 address and a port.
class IPClientSocket : public ClientSocket {
 public:
  IPClientSocket(const std::string& host, int port) : m_host(host), m_port(port) {}

  // Opens the connection; the descriptor stays -1 when it failed.
  void Connect();

 private:
  std::string m_host;
  int m_port;
};

}  // namespace VLKCOMMON

// One exchange with the server at address ("host:port"): sends the request
// and reads the reply body into replyBody. False when the exchange failed;
// reached, when given, tells whether the server was connected to and sent
// the request, so that a reply that could not be read (a bad length, a
// short body, a header block past the first read) is told apart from a
// server that could not be reached.
bool SendServerRequest(const std::string& address, const std::string& method, const std::string& path,
                       const std::string& body, std::string& replyBody, bool* reached = nullptr);

#endif  // QMVLK_CLI_RUNNER_HTTP_CLIENT_H_
