// Reading the [Online] settings and choosing the proxy.
#include "online/online_settings.h"

#include <cstdlib>
#include <cstring>

#include "online/url_parts.h"
#include "storage/priv_ini_file_abs.h"
#include "text/log_file.h"

namespace {

// Reads the service host, time-out, proxy choice and credentials from the setup, and decides which
// proxy a given host needs. read_online_settings() fills the structure, putting defaults in place
// of unusable values. proxy_for_host() then works from that structure, and turns to the
// environment variables when the access is neither direct nor a fixed proxy. An empty result means
// no proxy.
std::string Get(PrivIniFile_abs* setup, const char* key, size_t size, const char* fallback) {
  char buffer[512];
  setup->GetString(kOnlineSection, key, buffer, size < sizeof buffer ? size : sizeof buffer, fallback);
  return buffer;
}

// An empty lower-case variable counts as unset. The result is never null, so it can go straight
// into a std::string.
const char* Env(const char* lower, const char* upper) {
  const char* value = std::getenv(lower);
  if (value == nullptr || value[0] == 0) value = std::getenv(upper);
  return value == nullptr ? "" : value;
}

bool NoProxyListsHost(const std::string& list, const std::string& host) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string entry = list.substr(start, end - start);
    while (!entry.empty() && entry.front() == ' ') entry.erase(0, 1);
    while (!entry.empty() && entry.back() == ' ') entry.pop_back();
    // Ports are ignored, so an entry excludes its host on every port.
    const size_t colon = entry.find(':');
    if (colon != std::string::npos) entry.erase(colon);
    if (entry == "*" || entry == host) return true;
    if (!entry.empty()) {
      const std::string suffix = entry[0] == '.' ? entry : "." + entry;
      // The size test comes first, so that the subtraction cannot wrap below zero.
      if (host.size() > suffix.size() && host.compare(host.size() - suffix.size(), suffix.size(), suffix) == 0) return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

online_settings read_online_settings(PrivIniFile_abs* setup) {
  online_settings s;
  if (setup == nullptr) return s;
  const std::string host = Get(setup, "ServiceHost", 256, kServiceHostDefault);
  if (!SplitHostPort(host, &s.service_host, &s.service_port)) {
    // An unusable host does not stop the reading; host and port are both replaced, so no
    // half-parsed pair remains.
    Brz_WriteToLogFile(("[Online] ServiceHost is not usable: " + host).c_str());
    s.service_host = kServiceHostDefault;
    s.service_port = 80;
  }
  s.timeout_seconds = setup->GetLong(kOnlineSection, "TimeoutSeconds", kOnlineTimeoutDefault);
  if (s.timeout_seconds < 1) s.timeout_seconds = kOnlineTimeoutDefault;
  // Any text other than "DIRECT" or "PROXY" leaves s.access at its initial value, and the
  // comparison is case-sensitive.
  s.access_type = Get(setup, "AccessType", 64, "PRECONFIG");
  if (s.access_type == "DIRECT") {
    s.access = online_access::kDirect;
  } else if (s.access_type == "PROXY") {
    s.access = online_access::kProxy;
    s.proxy = Get(setup, "Proxy", 64, "");
  }
  s.user_name = Get(setup, "Username", 128, "");
  s.password = Get(setup, "Password", 128, "");
  return s;
}

std::string proxy_for_host(const online_settings& settings, const std::string& host) {
  if (settings.access == online_access::kDirect) return "";
  if (settings.access == online_access::kProxy) return settings.proxy;
  if (NoProxyListsHost(Env("no_proxy", "NO_PROXY"), host)) return "";
  std::string proxy = Env("http_proxy", "HTTP_PROXY");
  const size_t scheme = proxy.find("://");
  if (scheme != std::string::npos) proxy.erase(0, scheme + 3);
  const size_t at = proxy.rfind('@');
  if (at != std::string::npos) proxy.erase(0, at + 1);
  const size_t slash = proxy.find('/');
  if (slash != std::string::npos) proxy.erase(slash);
  return proxy;
}
