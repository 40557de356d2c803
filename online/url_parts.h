// Addresses of the on-line services: an http address split into host, port and path, a
// "host[:port]" setting, and the plain file name a download is stored under.
#ifndef BRZ_ONLINE_URL_PARTS_H_
#define BRZ_ONLINE_URL_PARTS_H_

#include <string>

struct UrlParts {
  std::string host;          // as written (not lower-cased)
  int port = 80;
  std::string path = "/";    // from the first "/" after the host, query and fragment included
};

// Splits "http://host[:port]/path", "//host/path" or "host/path" (another scheme than http
// fails). False for an empty host or a port that is not 1-65535.
bool SplitHttpAddress(const std::string& address, UrlParts* out);

// Reads "host[:port]" (port 80 when none is given); false for an empty host or a bad port.
bool SplitHostPort(const std::string& text, std::string* host, int* port);

// The name a downloaded file gets: the last component of the address's path, its query and
// fragment dropped, URL-decoded once. False with the reason in *error when that is empty, "." or
// ".." or not a plain name (letters, digits, "_", "-", "."; not starting with ".").
bool DownloadFileName(const std::string& path, std::string* name, std::string* error);

#endif  // BRZ_ONLINE_URL_PARTS_H_
