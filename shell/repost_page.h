// The re-post page: a page that posts the fields of a request that came as an address (a GET of
// the print command) once to the address cut at its "?", as the form that command needs.
#ifndef BRZ_SHELL_REPOST_PAGE_H_
#define BRZ_SHELL_REPOST_PAGE_H_

#include <string>

// The page's text: one hidden input for each "&"-separated piece of the request text holding "=",
// the value URL-decoded; the action, names and values escaped for attributes.
std::string repost_page_text(const std::string& address, const std::string& request);

// Writes the page into a new frame file ("frm_%.8d.htm") of the day folder under the root folder;
// its path, or "" when no file could be written.
std::string write_repost_page(const std::string& root_folder, const std::string& day_folder,
                              const std::string& address, const std::string& request);

#endif  // BRZ_SHELL_REPOST_PAGE_H_
