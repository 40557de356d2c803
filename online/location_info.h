// location_info: an address of a portal page split into scheme (with its colon, lower case), host,
// path and query, understood alone or relative to a base address, and built back with the session
// token in its query. Hosts of http addresses are lower-cased and must hold a "." and only digits,
// lower-case Latin letters, "-", "[", "]", "_", "~" and "."; a port is dropped.
#ifndef BRZ_ONLINE_LOCATION_INFO_H_
#define BRZ_ONLINE_LOCATION_INFO_H_

#include <cstddef>
#include <string>

class location_info {
 public:
  static constexpr size_t kSchemeMax = 31;
  static constexpr size_t kReportMax = 4095;

  location_info() = default;
  virtual ~location_info() = default;

  // Reads the address: alone, with the default scheme (may be null), or relative to the base (may
  // be null) when it has neither a scheme nor a "www." start. False when it cannot be understood
  // (the reason is appended to report() and logged).
  bool parse(const char* address, const location_info* base, const char* default_scheme);
  // Writes the absolute address "scheme//host/path?query" with the token in the query (an "SSr"
  // field gets it; without one it is appended); a null token leaves the query as it is. True when
  // the address is not empty.
  bool build(std::string* out, const char* token);
  // The value to write for a query field: the token for "SSr" when one is set; false keeps the
  // field's own value.
  virtual bool query_value(const char* name, std::string* value);

  const std::string& scheme() const { return scheme_; }
  const std::string& host() const { return host_; }
  const std::string& path() const { return path_; }
  const std::string& query() const { return query_; }
  bool has_host() const { return has_host_; }
  bool has_path() const { return has_path_; }
  bool has_query() const { return has_query_; }
  const std::string& report() const { return report_; }

 private:
  bool fail(const char* why);

  std::string scheme_, host_, path_, query_, report_, token_;
  bool has_host_ = false, has_path_ = false, has_query_ = false, has_token_ = false;
};

#endif  // BRZ_ONLINE_LOCATION_INFO_H_
