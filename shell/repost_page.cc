// Writing the re-post page of a request that came as an address.
#include "shell/repost_page.h"

#include <cstdio>
#include <vector>

#include "engine/url_coding.h"
#include "html/html_escape.h"
#include "html/swap_channel.h"

// Turns a query string into an HTML form of hidden fields that posts itself on load, and stores it
// under a unique name. The writer picks the name first, then builds the text, and returns the
// path, or an empty string on failure.
std::string repost_page_text(const std::string& address, const std::string& request) {
  std::string page =
      "<html><head></head><body onLoad='document.fast_form.submit()'>"
      "<form name='fast_form' method='post' action='";
  // Without a '?', find gives npos and substr keeps the whole address.
  page += html_escape(HtmlEscape::kHtmlAttr, address.substr(0, address.find('?')).c_str());
  page += "'>";
  size_t start = 0;
  while (start <= request.size()) {
    size_t end = request.find('&', start);
    if (end == std::string::npos) end = request.size();
    const std::string piece = request.substr(start, end - start);
    const size_t equals = piece.find('=');
    if (equals != std::string::npos) {
      // For "a=bc" this is 4 - 1 = 3 bytes: two for the value, one for the terminating null.
      std::vector<char> value(piece.size() - equals);
      UrlDecode(value.data(), piece.c_str() + equals + 1);
      page += "<input type='hidden' name='";
      page += html_escape(HtmlEscape::kHtmlAttr, piece.substr(0, equals).c_str());
      page += "' value='";
      page += html_escape(HtmlEscape::kHtmlAttr, value.data());
      page += "'>";
    }
    // After the last piece, end is request.size(), so start passes it and the loop stops.
    start = end + 1;
  }
  page += "</form></body></html>";
  return page;
}

std::string write_repost_page(const std::string& root_folder, const std::string& day_folder,
                              const std::string& address, const std::string& request) {
  iframe_File frame("", day_folder.c_str(), root_folder.c_str());
  if (!frame.make_unique_name()) return std::string();
  const std::string page = repost_page_text(address, request);
  FILE* file = std::fopen(frame.path(), "wb");
  if (file == nullptr) return std::string();
  const bool written = std::fwrite(page.data(), 1, page.size(), file) == page.size();
  // Buffered bytes may be written only at close, so a good fwrite alone doesn't prove the page
  // complete.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::remove(frame.path());
    return std::string();
  }
  return frame.path();
}
