// The remote client against a scripted command server on loopback: the
// exact requests, the replies it accepts, and the replies and failures it
// must never take for a command that ran.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

#include "cli/runner/client_command.h"
#include "cli/runner/http_client.h"
#include "cli/tests/command_server.h"
#include "common/output_stream.h"

namespace {

using nlohmann::json;
using qmvlk_test::CommandServer;
using qmvlk_test::Raw;
using qmvlk_test::Reply;
using namespace VLKSCL_PRIVATE;

// The server answers its scripted replies in order, one to each request, so three replies serve
// the three calls. A GET carries no Content-Length line, while a POST carries one even when its
// body is empty. The last body goes out with its blank, "=" and "&" unescaped: 16 bytes of
// "PN0=Command&PV0=" and 7 of "a b=c&d" make the 23 in the head.
TEST(HttpExchangeTest, RequestsCarryOnlyTheRequestLineAndTheBodyLength) {
  CommandServer server(json::array({Reply({{"Version", "8.4.13.0"}}), Reply({}), Reply({})}));
  std::string body;
  ASSERT_TRUE(SendServerRequest(server.address(), "GET", "/GetVariables.json", "", body));
  EXPECT_EQ(body, "{\"Version\":\"8.4.13.0\"}");
  ASSERT_TRUE(SendServerRequest(server.address(), "POST", "/ExitApplication.json", "", body));
  ASSERT_TRUE(SendServerRequest(server.address(), "POST", "/BeginCLICommand.json", "PN0=Command&PV0=a b=c&d", body));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0]["head"], "GET /GetVariables.json HTTP/1.0");
  EXPECT_EQ(requests[1]["head"], "POST /ExitApplication.json HTTP/1.0\r\nContent-Length: 0");
  EXPECT_EQ(requests[1]["body"], "");
  EXPECT_EQ(requests[2]["head"], "POST /BeginCLICommand.json HTTP/1.0\r\nContent-Length: 23");
  EXPECT_EQ(requests[2]["body"], "PN0=Command&PV0=a b=c&d");
}

