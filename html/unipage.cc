// The page writer: opening the deferred page stream, the fixed write order of a page, and the font
// classes and scripts of a page with its own fonts.
#include "html/unipage.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "html/element_writers.h"
#include "html/font_styles.h"
#include "html/html_escape.h"
#include "html/html_operator.h"
#include "html/html_sream.h"
#include "html/java_manager.h"
#include "html/page_services.h"
#include "text/code_page_converter.h"
#include "text/kept_texts.h"
#include "text/log_file.h"
#include "text/str_tok.h"

namespace {

constexpr char kCrLf[] = "\r\n";

// Nothing is escaped here; texts that come from hooks must pass html_escape before they reach this
// helper.
void put(OutputSream* out, const char* text) { out->write(text, kPlainText); }
void put(OutputSream* out, const std::string& text) { out->write(text.c_str(), kPlainText); }

// For text placed between single quotes in the generated script; a size, the current size and the
// body id all go through it.
std::string js(const char* text) { return html_escape(HtmlEscape::kJsString, text); }

// Case-insensitive ASCII comparison.
bool same_name(const char* a, const char* b) {
  // Adding 32 turns an ASCII capital into its small letter, so 'W' (87) compares as 'w' (119). The
  // loop ends at the shorter name's end.
  for (; *a && *b; ++a, ++b) {
    char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
    char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
    if (x != y) return false;
  }
  // True only when both names ended together; "Windows-125" against "Windows-1251" leaves '1'
  // against the NUL and fails.
  return *a == *b;
}

// Collects what is written, as one text.
struct TextSink : OutputSream {
  // The deferred id is dropped, so only plain text may be collected here: a piece with an id of
  // its own would become fixed text.
  void write(const char* piece, int32_t /*deferred_id*/) override { text += piece != nullptr ? piece : ""; }
  std::string text;
};

// The font rules and the font-size script of UNIPAGE::write_font_scripts, for the page body of
// that id; false when a part was refused (and logged).
bool font_block(htm_FntStyleMgr* styles, OutputSream* out, const char* face, const char* size,
                const char* sizes, const char* elements, const char* body) {
  // A null size counts as empty, for the body rule and for the script's userFont alike.
  const char* u = size ? size : "";
  styles->open_style(out);
  bool whole = styles->write_rules(out, face, u, "body", elements);

  std::vector<std::string> list;
  // The tokenizer needs a writable buffer, so it works on a copy and the caller's list stays as it
  // was.
  std::string copy = sizes ? sizes : "";
  StrTokState state;
  for (char* s = StrTokFirst(&state, copy.data(), ";"); s != nullptr; s = StrTokNext(&state, ";")) {
    if (s[0] == '\0') continue;
    // Tested before a size is added, so 64 sizes are kept and the next non-empty one ends the
    // loop. The result then is false, which keeps the shortened block out of g_font_blocks.
    if (static_cast<int>(list.size()) >= UNIPAGE::kMaxFontSizes) {
      Brz_WriteToLogFile("UNIPAGE::write_font_scripts: more than 64 font sizes, the rest left out");
      whole = false;
      break;
    }
    std::string selector = ".clFont_";
    selector += s;
    // ".clFont_" takes 8 of the 31 characters, which leaves 23 for the size. A size left out here
    // never enters the list, so the script cannot step to it either.
    if (static_cast<int>(selector.size()) > UNIPAGE::kMaxFontSelector) {
      Brz_WriteToLogFile("UNIPAGE::write_font_scripts: font class name too long, size left out");
      whole = false;
      continue;
    }
    list.push_back(s);
    // The call stands before "&& whole" so that the rules of this size are written even after an
    // earlier part was refused.
    whole = styles->write_rules(out, nullptr, s, selector.c_str(), elements) && whole;
  }
  styles->close_style(out);

  std::string script = "<script language='javascript'>\r\n<!--\r\nvar userFont = '";
  script += js(u);
  script += "';";
  script += "\r\nfunction font_fix() {\r\n}";
  script += "\r\nfunction font_set() {";
  script += "\r\nel=document.getElementById('";
  script += js(body);
  script += "');if(el==null)return;";
  // One test per size: font_set gives the body element the class of the size that equals userFont,
  // and changes nothing when the current size is not in the list.
  for (const std::string& s : list) {
    std::string e = js(s.c_str());
    script += "\r\nif(userFont=='" + e + "'){el.className='clFont_" + e + "';font_fix();return;}";
  }
  script += "\r\n}";
  script += "\r\nfunction font_inc() {";
  // Each size leads to the next one in list order: with "10;12;14", 10 goes to 12 and 12 to 14,
  // while 14 has no branch and stays. The return in each branch matters, since without it a step
  // from 10 to 12 would meet the next test and run on to 14. Writing i + 1 < size() also keeps an
  // empty list from wrapping the unsigned count.
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    script += "\r\nif(userFont=='" + js(list[i].c_str()) + "'){userFont='" + js(list[i + 1].c_str()) +
              "';font_set();return;}";
  }
  script += "\r\n}";
  script += "\r\nfunction font_dec() {";
  // Starts at 1 because the first size has nothing before it; with "10;12;14", 14 goes to 12 and
  // 12 to 10.
  for (size_t i = 1; i < list.size(); ++i) {
    script += "\r\nif(userFont=='" + js(list[i].c_str()) + "'){userFont='" + js(list[i - 1].c_str()) +
              "';font_set();return;}";
  }
  script += "\r\n}";
  // Goes back to the size the page was made with, which is written into the script a second time
  // because userFont changes.
  script += "\r\nfunction font_norm() {\r\nuserFont='";
  script += js(u);
  script += "';font_set();\r\n}\r\n// -->\r\n</script>\r\n";
  put(out, script);
  return whole;
}

