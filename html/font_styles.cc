// The font-style manager: style-sheet address, font class table, rules, style blocks and the link.
#include "html/font_styles.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "html/html_escape.h"
#include "html/output_sream.h"
#include "text/log_file.h"
#include "text/str_tok.h"

namespace {

// Keeps a page's style-sheet address and writes CSS rules, style blocks and the sheet's link into
// a sink as plain text. The constructor fixes the address, and write_links puts it out later.
// Selector, face and size each pass one character check in write_rule, on which write_rules and
// write_body_font build, so a refused part is logged and left out wherever it came from. The class
// lookups are static and need only the table below.
struct FontClass {
  const char* name;
  int size;
  int colour;
};

// Each pair of size and colour occurs once, so the row order does not affect class_for.
constexpr FontClass kFontClasses[] = {
    {"FS", 0, 6},     {"FM", 1, 6},     {"FL", 2, 6},     {"FSgray", 0, 4}, {"FMgray", 1, 4},
    {"FLgray", 2, 4}, {"FSb", 0, 9},    {"FMb", 1, 9},    {"FLb", 2, 9},    {"FSr", 0, 7},
    {"FMr", 1, 7},    {"FLr", 2, 7},    {"FSw", 0, 0},    {"FMw", 1, 0},    {"FLw", 2, 0},
};

bool given(const char* text) { return text != nullptr && text[0] != '\0'; }

// True when the text cannot leave a CSS declaration or the style block it is written into.
bool css_text_ok(const char* text) {
  // Read as unsigned, bytes from 0x80 up are not mistaken for control characters, so a face name
  // in UTF-8 passes.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p < 0x20 || *p == 0x7F || std::strchr("<>{};\\\"", *p) != nullptr) return false;
  }
  return true;
}

// The text when it is given and safe in a rule; else null (logged when it was refused).
const char* css_part(const char* text, const char* what) {
  // Null means both absent and refused; write_rule tells them apart by testing the original text
  // again.
  if (!given(text)) return nullptr;
  if (css_text_ok(text)) return text;
  std::string line = "htm_FntStyleMgr: refused ";
  line += what;
  line += " of a font rule";
  Brz_WriteToLogFile(line.c_str());
  return nullptr;
}

void put(OutputSream* out, const char* text) { out->write(text, kPlainText); }

}  // namespace

htm_FntStyleMgr::htm_FntStyleMgr(const char* base, const char* folder, const char* file) {
  const char* f = file ? file : "";
  int n;
  if (given(base) && given(folder)) {
    n = std::snprintf(address_, sizeof address_, "%s/%s/%s", base, folder, f);
  } else if (given(folder)) {
    n = std::snprintf(address_, sizeof address_, "%s/%s", folder, f);
  } else if (given(base)) {
    n = std::snprintf(address_, sizeof address_, "%s/%s", base, f);
  } else {
    n = std::snprintf(address_, sizeof address_, "%s", f);
  }
  // snprintf gives the length it needed, so 259 characters fit and 260 are already cut. A cut
  // address would name another file, hence the empty one.
  if (n < 0 || static_cast<size_t>(n) >= sizeof address_) {
    address_[0] = '\0';
    Brz_WriteToLogFile("htm_FntStyleMgr: style-sheet address too long, left out");
  }
}

const char* htm_FntStyleMgr::class_for(int size, int colour) {
  for (const FontClass& c : kFontClasses) {
    if (c.size == size && c.colour == colour) return c.name;
  }
  // The fallback keeps the size and gives up the colour: size 2 with colour 5 matches no row and
  // gives "FL".
  if (size == 0) return "FS";
  if (size == 2) return "FL";
  return "FM";
}

const char* htm_FntStyleMgr::class_in_colour(const char* name, int colour) {
  if (name == nullptr) return name;
  for (const FontClass& c : kFontClasses) {
    // "FLb" has size 2, so with colour 7 it becomes "FLr".
    if (std::strcmp(c.name, name) == 0) return class_for(c.size, colour);
  }
  return name;
}

void htm_FntStyleMgr::open_style(OutputSream* out) { put(out, "\r\n<style type='text/css'>"); }

void htm_FntStyleMgr::close_style(OutputSream* out) { put(out, "\r\n</style>\r\n"); }

bool htm_FntStyleMgr::write_rule(OutputSream* out, const char* face, const char* size,
                                 const char* selector) {
  const char* sel = css_part(selector, "a selector");
  // An absent selector counts as success, a refused one as failure.
  if (sel == nullptr) return !given(selector);
  const char* fc = css_part(face, "a face");
  const char* sz = css_part(size, "a size");
  std::string rule = "\r\n";
  rule += sel;
  rule += " {";
  if (fc) rule.append(" font-family:").append(fc).append(";");
  if (sz) rule.append(" font-size:").append(sz).append(";");
  rule += " }";
  put(out, rule.c_str());
  return (fc != nullptr || !given(face)) && (sz != nullptr || !given(size));
}

bool htm_FntStyleMgr::write_rules(OutputSream* out, const char* face, const char* size,
                                  const char* selector, const char* elements) {
  bool whole = write_rule(out, face, size, selector);
  if (!given(elements) || !given(selector)) return whole;
  // The tokenizer takes writable text, so it works on a copy and the caller's list stays whole.
  std::string list = elements;
  StrTokState state;
  for (char* e = StrTokFirst(&state, list.data(), ";"); e != nullptr; e = StrTokNext(&state, ";")) {
    // An empty item would give the bare selector and a second rule for it.
    if (e[0] == '\0') continue;
    std::string sel = selector;
    sel += ' ';
    sel += e;
    // write_rule stands before the && so that each rule is written even after an earlier one had a
    // part refused. Selector "body" with "td;th" gives rules for "body td" and "body th".
    whole = write_rule(out, nullptr, size, sel.c_str()) && whole;
  }
  return whole;
}

void htm_FntStyleMgr::write_body_font(OutputSream* out, const char* face, const char* size) {
  open_style(out);
  write_rules(out, face, size, "body", nullptr);
  close_style(out);
}

void htm_FntStyleMgr::write_links(OutputSream* out) {
  std::string link = "<link rel='stylesheet' href='";
  link += html_escape(HtmlEscape::kHtmlAttr, address_);
  link += "' type='text/css'>\r\n";
  put(out, link.c_str());
}
