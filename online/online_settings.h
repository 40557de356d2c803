// The settings of the on-line services in section [Online] of the engine's setup file: the
// service host of the remote calls, the time-out of every exchange, the access to the network
// (direct, the environment's proxy, a named proxy) and the credentials.
#ifndef BRZ_ONLINE_ONLINE_SETTINGS_H_
#define BRZ_ONLINE_ONLINE_SETTINGS_H_

#include <string>

class PrivIniFile_abs;

inline constexpr char kOnlineSection[] = "Online";
// The publisher's service when no ServiceHost is set: a name that never resolves.
inline constexpr char kServiceHostDefault[] = "brazenhall-service.invalid";
inline constexpr int kOnlineTimeoutDefault = 30;

// How the network is reached.
enum class online_access { kDirect, kPreconfig, kProxy };

struct online_settings {
  std::string service_host = kServiceHostDefault;
  int service_port = 80;
  int timeout_seconds = kOnlineTimeoutDefault;
  std::string access_type = "PRECONFIG";  // the setting as written
  online_access access = online_access::kPreconfig;
  std::string proxy;                      // "host[:port]" for kProxy, up to 63 characters
  std::string user_name;                  // up to 127 characters each
  std::string password;
};

// Reads [Online] ServiceHost (host[:port]), TimeoutSeconds, AccessType ("DIRECT", "PRECONFIG",
// "PRECONFIG_WITH_NO_AUTOPROXY", "PROXY"; anything else counts as PRECONFIG), Proxy (only for
// PROXY), Username and Password. A null file gives the defaults.
online_settings read_online_settings(PrivIniFile_abs* setup);

// The proxy to use for a host: for kProxy the Proxy setting; for kPreconfig the environment's
// http_proxy (or HTTP_PROXY) unless no_proxy (or NO_PROXY) lists the host ("*", a name, or a
// suffix such as ".example.org"); "" for a direct connection.
std::string proxy_for_host(const online_settings& settings, const std::string& host);

#endif  // BRZ_ONLINE_ONLINE_SETTINGS_H_
