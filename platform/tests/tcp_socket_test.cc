// Tests of the TCP socket layer: codes and texts, connections to a loopback listener, time-outs
// and the replaceable call table.
#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/loopback_port.h"

namespace {

using brz::net::TcpConnection;

// A listening socket on 127.0.0.1 at a free port.
class Listener {
 public:
  // The zeroed address leaves the port at 0, so bind lets the system choose a free one.
  // getsockname must follow bind, because only then is there a chosen port to read back into
  // port_.
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // From here on the kernel completes connections by itself and queues them, which lets a test
    // call Connect first and Accept afterwards on the same thread without a deadlock.
    listen(fd_, 4);
  }
  ~Listener() {
    if (peer_ >= 0) close(peer_);
    close(fd_);
  }
  // Blocks until a connection is queued. peer_ holds a single descriptor for the destructor to
  // close, so a second call on the same Listener would lose the first one.
  int Accept() { return peer_ = accept(fd_, nullptr, nullptr); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int peer_ = -1;
  int port_ = 0;
};

TEST(TcpSocketTest, CodesAndTextsFollowTheWindowsSocketsTable) {
  struct Case {
    int error_number;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {ECONNREFUSED, 10061, "Connection refused."},
      {ETIMEDOUT, 10060, "Connection timed out."},
      {EPIPE, 10058, "Cannot send after socket shutdown."},
      {ECONNRESET, 10054, "Connection reset by peer."},
      {EHOSTUNREACH, 10065, "No route to host."},
      {EMFILE, 10024, "Too many open files. Too many open sockets."},
      {ENOTSOCK, 10038, "Socket operation on nonsocket."},
      {EINTR, 10004, "Interrupted function call."},
  };
  // Each row is checked in two steps, errno to code and then code to text. ECONNREFUSED, for
  // example, must give 10061, and 10061 must give "Connection refused."
  for (const Case& c : cases) {
    EXPECT_EQ(brz::net::CodeOfErrno(c.error_number), c.code) << c.error_number;
    EXPECT_STREQ(brz::net::socket_error_text(c.code), c.text);
  }
  EXPECT_EQ(brz::net::CodeOfResolverError(EAI_NONAME), 11001);
  EXPECT_EQ(brz::net::CodeOfResolverError(EAI_AGAIN), 11002);
  EXPECT_EQ(brz::net::CodeOfResolverError(EAI_FAIL), 11003);
  EXPECT_STREQ(brz::net::socket_error_text(11004), "Valid name, no data record of requested type.");
  EXPECT_STREQ(brz::net::socket_error_text(10109), "Class type not found.");
  // A code without a text gives an empty string and not a null pointer; EXPECT_STREQ tells the two
  // apart.
  EXPECT_STREQ(brz::net::socket_error_text(10059), "");
  EXPECT_STREQ(brz::net::socket_error_text(0), "");
}

TEST(TcpSocketTest, SendsAndReceivesThroughALoopbackConnection) {
  Listener listener;
  TcpConnection connection;
  ASSERT_TRUE(connection.Connect("127.0.0.1", listener.port(), 2));
  const int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  // The length 6 is given because the text holds a zero byte: built from the literal alone, the
  // string would end after "ping" with 4 bytes. Receiving all 6 shows that SendAll goes by length
  // and not by terminator.
  ASSERT_TRUE(connection.SendAll(std::string("ping\0x", 6)));
  char got[16] = {};
  ASSERT_EQ(recv(peer, got, sizeof got, 0), 6);
  EXPECT_EQ(std::string(got, 6), std::string("ping\0x", 6));
  ASSERT_EQ(send(peer, "pong", 4, 0), 4);
  char back[8] = {};
  EXPECT_EQ(connection.Receive(back, sizeof back), 4);
  // Closing only the peer's sending side marks the end of the stream, which Receive reports as 0,
  // apart from the -1 of an error.
  shutdown(peer, SHUT_WR);
  EXPECT_EQ(connection.Receive(back, sizeof back), 0);
}

TEST(TcpSocketTest, ARefusedPortAndAnUnknownHostGiveTheirCodes) {
  const int port = brz::FreeLoopbackPort();
  ASSERT_GT(port, 0);
  TcpConnection connection;
  EXPECT_FALSE(connection.Connect("127.0.0.1", port, 2));
  EXPECT_EQ(connection.error(), brz::net::kErrRefused);
  // The top-level name "invalid" is reserved and never resolves. Which resolver error comes back
  // depends on the machine's network, so any code from 11001 to 11004 is accepted.
  EXPECT_FALSE(connection.Connect("no-such-host.invalid", 80, 2));
  EXPECT_GE(connection.error(), 11001);
  EXPECT_LE(connection.error(), 11004);
  EXPECT_FALSE(connection.Connect("127.0.0.1", 0, 2));
  EXPECT_FALSE(connection.is_open());
}

TEST(TcpSocketTest, ASilentPeerEndsTheReceiveWithTimedOut) {
  Listener listener;
  TcpConnection connection;
  // The listener never accepts here, yet Connect succeeds through the listen queue. Nothing is
  // ever sent, so only the time-out can end the Receive below.
  ASSERT_TRUE(connection.Connect("127.0.0.1", listener.port(), 2));
  ASSERT_TRUE(connection.SetReceiveTimeout(1));
  char buffer[8];
  EXPECT_EQ(connection.Receive(buffer, sizeof buffer), -1);
  EXPECT_EQ(connection.error(), brz::net::kErrTimedOut);
}

// Writing to a connection the peer has closed raises SIGPIPE by default, which would end the whole
// test process; reaching the checks shows that the send reports an error instead.
TEST(TcpSocketTest, SendingToAClosedPeerFailsWithoutASignal) {
  Listener listener;
  TcpConnection connection;
  ASSERT_TRUE(connection.Connect("127.0.0.1", listener.port(), 2));
  close(listener.Accept());
  const std::string block(65536, 'x');
  bool failed = false;
  // The first sends can succeed, since they only fill the kernel's buffers before the peer's reset
  // arrives. The loop therefore tries up to 64 blocks of 65536 bytes, 4 MiB in all, and stops at
  // the first failure.
  for (int i = 0; i < 64 && !failed; ++i) failed = !connection.SendAll(block);
  ASSERT_TRUE(failed);
  // Timing decides whether the system reports the reset itself (10054) or a broken pipe, so both
  // codes are accepted.
  EXPECT_TRUE(connection.error() == brz::net::kErrShutdown || connection.error() == 10054);
}

// Replaces the table's send entry. It hands its code back through the error pointer and leaves
// errno alone, so seeing 10055 in the connection proves that the code came from here.
int64_t FailingSend(int, const void*, size_t, int* error) {
  *error = 10055;
  return -1;
}

TEST(TcpSocketTest, TestsReplaceEntriesOfTheCallTable) {
  Listener listener;
  // The table is copied by value; a reference would change along with the entry and leave nothing
  // to restore.
  const brz::net::SocketCalls saved = brz::net::Calls();
  brz::net::Calls().send = FailingSend;
  TcpConnection connection;
  ASSERT_TRUE(connection.Connect("127.0.0.1", listener.port(), 2));
  EXPECT_FALSE(connection.SendAll("x"));
  EXPECT_EQ(connection.error(), 10055);
  brz::net::Calls() = saved;
  // The same connection sends again after the restore, so the entry is looked up at each send and
  // the earlier failure did not close the connection.
  EXPECT_TRUE(connection.SendAll("x"));
  TcpConnection unopened;
  EXPECT_FALSE(unopened.SendAll("x"));
  EXPECT_EQ(unopened.error(), 10057);
}

}  // namespace
