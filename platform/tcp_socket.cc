// TCP sockets over POSIX: the call table, the code mapping and the client connection.
#include "platform/tcp_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <strings.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brz::net {
namespace {

// Carries a client connection from host name to closed descriptor through a replaceable table of
// functions. TcpConnection calls the table, never the system directly, and owns at most one
// descriptor, with -1 for none. The Real functions wrap the system calls, repeat interrupted
// transfers and turn errno or resolver results into Windows Sockets codes, which land in the
// connection's error_. Connect must succeed before sending, receiving or setting the time-out;
// otherwise these fail with 10057.
int RealResolve(const char* host, int port, std::vector<SocketAddress>* out, int* error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  // "localhost" always names this machine's loopback, also where no hosts file says so.
  const bool loopback = host != nullptr && ::strcasecmp(host, "localhost") == 0;
  // The numeric address needs no name lookup and yields IPv4 only. The strcasecmp test makes
  // "LocalHost" count too.
  const int r = ::getaddrinfo(loopback ? "127.0.0.1" : host, service.c_str(), &hints, &list);
  // EAI_SYSTEM says only that the cause is in errno; the other results carry their own meaning.
  if (r != 0) {
    *error = r == EAI_SYSTEM ? CodeOfErrno(errno) : CodeOfResolverError(r);
    return -1;
  }
  out->clear();
  for (addrinfo* a = list; a != nullptr; a = a->ai_next) {
    SocketAddress address;
    const auto* bytes = reinterpret_cast<const uint8_t*>(a->ai_addr);
    // The bytes are copied because the list they come from is freed before the function returns.
    address.bytes.assign(bytes, bytes + a->ai_addrlen);
    address.family = a->ai_family;
    out->push_back(std::move(address));
  }
  ::freeaddrinfo(list);
  // Keeps the table's promise that success brings at least one address.
  if (out->empty()) {
    *error = kErrNoData;
    return -1;
  }
  return 0;
}

int RealOpen(int family, int* error) {
  const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = CodeOfErrno(errno);
    return -1;
  }
  // Keep-alive lets the system notice a silent peer that has vanished; its result is not checked,
  // so opening does not depend on it.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  return fd;
}

int RealConnect(int fd, const SocketAddress& address, int timeout_seconds, int* error) {
  const auto* sa = reinterpret_cast<const sockaddr*>(address.bytes.data());
  const auto length = static_cast<socklen_t>(address.bytes.size());
  // Without a limit the socket stays blocking and connect itself waits for the outcome.
  if (timeout_seconds < 1) {
    int r;
    do r = ::connect(fd, sa, length);
    while (r != 0 && errno == EINTR);
    if (r != 0) *error = CodeOfErrno(errno);
    return r == 0 ? 0 : -1;
  }
  // The flags are kept to restore them later. Non-blocking mode makes connect return at once with
  // EINPROGRESS, so that poll can bound the wait.
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int r = ::connect(fd, sa, length);
  if (r != 0 && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    do r = ::poll(&p, 1, timeout_seconds * 1000);
    while (r < 0 && errno == EINTR);
    if (r == 0) {
      // poll reports an elapsed time as 0 without setting errno; setting it here lets the common
      // ending below turn it into 10060.
      errno = ETIMEDOUT;
      r = -1;
    } else if (r > 0) {
      // A writable socket means only that the attempt has ended. SO_ERROR tells how: 0 for
      // connected, otherwise an errno value such as ECONNREFUSED.
      int so_error = 0;
      socklen_t size = sizeof so_error;
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so_error, &size);
      errno = so_error;
      r = so_error == 0 ? 0 : -1;
    }
  }
  // Saved first, since the fcntl that restores blocking mode may overwrite errno. Later sends and
  // receives count on that mode to wait.
  const int saved = errno;
  ::fcntl(fd, F_SETFL, flags);
  if (r != 0) {
    *error = CodeOfErrno(saved);
    return -1;
  }
  return 0;
}

