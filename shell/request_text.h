// What the navigation catcher reads off a request to the program's own addresses: the request
// text, the import address's parts, the value of usr_data, whether the sender is one of the
// program's own pages, and the searches that go to the on-line service.
#ifndef BRZ_SHELL_REQUEST_TEXT_H_
#define BRZ_SHELL_REQUEST_TEXT_H_

#include <string>

// The request text: the posted body when there is one, else the text after the address's first
// "?" (up to a "#"), else "".
std::string request_text(const std::string& body, const std::string& address);

// The import address "<root>/import?<kind>&<address>": false when the address is not the import
// address; else true, and *complete tells whether a "&" follows the "?" (kind and file address
// are filled only then).
bool import_parts(const std::string& address, const std::string& own_root, bool* complete,
                  std::string* kind, std::string* file_address);

// The decoded value of the field usr_data of a URL-encoded request text ("" when absent).
std::string usr_data_of(const std::string& request);

// Whether usr_data names a search sent to the on-line service (SEARCHNOW, SEARCHCONT, SEARCH_SGD,
// with or without arguments).
bool is_service_search(const std::string& usr_data);

// Whether a request to the script address comes from one of the program's own pages: its Origin
// is the own root; without an Origin, the view's current address is under the own root.
bool from_own_page(const std::string& origin, const std::string& view_address, const std::string& own_root);

#endif  // BRZ_SHELL_REQUEST_TEXT_H_