// Font blocks already made, by their inputs (face, size, sizes, elements and body id, each ended
// by a NUL): the pages of a process ask for the same block while the user's font settings stay.
KeptTexts g_font_blocks(8);

}  // namespace

// The module must not be null, as it is used at once. The stream receives this object for its
// callback, so the page has to stay alive and in place as long as the stream does.
UNIPAGE::UNIPAGE(const char* file_name, page_module_abs* module, page_user_abs* user,
                 const char* charset)
    : charset_(charset ? charset : ""), module_(module), user_(user) {
  char folder[kPageFolderNameSize] = {};
  char file[kPageFolderNameSize] = {};
  module_->css_file(folder, file);
  // The last byte is set again in case css_file filled a buffer to its end; the hook buffers below
  // are treated the same way.
  folder[sizeof folder - 1] = '\0';
  file[sizeof file - 1] = '\0';
  ConvertText_abs* converter = charset_.empty() ? module_->text_converter() : nullptr;
  stream_ = std::make_unique<HTML_Sream>(converter, module_->base_url(), folder, file, this);
  if (stream_->open(file_name, true, &UNIPAGE::deferred_callback)) {
    open_ = 1;
    return;
  }
  // The stream goes before the report, so the page already counts as closed when fatal_error runs.
  release();
  module_->fatal_error("ON page error!");
}

UNIPAGE::~UNIPAGE() { release(); }

// May run repeatedly: after write() the destructor calls it again and finds nothing left to
// delete.
void UNIPAGE::release() {
  stream_.reset();
  open_ = 0;
}

// Leads from the stream's plain function pointer to the virtual hook. A call arriving while
// ~UNIPAGE runs would reach the base write_deferred, because the derived part is gone by then.
int UNIPAGE::deferred_callback(int32_t id, HTML_Sream* stream, UNIPAGE* page) {
  if (page == nullptr) return 0;
  return page->write_deferred(id, stream) ? 1 : 0;
}

const char* UNIPAGE::bgcolor() { return html_color(0); }
const char* UNIPAGE::link_color() { return html_color(6); }
const char* UNIPAGE::vlink_color() { return html_color(6); }
const char* UNIPAGE::text_color() { return html_color(6); }

void UNIPAGE::write_title(OutputSream* out) {
  char title[kTitleSize] = {};
  uint8_t language = 2;
  get_title(title, &language);
  title[kTitleSize - 1] = '\0';
  if (title[0] == '\0') return;
  std::string text;
  // Language 2 is taken as stored under any charset, 18 needs a matching charset or a conversion,
  // and another language gives no TITLE.
  if (language == 2) {
    text = title;
  } else if (language == 18) {
    if (!charset_.empty()) {
      // Charset names compare without regard to case.
      if (!same_name(charset_.c_str(), "Windows-1251")) return;
      text = title;
    } else {
      ConvertText_abs* converter = stream_->converter();
      if (converter == nullptr) return;
      char utf8[kUtf8TitleSize] = {};
      // A failed conversion leaves the title out instead of writing unconverted bytes into a UTF-8
      // page.
      if (!converter->to_utf8(utf8, kUtf8TitleSize, title, language)) return;
      utf8[kUtf8TitleSize - 1] = '\0';
      text = utf8;
    }
  } else {
    return;
  }
  put(out, "<TITLE>");
  put(out, html_escape(HtmlEscape::kHtmlText, text.c_str()));
  put(out, "</TITLE>\r\n");
}