int64_t RealSend(int fd, const void* data, size_t size, int* error) {
  ssize_t r;
  // MSG_NOSIGNAL turns a broken pipe into EPIPE, hence code 10058, instead of a SIGPIPE that would
  // by default end the process. Fewer bytes than asked may be sent; SendAll goes on with the rest.
  do r = ::send(fd, data, size, MSG_NOSIGNAL);
  while (r < 0 && errno == EINTR);
  if (r < 0) *error = CodeOfErrno(errno);
  return r;
}

int RealSetReceiveTimeout(int fd, int seconds, int* error) {
  timeval tv{};
  // A zero timeval means no limit to the system, so negative seconds are brought to 0 as well.
  tv.tv_sec = seconds < 1 ? 0 : seconds;
  if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) {
    *error = CodeOfErrno(errno);
    return -1;
  }
  return 0;
}

int64_t RealReceive(int fd, void* buffer, size_t size, int* error) {
  ssize_t r;
  do r = ::recv(fd, buffer, size, 0);
  while (r < 0 && errno == EINTR);
  // An expired SO_RCVTIMEO shows up as EAGAIN, which CodeOfErrno would give as 10035; it is caught
  // here so that callers see a time-out, 10060.
  if (r < 0) *error = (errno == EAGAIN || errno == EWOULDBLOCK) ? kErrTimedOut : CodeOfErrno(errno);
  return r;
}

int RealClose(int fd) { return ::close(fd); }

// Filled by position: the order must follow the members of SocketCalls.
const SocketCalls kRealCalls = {RealResolve, RealOpen,    RealConnect, RealSend,
                                RealSetReceiveTimeout,   RealReceive, RealClose};

// A changeable copy, so that the real table stays intact for restoring it.
SocketCalls g_calls = kRealCalls;

struct CodeText {
  int code;
  const char* text;
};

// Searched from the front by code, so gaps in the numbers do no harm. It also holds codes that the
// two mappings below do not produce, such as 10091.
constexpr CodeText kTexts[] = {
    {10004, "Interrupted function call."},
    {10013, "Permission denied."},
    {10014, "Bad address."},
    {10022, "Invalid argument."},
    {10024, "Too many open files. Too many open sockets."},
    {10035, "Resource temporarily unavailable."},
    {10036, "Operation now in progress."},
    {10037, "Operation already in progress."},
    {10038, "Socket operation on nonsocket."},
    {10039, "Destination address required."},
    {10040, "Message too long."},
    {10041, "Protocol wrong type for socket."},
    {10042, "Bad protocol option."},
    {10043, "Protocol not supported."},
    {10044, "Socket type not supported."},
    {10045, "Operation not supported."},
    {10046, "Protocol family not supported."},
    {10047, "Address family not supported by protocol family."},
    {10048, "Address already in use."},
    {10049, "Cannot assign requested address."},
    {10050, "Network is down."},
    {10051, "Network is unreachable."},
    {10052, "Network dropped connection on reset."},
    {10053, "Software caused connection abort."},
    {10054, "Connection reset by peer."},
    {10055, "No buffer space available."},
    {10056, "Socket is already connected."},
    {10057, "Socket is not connected."},
    {10058, "Cannot send after socket shutdown."},
    {10060, "Connection timed out."},
    {10061, "Connection refused."},
    {10064, "Host is down."},
    {10065, "No route to host."},
    {10067, "Too many processes."},
    {10091, "Network subsystem is unavailable."},
    {10092, "Winsock.dll version out of range."},
    {10093, "Successful WSAStartup not yet performed."},
    {10101, "Graceful shutdown in progress."},
    {10109, "Class type not found."},
    {11001, "Host not found."},
    {11002, "Nonauthoritative host not found."},
    {11003, "This is a nonrecoverable error."},
    {11004, "Valid name, no data record of requested type."},
};

}  // namespace

