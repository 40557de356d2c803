// Tests of the loopback ports.
#include "platform/loopback_port.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Takes a free port number and asks whether it answers before a socket listens there, while one
// does, and after it is closed. Numbers that are no port must give false.
TEST(LoopbackPortTest, AFreePortAnswersOnlyWhileSomeoneListens) {
  const int32_t port = brz::FreeLoopbackPort();
  ASSERT_GT(port, 0);
  ASSERT_LE(port, 65535);
  EXPECT_FALSE(brz::LoopbackPortAnswers(port));

  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Binding alone only reserves the port; from listen on, the kernel completes connections itself,
  // so no accept is needed here.
  ASSERT_EQ(listen(fd, 4), 0);
  EXPECT_TRUE(brz::LoopbackPortAnswers(port));
  close(fd);
  EXPECT_FALSE(brz::LoopbackPortAnswers(port));
}

TEST(LoopbackPortTest, PortsOutsideTheRangeNeverAnswer) {
  EXPECT_FALSE(brz::LoopbackPortAnswers(0));
  EXPECT_FALSE(brz::LoopbackPortAnswers(-5));
  EXPECT_FALSE(brz::LoopbackPortAnswers(70000));
}

}  // namespace
