// Reading the request text, the import address, usr_data and the sender off an own request.
#include "shell/request_text.h"

#include <vector>

#include "engine/url_coding.h"

// A posted body wins outright, and the address is then not looked at. Otherwise both marks are
// left out of the result: "/x?a=1#top" gives "a=1", the form usr_data_of takes apart.
std::string request_text(const std::string& body, const std::string& address) {
  if (!body.empty()) return body;
  const size_t question = address.find('?');
  if (question == std::string::npos) return std::string();
  const size_t hash = address.find('#', question);
  return address.substr(question + 1, hash == std::string::npos ? std::string::npos : hash - question - 1);
}

bool import_parts(const std::string& address, const std::string& own_root, bool* complete,
                  std::string* kind, std::string* file_address) {
  *complete = false;
  kind->clear();
  file_address->clear();
  const std::string prefix = own_root + "/import?";
  if (address.compare(0, prefix.size(), prefix) != 0) return false;
  // Only the first "&" splits, so "txt&a?b=1&c=2" gives the kind "txt" and the file address
  // "a?b=1&c=2", both still undecoded.
  const size_t amp = address.find('&', prefix.size());
  if (amp == std::string::npos) return true;
  *complete = true;
  *kind = address.substr(prefix.size(), amp - prefix.size());
  *file_address = address.substr(amp + 1);
  return true;
}

std::string usr_data_of(const std::string& request) {
  size_t start = 0;
  while (start < request.size()) {
    size_t end = request.find('&', start);
    if (end == std::string::npos) end = request.size();
    // The name must open a piece, so "my_usr_data=" does not match; the first match wins.
    if (request.compare(start, 9, "usr_data=") == 0 && start + 9 <= end) {
      const std::string raw = request.substr(start + 9, end - start - 9);
      std::vector<char> value(raw.size() + 1);
      UrlDecode(value.data(), raw.c_str());
      return value.data();
    }
    start = end + 1;
  }
  return std::string();
}

bool is_service_search(const std::string& usr_data) {
  for (const char* name : {"SEARCHNOW", "SEARCHCONT", "SEARCH_SGD"}) {
    const std::string command(name);
    // The name must end there or be followed by "(": "SEARCHNOW(1)" matches, "SEARCHNOWX" does
    // not.
    if (usr_data.compare(0, command.size(), command) == 0 &&
        (usr_data.size() == command.size() || usr_data[command.size()] == '(')) {
      return true;
    }
  }
  return false;
}

bool from_own_page(const std::string& origin, const std::string& view_address, const std::string& own_root) {
  // A given Origin decides alone; the view's address cannot overrule a foreign one.
  if (!origin.empty()) return origin == own_root;
  // The added "/" keeps out an address whose host merely begins with the own root's text.
  return view_address.compare(0, own_root.size() + 1, own_root + "/") == 0;
}