// The declared length alone decides what the body is: further bytes are dropped, fewer fail the
// exchange, and without a header spelled exactly "Content-Length" the body is empty. The
// overflowing case is 2^32 + 5; cut to 32 bits it would read as 5, just the five bytes sent, and
// pass for a good reply. In the split case the head takes 38 bytes, so a split at 40 leaves "ab"
// with the head and "cdef" for a later read.
TEST(HttpExchangeTest, ReplyIsBoundedByItsContentLength) {
  // This one line takes 8312 bytes, which pushes Content-Length and the blank line out of the
  // first read. Shortening it far enough would turn the refusal expected below into a success.
  const std::string longHeader = "X-Filler: " + std::string(8300, 'x') + "\r\n";
  struct Case {
    const char* name;
    json entry;
    bool ok;
    std::string body;
  } cases[] = {
      {"length with a blank", Raw("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello"), true, "hello"},
      {"length without a blank", Raw("HTTP/1.0 200 OK\r\nContent-Length:12\r\n\r\nhello world!"), true,
       "hello world!"},
      {"no length", Raw("HTTP/1.0 200 OK\r\n\r\nignored"), true, ""},
      {"length in another case", Raw("HTTP/1.0 200 OK\r\ncontent-length: 3\r\n\r\nabc"), true, ""},
      {"status 500 is a reply", Raw("HTTP/1.0 500 Oops\r\nContent-Length: 2\r\n\r\n{}"), true, "{}"},
      {"bytes beyond the length", Raw("HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcdef"), true, "abc"},
      {"body in a later read", json{{"raw", "HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nabcdef"}, {"split", 40}},
       true, "abcdef"},
      {"closed in the body", Raw("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc"), false, ""},
      {"negative length", Raw("HTTP/1.0 200 OK\r\nContent-Length: -1\r\n\r\nabc"), false, ""},
      {"huge length, closed in the body", Raw("HTTP/1.0 200 OK\r\nContent-Length: 2000000000\r\n\r\nabc"), false, ""},
      {"overflowing length", Raw("HTTP/1.0 200 OK\r\nContent-Length: 4294967301\r\n\r\nabcde"), false, ""},
      {"header beyond the first read", Raw("HTTP/1.0 200 OK\r\n" + longHeader + "Content-Length: 2\r\n\r\n{}"),
       false, ""},
      {"status line not ended", Raw("HTTP/1.0 200 OK"), false, ""},
      {"first byte CR", Raw("\r\nContent-Length: 2\r\n\r\n{}"), false, ""},
      {"closed without reply", json{{"close", true}}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandServer server(json::array({c.entry}));
    // The old text shows that a successful call replaces the body even when the reply has none:
    // "no length" must end with "", not "stale".
    std::string body = "stale";
    EXPECT_EQ(SendServerRequest(server.address(), "GET", "/GetVariables.json", "", body), c.ok);
    // After a failure the content of the body is left open, so callers may rely on the return
    // value only.
    if (c.ok) {
      EXPECT_EQ(body, c.body);
    }
  }
}

// A signal that comes while the reply is awaited (a handler installed
// without restart, as for the signals a running command holds) does not
// end the wait: failed there, the exchange would report a server that is
// still running the command as one that could not be reached.
TEST(HttpExchangeTest, ASignalWhileTheReplyIsAwaitedDoesNotEndTheWait) {
  struct sigaction quiet {};
  quiet.sa_handler = [](int) {};
  sigemptyset(&quiet.sa_mask);
  // Without SA_RESTART a blocking call interrupted by the signal returns with EINTR, and the
  // client has to resume the wait itself. With the flag set the kernel could resume it, and the
  // test would prove nothing.
  quiet.sa_flags = 0;
  struct sigaction before {};
  ASSERT_EQ(0, sigaction(SIGALRM, &quiet, &before));
  json entry = Raw("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n{}");
  // The reply has to be held back past the 200 ms of the timer below, or the signal would find no
  // wait to interrupt.
  entry["delay"] = 1;
  CommandServer server(json::array({entry}));
  // The interval stays zero, so the alarm fires once.
  itimerval timer{};
  timer.it_value.tv_usec = 200000;
  ASSERT_EQ(0, setitimer(ITIMER_REAL, &timer, nullptr));
  std::string body;
  const bool ok = SendServerRequest(server.address(), "GET", "/GetVariables.json", "", body);
  // The timer is disarmed before the old handler returns, because the default action of SIGALRM
  // ends the process. The result is kept in a variable and checked only after this cleanup, so a
  // failed expectation cannot skip it.
  timer = itimerval{};
  setitimer(ITIMER_REAL, &timer, nullptr);
  sigaction(SIGALRM, &before, nullptr);
  EXPECT_TRUE(ok);
  EXPECT_EQ(body, "{}");
}

TEST(HttpExchangeTest, AddressesThatCannotConnectFail) {
  std::string body;
  // A port nobody listens on: bind one and close it again.
  int port = 0;
  {
    CommandServer server(json::array());
    port = server.port();
  }
  // After the closed port come an address without a port, a host that is neither a dotted address
  // nor a name that resolves, and a name under ".invalid", a domain reserved so that it never
  // resolves.
  for (const std::string& address : {"127.0.0.1:" + std::to_string(port), std::string("127.0.0.1"),
                                    std::string("1x.0.0.1:80"), std::string("no-such-host.invalid:80")}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(SendServerRequest(address, "GET", "/GetVariables.json", "", body));
  }
}

// In the C library's short form the last number fills the remaining bytes, so 127.1 is 127.0.0.1.
TEST(HttpExchangeTest, HostNamesAreLookedUpAndDottedAddressesReadAsTheCLibraryReadsThem) {
  CommandServer server(json::array({Reply({{"Version", "1"}}), Reply({{"Version", "1"}})}));
  const std::string port = std::to_string(server.port());
  std::string body;
  EXPECT_TRUE(SendServerRequest("localhost:" + port, "GET", "/GetVariables.json", "", body));
  EXPECT_TRUE(SendServerRequest("127.1:" + port, "GET", "/GetVariables.json", "", body));
  // A port past 16 bits is not the server's port cut short.
  EXPECT_FALSE(SendServerRequest("127.0.0.1:" + std::to_string(server.port() + 65536), "GET", "/GetVariables.json",
                                 "", body));
  // Port + 65536 cut to 16 bits is the server's own port, so a third request here would mean that
  // the number had been truncated.
  EXPECT_EQ(server.Requests().size(), 2u);
}

// The client operations in remote mode.
class RemoteClientTest : public ::testing::Test {
 protected:
  // The address is static and outlives a test, while each server is local to a test body and
  // already gone here. Left set, it would point later client calls at a dead server.
  void TearDown() override { QMVLKCLI::sRemoteServerAddress.clear(); }
};

TEST_F(RemoteClientTest, BeginSendsTheTextUnchangedAndReadsTheReplyKeys) {
  CommandServer server(json::array({
      Reply({{"ReturnCode", "1"}}),
      Reply({{"Result", "7"}, {"ParamOut", "Enter the name: "}, {"OutputBuffer", "line one\\nline two\\n"}}),
  }));
  QMVLKCLI::sRemoteServerAddress = server.address();
  Common::OutputStreamToBuffer output;
  // The status and the parameter text start with recognisable values: the first reply has neither
  // "Result" nor "ParamOut", and both must come through untouched. In the second reply
  // "ReturnCode" is missing, which reads as 0.
  SCLStatus status = kStatusPassword;
  std::string parameterText = "as set";
  EXPECT_EQ(BeginCLICommand("ctrl slot=0 show", output, status, parameterText), 1);
  EXPECT_EQ(status, kStatusPassword);
  EXPECT_EQ(parameterText, "as set");
  EXPECT_EQ(BeginCLICommand("x", output, status, parameterText), 0);
  EXPECT_EQ(status, kStatusPrompt);
  EXPECT_EQ(parameterText, "Enter the name: ");
  // The reply text holds a backslash and an "n"; the client turns them into real line ends before
  // it writes to the stream.
  EXPECT_EQ(std::string(output.getData()), "line one\nline two\n");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["path"], "/BeginCLICommand.json");
  EXPECT_EQ(requests[0]["body"], "PN0=Command&PV0=ctrl slot=0 show");
}

