// The base finder and the rewriter of portal pages.
#include "online/portal_rewrite.h"

#include <cstring>
#include <vector>

#include "engine/url_coding.h"
#include "html/html_escape.h"
#include "html/page_services.h"
#include "text/log_file.h"
#include "text/translit.h"

namespace {

// Lowers ASCII letters only; null gives "".
std::string Lower(const char* text) {
  std::string s = text == nullptr ? "" : text;
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Copies a rewritten value into the tokenizer's buffer; a value that does not fit stays unchanged.
void SetValue(char* value, int32_t value_size, const std::string& text) {
  // The +1 is for the terminator: a buffer of 10 takes at most 9 characters.
  if (text.size() + 1 > static_cast<size_t>(value_size)) {
    Brz_WriteToLogFile("proc_portal_htm: a rewritten link is too long and stays as it was");
    return;
  }
  std::memcpy(value, text.c_str(), text.size() + 1);
}

void ReplaceFirst(std::string* text, const char* what, const std::string& with) {
  const size_t at = text->find(what);
  if (at != std::string::npos) text->replace(at, std::strlen(what), with);
}

}  // namespace

// Does not flush a proc_portal_htm; its owner must call flush() afterwards.
void run_portal_reader(proc_htm* reader, const std::string& page) {
  for (char c : page) reader->put_char(c);
  reader->finish();
}

// Each base href that can be parsed replaces the location, so the last one wins; one that cannot
// leaves it as it was.
void proc_base_htm::on_attribute(char* tag, char* name, int32_t, char* value, int32_t, char) {
  if (in_script_ || Lower(tag) != "base" || Lower(name) != "href") return;
  location_info parsed;
  if (parsed.parse(value, nullptr, "http:")) *base_ = parsed;
}

void proc_base_htm::on_tag_end(const char* tag) {
  const std::string t = Lower(tag);
  if (t == "script") in_script_ = true;
  else if (t == "/script") in_script_ = false;
}

proc_portal_htm::proc_portal_htm(page_module_abs* module, portal_user_abs* user, const location_info& base,
                                 std::string* out)
    : module_(module), user_(user), base_(base), out_(out) {}

// Text handed over here can no longer be changed, so replacements must be made while it is
// pending.
void proc_portal_htm::write_pending() {
  *out_ += pending_;
  pending_.clear();
}

void proc_portal_htm::put_out(char c) {
  // Bounds the buffer; a marker is replaced only if it lies whole in the pending text when the
  // next tag starts.
  if (pending_.size() >= kPendingMax) write_pending();
  pending_ += c;
}

// Last chance to fill the markers in the text gathered since the previous tag: the banner call
// inside a script, the user's name outside. A guest's page keeps the name marker.
void proc_portal_htm::on_tag_start() {
  if (in_script_) {
    // "zeqFBBanner(null, 5)" becomes "zeqFBBanner('token', 5)", the token escaped for a script
    // string.
    ReplaceFirst(&pending_, "zeqFBBanner(null",
                 "zeqFBBanner('" + html_escape(HtmlEscape::kJsString, user_->session_code()) + "'");
  } else if (!user_->is_guest() && pending_.find("zeqUsr_Name") != std::string::npos) {
    // Preset to an empty name in language 18: if display_name changes neither, the marker is
    // simply removed.
    char name[1024] = {};
    uint8_t language = 18;
    user_->display_name(name, sizeof name, &language);
    std::string shown = name;
    // A name in any other language is transliterated before it is shown.
    if (language != 18) {
      char latin[2048];
      Transliterate(latin, static_cast<int32_t>(sizeof latin), name, language, 0);
      shown = latin;
    }
    ReplaceFirst(&pending_, "zeqUsr_Name", html_escape(HtmlEscape::kHtmlText, shown.c_str()));
  }
  write_pending();
}

// Remembers earlier attributes of a tag, so order counts: a div's id must precede its style, and
// an input's type and name must precede its value, or the value stays as written.
void proc_portal_htm::on_attribute(char* tag, char* name, int32_t, char* value, int32_t value_size, char) {
  write_pending();
  const std::string t = Lower(tag), n = Lower(name);
  // The flag is set only in on_tag_end, so the script tag's own attributes need the test by name.
  if (in_script_ || t == "script") return;
  if (t == "a" && n == "href") {
    rewrite_link(value, value_size);
  } else if (t == "div") {
    if (n == "id") div_id_ = value;
    else if (n == "style" && div_id_ == "zeqUsr_div" && !user_->is_guest()) SetValue(value, value_size, "display:block");
  } else if (t == "/div") {
    div_id_.clear();
  } else if (t == "input") {
    if (n == "type") input_type_ = Lower(value);
    else if (n == "name") input_name_ = value;
    else if (n == "value" && input_type_ == "hidden" && input_name_ == "SSr") {
      SetValue(value, value_size, html_escape(HtmlEscape::kHtmlAttr, user_->session_code()));
    }
  } else if (t == "/input") {
    input_type_.clear();
    input_name_.clear();
  }
}

// Handles three kinds of link: the user marker, pages on the base's host, and the home host. Links
// to other hosts stay as written and get no token.
void proc_portal_htm::rewrite_link(char* value, int32_t value_size) {
  const std::string token = user_->session_code();
  const std::string script = module_->own_script_url(true);
  if (std::strcmp(value, "zeqUsr_HREF") == 0 && !user_->is_guest()) {
    SetValue(value, value_size, script + "?usr_data=Click_EditUser&SSr=" + token);
    return;
  }
  location_info link;
  if (!link.parse(value, &base_, nullptr)) return;
  if (link.host() == base_.host() && std::strstr(value, "/cgi-bin/brz9") == nullptr) {
    const std::string page = link.scheme() + "//" + link.host() + "/" + link.path();
    std::vector<char> encoded(page.size() * 3 + 1);
    UrlEncode(encoded.data(), static_cast<int32_t>(encoded.size()), page.c_str());
    SetValue(value, value_size, script + "?portalPg=" + encoded.data() + "&SSr=" + token);
  } else if (link.host() == module_->home_url(false)) {
    std::string rebuilt;
    if (link.build(&rebuilt, token.c_str())) SetValue(value, value_size, rebuilt);
  }
}

void proc_portal_htm::on_tag_end(const char* tag) {
  write_pending();
  const std::string t = Lower(tag);
  if (t == "script") in_script_ = true;
  else if (t == "/script") in_script_ = false;
}

// Empties the buffer after the tag, so the next on_tag_start searches only the text between the
// tags.
void proc_portal_htm::on_tag_done(const char*) { write_pending(); }
