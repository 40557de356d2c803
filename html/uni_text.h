// Text runs: deco_Text, a list of runs (a piece of text in one language with an optional CSS class
// and a deferred id) written as SPANs, converted to UTF-8 and escaped as HTML text; the marking of
// found words in such a list; and uniText, runs inside an optional inline-styled SPAN.
#ifndef BRZ_HTML_UNI_TEXT_H_
#define BRZ_HTML_UNI_TEXT_H_

#include <cstdint>
#include <string>

#include "html/element_writers.h"
#include "html/list_abs.h"
#include "html/output_sream.h"

class ConvertText_abs;
class HTML_Sream;
class htm_FntStyleMgr;
class word_scanner_abs;

// Size of a run's class buffer (at most 15 characters and the NUL).
inline constexpr int kRunClassSize = 16;
// The class of a run written without a SPAN.
inline constexpr char kNoRunClass[] = "NONE";
// Sizes of the buffers the marking callback fills, and of the scanner's word buffer.
inline constexpr int kMarkTextSize = 128;
inline constexpr int kMarkWordSize = 48;

// One run. A markup run holds program-made HTML that is written as it is (never a text from data
// or a request); every other run is written escaped as HTML text.
struct deco_run {
  uint8_t language = 0;
  char css_class[kRunClassSize] = {};
  int32_t deferred_id = kPlainText;
  bool markup = false;
  std::string text;
};

// The text of a page in UTF-8: with a converter and a non-zero language the text converted by
// to_utf8 (into max(4 x length, 16) bytes), else the text as it is. Null counts as empty.
std::string deco_page_text(ConvertText_abs* converter, uint8_t language, const char* text);

// Asked for each word of a run while marking a keyword: the language and the keyword, the word as
// the scanner gave it (lowered). True when the word is an occurrence to be marked; it then may put
// a class into css_class (kRunClassSize bytes), or leave it empty and give a colour (an index of the
// page colour table) for the run's own class; prefix and suffix (kMarkTextSize bytes each, program
// markup) are written around the occurrence when not empty. All out buffers arrive empty.
using deco_mark_callback = bool (*)(uint8_t language, const char* keyword, const char* word,
                                    char* css_class, int16_t* colour, char* prefix, char* suffix,
                                    void* site);

class deco_Text : public list_abs {
 public:
  // Runs of the font-style manager and the converter (either may be null; neither is owned).
  deco_Text(htm_FntStyleMgr* fnt_style_mgr, ConvertText_abs* converter);
  ~deco_Text() override;
  // Deletes the deco_run.
  void free_item(void* item) override;

  // Appends a run of the text (null counts as empty) in the class (null: "NONE"; a longer class is
  // cut to 15 characters, logged).
  void add_part(uint8_t language, const char* text, const char* css_class, int32_t deferred_id);
  // Appends a run of the characters first..last (inclusive) of the source, stopping early at its
  // end; nothing when first is negative or behind the end, or last < first.
  void add_piece(const char* source, int32_t first, int32_t last, uint8_t language,
                 const char* css_class, int32_t deferred_id);
  // Appends a run whose class is htm_FntStyleMgr::class_for(size, colour).
  void add_styled(uint8_t language, const char* text, int size, int colour);
  // Appends a markup run (class "NONE", id kPlainText) written unescaped. REQUIRES: the text is
  // program-made HTML.
  void add_markup(uint8_t language, const char* text);

  // For each run: "<SPAN class='class'>" unless the class is "NONE"; the text (deco_page_text,
  // escaped as HTML text unless it is markup) written with the run's deferred id; "</SPAN>".
  void write(OutputSream* out);

  // Lowers a copy of the comma-joined keywords for the language and marks each keyword in turn.
  void mark_keywords(uint8_t language, const char* keywords, void* site, word_scanner_abs* scanner,
                     deco_mark_callback callback);
  // Splits the runs of language 0 or `language` at the occurrences of the keyword that the callback
  // accepts; each occurrence becomes its own run (the callback's class, or the run's class in the
  // callback's colour), with prefix and suffix runs around it. Nothing changes when no word is
  // accepted. Markup runs and runs of other languages stay as they are. An occurrence in a text
  // written unconverted never splits a UTF-8 character.
  void mark_keyword(const char* keyword, uint8_t language, void* site, word_scanner_abs* scanner,
                    deco_mark_callback callback);

  // Number of runs.
  int32_t run_count() const;
  htm_FntStyleMgr* fnt_style_mgr() const { return fnt_style_mgr_; }
  ConvertText_abs* converter() const { return converter_; }

 private:
  void append_run(uint8_t language, const char* text, size_t length, const char* css_class,
                  int32_t deferred_id, bool markup);
  // True when a run of the language is scanned for the keyword's language.
  static bool scanned(const deco_run* run, uint8_t language);
  // True when some word of the run's text is accepted.
  bool has_occurrence(const deco_run* run, const char* keyword, uint8_t language, void* site,
                      word_scanner_abs* scanner, deco_mark_callback callback);
  // Appends the split pieces of the run to `into`.
  void split_run(const deco_run* run, const char* keyword, uint8_t language, void* site,
                 word_scanner_abs* scanner, deco_mark_callback callback, deco_Text* into);

  htm_FntStyleMgr* fnt_style_mgr_;
  ConvertText_abs* converter_;
};

class uniText : public inline_STYLE, public deco_Text {
 public:
  // Runs bound to the context stream's font-style manager and converter (none for a null stream);
  // with a text, one run (language, text, class, kPlainText). The class is the caller's ("NONE":
  // none).
  uniText(HTML_Sream* context, uint8_t language, const char* text, const char* css_class);

  // With an inline style, a SPAN start tag with STYLE; the runs; the SPAN end tag.
  void write(OutputSream* out);
};

#endif  // BRZ_HTML_UNI_TEXT_H_
