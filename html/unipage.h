// UNIPAGE: one generated HTML page. It owns the page's deferred stream (on two blocks of the user's
// pool) and writes the skeleton (HTML, HEAD, BODY) in a fixed order, asking its hooks what to put
// where; the page class supplies the content. Also the font classes and font-size scripts of a page
// with its own fonts.
#ifndef BRZ_HTML_UNIPAGE_H_
#define BRZ_HTML_UNIPAGE_H_

#include <cstdint>
#include <memory>
#include <string>

class HTML_Sream;
class OutputSream;
class html_Operator;
class page_module_abs;
class page_user_abs;

class UNIPAGE {
 public:
  // Size of the title buffer of get_title, and of the converted title.
  static constexpr int32_t kTitleSize = 512;
  static constexpr int32_t kUtf8TitleSize = 2048;
  // Size of each buffer of get_meta and of the style-sheet buffers of first_css and next_css.
  static constexpr int32_t kMetaTextSize = 256;
  // Most sizes of a font size list, and longest class selector.
  static constexpr int kMaxFontSizes = 64;
  static constexpr int kMaxFontSelector = 31;

  // Opens the page stream deferred on the file: without a charset (null or empty) the stream converts
  // through the module's converter, with one it writes texts as stored; the style sheet is the
  // module's base address and css_file. When the file cannot be made, the module's fatal report gets
  // "ON page error!" and the page writes nothing.
  UNIPAGE(const char* file_name, page_module_abs* module, page_user_abs* user, const char* charset);
  // Deletes the stream (its file gets what was written when the page was never ended).
  virtual ~UNIPAGE();
  UNIPAGE(const UNIPAGE&) = delete;
  UNIPAGE& operator=(const UNIPAGE&) = delete;

  // --- Hooks, with the base behaviour ---
  // The title (into kTitleSize bytes) and its language; an empty title writes no TITLE.
  virtual void get_title(char* buffer, uint8_t* language) = 0;
  // More of the head, before its end tag; nothing.
  virtual void write_head_extra(OutputSream* /*out*/) {}
  // Announce NOINDEX; true.
  virtual bool no_index() { return true; }
  // Leave out the Content-Type META; false.
  virtual bool skip_content_type() { return false; }
  // Index of the last extra META; -1.
  virtual int32_t last_meta_index() { return -1; }
  // Extra META `index`: attribute name, its value and CONTENT (kMetaTextSize bytes each); nothing.
  virtual void get_meta(int32_t /*index*/, char* /*name*/, char* /*value*/, char* /*content*/) {}
  // Leave out fonts and style sheets; false.
  virtual bool skip_styles() { return false; }
  // The first and the next extra style-sheet address (kMetaTextSize bytes); false when none is left.
  virtual bool first_css(char* /*buffer*/) { return false; }
  virtual bool next_css(char* /*buffer*/) { return false; }
  // The user's font face and size (kFontTextSize bytes each); false.
  virtual bool user_font_style(char* /*face*/, char* /*size*/) { return false; }
  // The page's own fonts: face, current size (kFontTextSize bytes), size list and element list
  // (kFontListSize bytes, ";"-separated); false.
  virtual bool font_settings(char* /*face*/, char* /*size*/, char* /*sizes*/, char* /*elements*/) {
    return false;
  }
  // Report the font choice from font_fix; false in every page.
  virtual bool report_font_choice() { return false; }
  // Leave out the BODY colours and margins; false.
  virtual bool skip_body_attributes() { return false; }
  virtual const char* bgcolor();
  virtual const char* left_margin() { return "0"; }
  virtual const char* top_margin() { return "6"; }
  virtual const char* link_color();
  virtual const char* vlink_color();
  virtual const char* text_color();
  // The BODY's ID; none.
  virtual const char* body_id() { return nullptr; }
  // More BODY attributes; nothing.
  virtual void add_body_attributes(html_Operator* /*body*/) {}
  // Write a BASE of the home address; true.
  virtual bool write_base() { return true; }
  // Centre the content; true.
  virtual bool centered() { return true; }
  // Leave out the BODY start and end tags; false.
  virtual bool no_body_tag() { return false; }
  // The content of the body.
  virtual void write_content(OutputSream* out) = 0;
  // Asked at the end for a deferred text of this id; true: handled, the stored text is dropped.
  virtual bool write_deferred(int32_t /*id*/, HTML_Sream* /*stream*/) { return true; }
  // After the content; nothing.
  virtual void write_after_content(OutputSream* /*out*/) {}

  // Writes the whole page, ends the stream, deletes it and gives the blocks back; once. Nothing
  // when the stream is not open.
  void write();

  // The font rules of "body" and of ".clFont_<size>" for each size of the list (at most
  // kMaxFontSizes), then the script with userFont and font_fix, font_set, font_inc, font_dec and
  // font_norm, into the page stream. The block is made once for the same face, size, sizes,
  // elements and body id in a process (unless a part of it was refused and logged).
  void write_font_scripts(const char* face, const char* size, const char* sizes,
                          const char* elements);

  // The page stream; null when it is not open (failed or written).
  HTML_Sream* page_stream() const { return stream_.get(); }
  bool is_open() const { return open_ != 0; }
  page_module_abs* module() const { return module_; }
  page_user_abs* user() const { return user_; }
  // The page charset; null for UTF-8.
  const char* charset() const { return charset_.empty() ? nullptr : charset_.c_str(); }

 private:
  static int deferred_callback(int32_t id, HTML_Sream* stream, UNIPAGE* page);
  void write_title(OutputSream* out);
  void write_styles(OutputSream* out);
  void release();

  std::string charset_;
  page_module_abs* module_;
  page_user_abs* user_;
  std::unique_ptr<HTML_Sream> stream_;
  uint8_t open_ = 0;
};

#endif  // BRZ_HTML_UNIPAGE_H_