void UNIPAGE::write_styles(OutputSream* out) {
  if (skip_styles()) return;
  char face[kFontTextSize] = {};
  char size[kFontTextSize] = {};
  char sizes[kFontListSize] = {};
  char elements[kFontListSize] = {};
  // The user's choice wins only when both face and size are filled. Otherwise the page's own fonts
  // are asked for, and only with a body id, because font_set finds the element by that id.
  if (user_font_style(face, size) && face[0] != '\0' && size[0] != '\0') {
    face[kFontTextSize - 1] = size[kFontTextSize - 1] = '\0';
    stream_->fnt_style_mgr()->write_body_font(out, face, size);
  } else if (body_id() != nullptr && font_settings(face, size, sizes, elements)) {
    face[kFontTextSize - 1] = size[kFontTextSize - 1] = '\0';
    sizes[kFontListSize - 1] = elements[kFontListSize - 1] = '\0';
    write_font_scripts(face, size, sizes, elements);
  }
  stream_->fnt_style_mgr()->write_links(out);
  char css[kMetaTextSize] = {};
  // The same buffer is passed on each time, so next_css finds the previous address in it.
  for (bool more = first_css(css); more; more = next_css(css)) {
    css[kMetaTextSize - 1] = '\0';
    put(out, "<link rel='stylesheet' href='");
    put(out, html_escape(HtmlEscape::kHtmlAttr, css));
    put(out, "' type='text/css'>\r\n");
  }
}

void UNIPAGE::write() {
  if (!open_) return;
  HTML_Sream* out = stream_.get();
  out->log_state("UNIPAGE #0");
  html_Operator html("HTML");
  html_Operator head("HEAD");
  html.write_open(out, true);
  head.write_open(out, true);
  Brz_WriteToLogFile("UNIPAGE #1");
  if (no_index()) put(out, "<META NAME=\"ROBOTS\" CONTENT=\"NOINDEX\">\r\n");
  put(out, "<meta http-equiv=\"pragma\" content=\"nocache\">\r\n");
  if (!skip_content_type()) {
    std::string content = "text/html; charset=";
    content += charset_.empty() ? "UTF-8" : charset_;
    html_Operator meta("META");
    meta.set("HTTP-EQUIV", "Content-Type");
    meta.set("CONTENT", content.c_str());
    meta.write_open(out, true);
  }
  // The default last index of -1 means no pass at all. The buffers are fresh in each pass, so an
  // entry left unfilled cannot repeat the one before.
  for (int32_t i = 0; i <= last_meta_index(); ++i) {
    char name[kMetaTextSize] = {};
    char value[kMetaTextSize] = {};
    char content[kMetaTextSize] = {};
    get_meta(i, name, value, content);
    name[kMetaTextSize - 1] = value[kMetaTextSize - 1] = content[kMetaTextSize - 1] = '\0';
    // An entry needs an attribute name and a CONTENT; its value may be empty.
    if (name[0] == '\0' || content[0] == '\0') continue;
    html_Operator meta("META");
    meta.set(name, value);
    meta.set("CONTENT", content);
    meta.write_open(out, true);
  }
  write_title(out);
  out->java_manager()->write_head_scripts(out);
  write_styles(out);
  write_head_extra(out);
  head.write_close(out, true);

  html_Operator body("BODY");
  if (!skip_body_attributes()) {
    body.set("BGCOLOR", bgcolor());
    body.set("LEFTMARGIN", left_margin());
    body.set("TOPMARGIN", top_margin());
    body.set("LINK", link_color());
    body.set("VLINK", vlink_color());
    body.set("TEXT", text_color());
  }
  if (body_id() != nullptr) body.set("ID", body_id());
  add_body_attributes(&body);
  // Without the tag the attributes were still gathered, so add_body_attributes runs either way.
  // no_body_tag is asked again for the end tag and must answer the same, or the tags do not pair;
  // the same holds for centered.
  if (!no_body_tag()) body.write_open(out, true);
  if (write_base()) {
    html_Operator base("BASE");
    base.set("HREF", module_->home_url(true));
    base.write_open(out, true);
  }
  out->java_manager()->write_body_start_scripts(out);
  html_Operator center("CENTER");
  if (centered()) center.write_open(out, true);
  write_content(out);
  put(out, kCrLf);
  if (centered()) center.write_close(out, true);
  write_after_content(out);
  out->java_manager()->write_body_end_scripts(out);
  if (!no_body_tag()) body.write_close(out, true);
  html.write_close(out, true);

  Brz_WriteToLogFile("UNIPAGE #2");
  // The stream is ended here, while the page object is still whole, so deferred ids reach the page
  // class's own write_deferred. Only then may release delete the stream.
  out->write_and_off();
  Brz_WriteToLogFile("UNIPAGE #3");
  release();
}

void UNIPAGE::write_font_scripts(const char* face, const char* size, const char* sizes,
                                 const char* elements) {
  HTML_Sream* out = stream_.get();
  if (out == nullptr) return;
  const char* body = body_id();
  std::string key;
  // The NUL after each part keeps the borders apart: "ab" with "c" and "a" with "bc" would
  // otherwise give the same key.
  for (const char* part : {face, size, sizes, elements, body}) {
    key += part != nullptr ? part : "";
    key += '\0';
  }
  TextSink block;
  if (!g_font_blocks.find(key, &block.text)) {
    // A block that logged a refusal is made again by every page, which logs it again.
    if (font_block(out->fnt_style_mgr(), &block, face, size, sizes, elements, body)) {
      g_font_blocks.keep(std::move(key), block.text);
    }
  }
  // The block is written in either case; a refused part only keeps it from being stored.
  put(out, block.text);
}
