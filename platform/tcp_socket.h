// TCP sockets: the one table of socket calls (tests replace it to inject failures), the mapping of
// errno and resolver codes to the Windows Sockets codes (100xx, 110xx) and their texts, and a
// client connection built on the table (connect with a time-out, whole sends, receives with a
// time-out in seconds).
#ifndef BRZ_PLATFORM_TCP_SOCKET_H_
#define BRZ_PLATFORM_TCP_SOCKET_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brz::net {

// Windows Sockets codes this layer gives (the rest of the table is in socket_error_text).
inline constexpr int kErrInterrupted = 10004;
inline constexpr int kErrInvalidArgument = 10022;
inline constexpr int kErrShutdown = 10058;
inline constexpr int kErrTimedOut = 10060;
inline constexpr int kErrRefused = 10061;
inline constexpr int kErrHostNotFound = 11001;
inline constexpr int kErrNoData = 11004;

// The code of an errno value (0 for 0; an unknown errno gives 10022, "Invalid argument.").
int CodeOfErrno(int error_number);
// The code of a getaddrinfo result other than EAI_SYSTEM (EAI_NONAME 11001, EAI_AGAIN 11002,
// EAI_FAIL 11003, EAI_NODATA and EAI_ADDRFAMILY 11004; others 11003).
int CodeOfResolverError(int eai);

// The text of a code; "" for a code outside the table.
const char* socket_error_text(int code);

// One resolved address of a host (the bytes of a sockaddr).
struct SocketAddress {
  std::vector<uint8_t> bytes;
  int family = 0;
};

// The one table of socket calls. Each entry gives -1 on failure with the code (as above) in *error;
// `resolve` gives 0 and at least one address.
struct SocketCalls {
  int (*resolve)(const char* host, int port, std::vector<SocketAddress>* out, int* error);
  int (*open)(int family, int* error);  // a stream socket, close-on-exec, keep-alive on
  int (*connect)(int fd, const SocketAddress& address, int timeout_seconds, int* error);
  int64_t (*send)(int fd, const void* data, size_t size, int* error);     // MSG_NOSIGNAL
  int (*set_receive_timeout)(int fd, int seconds, int* error);            // SO_RCVTIMEO
  int64_t (*receive)(int fd, void* buffer, size_t size, int* error);      // 0 at the peer's close
  int (*close)(int fd);
};

// The table in use (mutable, for tests) and the table of the real calls.
SocketCalls& Calls();
const SocketCalls& RealCalls();

// A client connection. Failures are values: the code of the last one stays in error().
class TcpConnection {
 public:
  TcpConnection() = default;
  ~TcpConnection();
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  // Resolves the host and connects to the first address that answers within timeout_seconds
  // (below 1: the system's own time-out). False with error() set when none does.
  bool Connect(const std::string& host, int port, int timeout_seconds);
  // Every later receive waits at most this many seconds (below 1: no limit); a receive that waits
  // longer fails with kErrTimedOut.
  bool SetReceiveTimeout(int seconds);
  // Sends all the bytes; false with error() set (kErrShutdown when the peer has gone: a broken
  // pipe).
  bool SendAll(const void* data, size_t size);
  bool SendAll(const std::string& text) { return SendAll(text.data(), text.size()); }
  // Receives up to size bytes: their number, 0 when the peer closed, -1 with error() set.
  int64_t Receive(void* buffer, size_t size);
  void Close();

  bool is_open() const { return fd_ >= 0; }
  int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace brz::net

#endif  // BRZ_PLATFORM_TCP_SOCKET_H_