// Several errno values may share a code, as EMFILE and ENFILE do, so the original errno cannot be
// recovered from it.
int CodeOfErrno(int error_number) {
  switch (error_number) {
    case 0: return 0;
    case EINTR: return 10004;
    case EACCES: case EPERM: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE: case ENFILE: return 10024;
    // EWOULDBLOCK has the same value on Linux, where a second label for it would not compile.
    case EAGAIN: return 10035;
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case ENOTSOCK: case EBADF: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case ESOCKTNOSUPPORT: return 10044;
    case EOPNOTSUPP: return 10045;
    case EPFNOSUPPORT: return 10046;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case ENOBUFS: case ENOMEM: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case EPIPE: case ESHUTDOWN: return 10058;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    default: return kErrInvalidArgument;
  }
}

int CodeOfResolverError(int eai) {
  switch (eai) {
    case EAI_NONAME: return 11001;
    case EAI_AGAIN: return 11002;
    case EAI_NODATA: case EAI_ADDRFAMILY: return 11004;
    default: return 11003;
  }
}

// Gives a pointer to static text that the caller must not free; an unknown code gives an empty
// string, never null.
const char* socket_error_text(int code) {
  for (const CodeText& entry : kTexts) {
    if (entry.code == code) return entry.text;
  }
  return "";
}

SocketCalls& Calls() { return g_calls; }
const SocketCalls& RealCalls() { return kRealCalls; }

TcpConnection::~TcpConnection() { Close(); }

bool TcpConnection::Connect(const std::string& host, int port, int timeout_seconds) {
  // Comes before the port check, so even a call refused for its port drops the connection held
  // until then.
  Close();
  std::vector<SocketAddress> addresses;
  if (port < 1 || port > 65535) {
    error_ = kErrInvalidArgument;
    return false;
  }
  if (Calls().resolve(host.c_str(), port, &addresses, &error_) != 0) return false;
  // Addresses are tried in the resolver's order, each with the full time-out: three silent ones at
  // 5 seconds can take about 15. When all fail, error_ holds the code of the last failure.
  for (const SocketAddress& address : addresses) {
    const int fd = Calls().open(address.family, &error_);
    // A family this machine cannot open does not end the search; a later address may have another
    // one.
    if (fd < 0) continue;
    if (Calls().connect(fd, address, timeout_seconds, &error_) == 0) {
      fd_ = fd;
      // Clears the code that an earlier address in this loop may have left.
      error_ = 0;
      return true;
    }
    // Each address gets a fresh socket of its own family, so the failed one is closed before the
    // next try.
    Calls().close(fd);
  }
  return false;
}

bool TcpConnection::SetReceiveTimeout(int seconds) {
  if (fd_ < 0) {
    error_ = 10057;
    return false;
  }
  return Calls().set_receive_timeout(fd_, seconds, &error_) == 0;
}

bool TcpConnection::SendAll(const void* data, size_t size) {
  if (fd_ < 0) {
    error_ = 10057;
    return false;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  // A size of zero succeeds without a call. If 4 of 10 bytes go out, the next turn sends the other
  // 6 from 4 bytes further on.
  while (size > 0) {
    const int64_t sent = Calls().send(fd_, bytes, size, &error_);
    if (sent <= 0) {
      // A result of 0 is no failure to the table and brings no code, so one is set here. On false,
      // part of the data may already be sent and the connection stays open.
      if (sent == 0) error_ = kErrShutdown;
      return false;
    }
    bytes += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

int64_t TcpConnection::Receive(void* buffer, size_t size) {
  if (fd_ < 0) {
    error_ = 10057;
    return -1;
  }
  // Neither 0 nor -1 closes the descriptor: is_open() stays true until Close, and a receive that
  // timed out can be tried again.
  return Calls().receive(fd_, buffer, size, &error_);
}

void TcpConnection::Close() {
  if (fd_ >= 0) Calls().close(fd_);
  // Marks the descriptor as gone, so a second Close or the destructor cannot close a number the
  // system has since reused. error_ is kept for the caller.
  fd_ = -1;
}

}  // namespace brz::net
