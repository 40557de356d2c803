// The desktop's own addresses of files: brz://brazenhall.invalid followed by the file's absolute
// path, percent-encoded (no code-page conversion), so that the page, its hidden frame, the style
// sheets and the pictures share one origin; and the way back from such an address to the path.
// Also the test for the engine's own script address.
#ifndef BRZ_SITE_BRZ_ADDRESSES_H_
#define BRZ_SITE_BRZ_ADDRESSES_H_

#include <string>

// "brz://<pseudo host>" followed by the path, each byte but the letters, digits, '/', '-', '.', '_'
// and '~' written as '%' and two upper-case hexadecimal digits. "" for a path that is not absolute.
std::string brz_file_address(const char* path);

// The absolute path of an own file address (the scheme compared without case, the pseudo host
// exactly; a query or fragment is cut off); false (path empty) for any other address, a path that
// is not absolute, that decodes to a NUL or holds a "." or ".." level.
bool brz_address_path(const char* address, std::string* path);

// The engine's own script address: "brz://" or "http://" (without case), the pseudo host exactly,
// "/" and the scripts folder name exactly; anything may follow.
bool is_own_script_address(const char* address, const char* pseudo_host, const char* scripts_folder);

#endif  // BRZ_SITE_BRZ_ADDRESSES_H_
