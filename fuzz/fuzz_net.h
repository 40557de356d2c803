// What the fuzz targets of the network clients share: the socket calls replaced by a peer that
// answers every connection with the same bytes, cut into receives of a chosen size, and keeps
// what the client sent.
#ifndef BRZ_FUZZ_FUZZ_NET_H_
#define BRZ_FUZZ_FUZZ_NET_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/tcp_socket.h"

namespace brz_fuzz {

struct FakePeer {
  const uint8_t* answers = nullptr;
  size_t size = 0;
  size_t at = 0;
  size_t chunk = 1;
  std::string sent;

  static FakePeer& get() {
    static FakePeer peer;
    return peer;
  }

  // Installs the fake calls (once) and starts a new input: the answer bytes of every connection
  // and the size of a receive (1 to 64 from the byte).
  static FakePeer& start(const uint8_t* answers, size_t size, uint8_t chunk_byte) {
    static const bool installed = [] {
      brz::net::Calls() = brz::net::SocketCalls{Resolve, Open, Connect, Send, SetReceiveTimeout, Receive, Close};
      return true;
    }();
    (void)installed;
    FakePeer& peer = get();
    peer.answers = answers;
    peer.size = size;
    peer.at = 0;
    peer.chunk = 1 + chunk_byte % 64;
    peer.sent.clear();
    return peer;
  }

 private:
  static int Resolve(const char*, int, std::vector<brz::net::SocketAddress>* out, int*) {
    out->assign(1, brz::net::SocketAddress{{127, 0, 0, 1}, 2});
    return 0;
  }
  static int Open(int, int*) { return 7; }
  // Every connection hears the answers from their start.
  static int Connect(int, const brz::net::SocketAddress&, int, int*) {
    get().at = 0;
    return 0;
  }
  static int64_t Send(int, const void* data, size_t size, int*) {
    get().sent.append(static_cast<const char*>(data), size);
    return static_cast<int64_t>(size);
  }
  static int SetReceiveTimeout(int, int, int*) { return 0; }
  static int64_t Receive(int, void* buffer, size_t size, int*) {
    FakePeer& peer = get();
    const size_t n = std::min({size, peer.chunk, peer.size - peer.at});
    if (n > 0) std::memcpy(buffer, peer.answers + peer.at, n);
    peer.at += n;
    return static_cast<int64_t>(n);
  }
  static int Close(int) { return 0; }
};

}  // namespace brz_fuzz

#endif  // BRZ_FUZZ_FUZZ_NET_H_