// "Result" is the status as its number reads: a negative one is a status
// above 8, which the runner ends.
TEST_F(RemoteClientTest, ANegativeResultIsTheStatusItsNumberGives) {
  CommandServer server(json::array({Reply({{"Result", "-1"}, {"ReturnCode", "2"}})}));
  QMVLKCLI::sRemoteServerAddress = server.address();
  Common::OutputStreamToBuffer output;
  SCLStatus status = kStatusDone;
  std::string parameterText;
  EXPECT_EQ(BeginCLICommand("x", output, status, parameterText), 2);
  // Compared as unsigned, -1 is 4294967295 and therefore above 8; a signed comparison would put it
  // below every valid status.
  EXPECT_EQ(static_cast<unsigned>(status), static_cast<unsigned>(-1));
}

// A begin or an abort that fails changes nothing and returns 0; a continue
// that fails ends the command as an error: the question it answered would
// otherwise stand and be answered again for ever.
TEST_F(RemoteClientTest, AFailedOrGarbledExchangeEndsOnlyAContinueAsAnError) {
  const json failures[] = {json{{"close", true}}, Raw("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n[1,2]"),
                           Reply({{"Result", "99999999999"}}), Reply({{"ReturnCode", "-99999999999"}}),
                           // Read in 32 bits it would be 0: a failure as a success.
                           Reply({{"ReturnCode", "4294967296"}})};
  for (const json& failure : failures) {
    SCOPED_TRACE(failure.dump());
    // Begin, abort and continue each use up one reply, so the failure is scripted three times.
    CommandServer server(json::array({failure, failure, failure}));
    QMVLKCLI::sRemoteServerAddress = server.address();
    Common::OutputStreamToBuffer output;
    SCLStatus status = kStatusPassword;
    std::string parameterText = "as set";
    EXPECT_EQ(BeginCLICommand("ctrl slot=0 show", output, status, parameterText), 0);
    EXPECT_EQ(status, kStatusPassword);
    EXPECT_EQ(parameterText, "as set");
    // This must be checked before the continue, which writes its error message to the same stream.
    EXPECT_TRUE(output.isEmpty());
    EXPECT_EQ(AbortCLICommand(kAbortUserDeclined), 0);
    EXPECT_EQ(ContinueCLICommand("answer", output, status, parameterText), 1);
    EXPECT_EQ(status, kStatusError);
    EXPECT_NE(std::string(output.getData()).find("Error: The command server at " + server.address()),
              std::string::npos);
  }
}

// The return code of the reply is passed back, and 0 stands in when there is none. The two named
// reasons go out with a trailing comma, whereas the value 9 is sent as "AROther" without one.
TEST_F(RemoteClientTest, AbortNamesTheReason) {
  CommandServer server(json::array({Reply({{"ReturnCode", "4"}}), Reply({}), Reply({})}));
  QMVLKCLI::sRemoteServerAddress = server.address();
  EXPECT_EQ(AbortCLICommand(kAbortFileOpenFailed), 4);
  EXPECT_EQ(AbortCLICommand(kAbortPromptingNotAllowed), 0);
  EXPECT_EQ(AbortCLICommand(static_cast<SCLAbortReason>(9)), 0);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0]["body"], "PN0=Reason&PV0=ARFileOpenFailed,");
  EXPECT_EQ(requests[1]["body"], "PN0=Reason&PV0=ARUserPromptingNotAllowed,");
  EXPECT_EQ(requests[2]["body"], "PN0=Reason&PV0=AROther");
}

}  // namespace
