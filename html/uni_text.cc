// Text runs, their writing as SPANs, found-word marking, and uniText.
#include "html/uni_text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "html/font_styles.h"
#include "html/html_escape.h"
#include "html/html_operator.h"
#include "html/html_sream.h"
#include "text/case_conversion.h"
#include "text/code_page_converter.h"
#include "text/log_file.h"
#include "text/word_scanner.h"

namespace {

// True for the bytes 0x80 to 0xBF, those inside a UTF-8 character after its first byte. The cast
// keeps the test right where char is signed.
bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The out buffers of one callback question, emptied before each question.
struct MarkAnswer {
  char css_class[kRunClassSize];
  int16_t colour;
  char prefix[kMarkTextSize];
  char suffix[kMarkTextSize];

  bool ask(deco_mark_callback callback, uint8_t language, const char* keyword, const char* word,
           void* site) {
    // The first byte alone makes a buffer an empty text, so an answer left unfilled by the
    // callback reads as empty and nothing of the previous word's answer remains.
    css_class[0] = '\0';
    colour = 0;
    prefix[0] = '\0';
    suffix[0] = '\0';
    const bool accepted = callback(language, keyword, word, css_class, &colour, prefix, suffix, site);
    // Ends each buffer whatever the callback wrote, so the texts can be read as C strings even
    // when it filled a buffer to its last byte.
    css_class[kRunClassSize - 1] = '\0';
    prefix[kMarkTextSize - 1] = '\0';
    suffix[kMarkTextSize - 1] = '\0';
    return accepted;
  }
};

// Room for a text converted to UTF-8, kept for the texts converted on this thread: it grows to
// the longest conversion and stays.
char* ConversionRoom(size_t size) {
  thread_local std::unique_ptr<char[]> room;
  thread_local size_t room_size = 0;
  if (size > room_size) {
    // The old contents are not copied over, and pointers returned earlier become invalid. A caller
    // must be done with one conversion before asking for the next.
    room.reset(new char[size]);
    room_size = size;
  }
  return room.get();
}

// The text of `length` bytes as a page shows it: in UTF-8 from the language's code page, in the
// thread's conversion room (valid until the next conversion), or the text itself without a
// converter or a language. Its length in *shown.
const char* PageText(ConvertText_abs* converter, uint8_t language, const char* text, size_t length,
                     size_t* shown) {
  *shown = length;
  if (converter == nullptr || language == 0) return text;
  // Four bytes for each source byte, the longest a UTF-8 character can be, and at least 16: 3
  // bytes get 16, 10 bytes get 40.
  const size_t size = std::max<size_t>(4 * length, 16);
  char* converted = ConversionRoom(size);
  // Should the converter write nothing, strlen below finds an empty text and not the one converted
  // before.
  converted[0] = '\0';
  converter->to_utf8(converted, static_cast<int32_t>(size), text, language);
  *shown = std::strlen(converted);
  return converted;
}

// The escaped form of a run's text, kept the same way.
std::string& EscapeRoom() {
  // A room of its own, because the text being escaped may still lie in the conversion room.
  thread_local std::string room;
  return room;
}

// "<SPAN class='" and "'>" around a class of at most 15 characters, each of which may take 5
// when escaped as an attribute value.
constexpr char kSpanOpen[] = "<SPAN class='";
constexpr size_t kSpanOpenLength = sizeof kSpanOpen - 1;
constexpr char kSpanOpenEnd[] = "'>";
// 13 for the opening, 5 * 15 = 75 for the class and 3 for the end with its NUL make 91.
constexpr size_t kSpanTagSize = kSpanOpenLength + 5 * (kRunClassSize - 1) + sizeof kSpanOpenEnd;
constexpr char kSpanClose[] = "</SPAN>";

void WriteSpanOpen(OutputSream* out, const char* css_class) {
  char tag[kSpanTagSize];
  std::memcpy(tag, kSpanOpen, kSpanOpenLength);
  size_t written = 0;
  html_escape_part(tag + kSpanOpenLength, sizeof tag - kSpanOpenLength, HtmlEscape::kHtmlAttr, css_class,
                   std::strlen(css_class), &written);
  const size_t at = kSpanOpenLength + written;
  std::memcpy(tag + at, kSpanOpenEnd, sizeof kSpanOpenEnd - 1);
  // Sent by length, so the tag gets no NUL.
  out->write_bytes(tag, at + sizeof kSpanOpenEnd - 1, kPlainText);
}

}  // namespace

std::string deco_page_text(ConvertText_abs* converter, uint8_t language, const char* text) {
  if (text == nullptr) text = "";
  size_t shown = 0;
  const char* page_text = PageText(converter, language, text, std::strlen(text), &shown);
  // Copied out of the conversion room, so the result outlives later conversions on the thread.
  return std::string(page_text, shown);
}

deco_Text::deco_Text(htm_FntStyleMgr* fnt_style_mgr, ConvertText_abs* converter)
    : fnt_style_mgr_(fnt_style_mgr), converter_(converter) {}

// Cleared here, while an override in this class can still be reached; in a base destructor it no
// longer could.
deco_Text::~deco_Text() { clear(); }

// The list holds void pointers. The cast back lets delete run the destructor of deco_run, which
// frees its text.
void deco_Text::free_item(void* item) { delete static_cast<deco_run*>(item); }

void deco_Text::append_run(uint8_t language, const char* text, size_t length, const char* css_class,
                           int32_t deferred_id, bool markup) {
  auto run = std::make_unique<deco_run>();
  run->language = language;
  const char* name = css_class != nullptr ? css_class : kNoRunClass;
  const size_t name_length = std::strlen(name);
  // A class of 15 characters fits; one of 16 is logged and loses its last.
  if (name_length >= static_cast<size_t>(kRunClassSize)) {
    Brz_WriteToLogFile((std::string("deco_Text: class cut to 15 characters: ") + name).c_str());
  }
  // Copies no NUL, so the class ends properly only because css_class of a new deco_run is zeroed.
  std::memcpy(run->css_class, name, std::min<size_t>(name_length, kRunClassSize - 1));
  run->deferred_id = deferred_id;
  run->markup = markup;
  // Assigned by length, since add_piece passes a part of a longer text that has no NUL at its end.
  if (text != nullptr) run->text.assign(text, length);
  // The list owns the run from here on and frees it through free_item.
  append(run.release());
}

void deco_Text::add_part(uint8_t language, const char* text, const char* css_class,
                         int32_t deferred_id) {
  append_run(language, text, text != nullptr ? std::strlen(text) : 0, css_class, deferred_id, false);
}

void deco_Text::add_piece(const char* source, int32_t first, int32_t last, uint8_t language,
                          const char* css_class, int32_t deferred_id) {
  // first and last are byte positions and last is included. In "abcdef", 2 and 3 give "cd", 2 and
  // 99 give "cdef", and 6 and 9 give nothing.
  if (source == nullptr || first < 0 || last < first) return;
  // The source's end matters only up to the last character asked for.
  const size_t length = strnlen(source, static_cast<size_t>(last) + 1);
  if (static_cast<size_t>(first) >= length) return;
  const size_t end = std::min(length, static_cast<size_t>(last) + 1);
  append_run(language, source + first, end - static_cast<size_t>(first), css_class, deferred_id,
             false);
}

void deco_Text::add_styled(uint8_t language, const char* text, int size, int colour) {
  add_part(language, text, htm_FntStyleMgr::class_for(size, colour), kPlainText);
}

void deco_Text::add_markup(uint8_t language, const char* text) {
  // Markup runs get no class, so no SPAN goes around them, and the flag keeps write from escaping
  // them and scanned from searching them.
  append_run(language, text, text != nullptr ? std::strlen(text) : 0, kNoRunClass, kPlainText, true);
}

int32_t deco_Text::run_count() const {
  int32_t count = 0;
  // Walks the nodes directly, so the position used by first and next is left alone.
  for (const Node* node = head_node(); node != nullptr; node = node->next) {
    if (node->item != nullptr) ++count;
  }
  return count;
}

void deco_Text::write(OutputSream* out) {
  if (out == nullptr) return;
  for (const Node* node = head_node(); node != nullptr; node = node->next) {
    const deco_run* run = static_cast<const deco_run*>(node->item);
    if (run == nullptr) continue;
    // The class name "NONE" stands for no class: such a run is written without a SPAN.
    const bool spanned = std::strcmp(run->css_class, kNoRunClass) != 0;
    if (spanned) WriteSpanOpen(out, run->css_class);
    size_t length = 0;
    const char* text = PageText(converter_, run->language, run->text.c_str(), run->text.size(), &length);
    // Conversion comes before escaping, so the check sees the bytes the page will get. Text that
    // needs no escaping goes out without a copy.
    if (run->markup || !html_escape_may_change(HtmlEscape::kHtmlText, text, length)) {
      out->write_bytes(text, length, run->deferred_id);
    } else {
      std::string& escaped = EscapeRoom();
      escaped.clear();
      html_escape_append(&escaped, HtmlEscape::kHtmlText, text, length);
      // Only the text carries the run's deferred_id; the SPAN tags around it are written as plain
      // text.
      out->write_bytes(escaped.data(), escaped.size(), run->deferred_id);
    }
    if (spanned) out->write_bytes(kSpanClose, sizeof kSpanClose - 1, kPlainText);
  }
}

void deco_Text::mark_keywords(uint8_t language, const char* keywords, void* site,
                              word_scanner_abs* scanner, deco_mark_callback callback) {
  if (keywords == nullptr || scanner == nullptr || callback == nullptr) return;
  // A copy, because lowering and the cutting at commas both change it.
  std::string lowered = keywords;
  StrToLower(lowered.data(), language);
  // Each keyword is marked where it stands in the lowered copy, its comma made its end.
  char* const end = lowered.data() + lowered.size();
  // The bound includes end, whose NUL may be overwritten with another NUL. For "red,,blue" the
  // loop marks "red", skips the empty part, marks "blue" and then stands past end. Blanks around a
  // comma stay part of the keyword.
  for (char* keyword = lowered.data(); keyword <= end;) {
    char* comma = std::find(keyword, end, ',');
    *comma = '\0';
    // Each keyword works on the runs the previous one left, so words already marked can be split
    // and marked again.
    if (comma != keyword) mark_keyword(keyword, language, site, scanner, callback);
    keyword = comma + 1;
  }
}

bool deco_Text::scanned(const deco_run* run, uint8_t language) {
  // Runs of language 0 are searched in any language. Markup is passed over, so the prefixes and
  // suffixes added for one keyword are not searched for the next.
  return run != nullptr && !run->markup && (run->language == 0 || run->language == language);
}

bool deco_Text::has_occurrence(const deco_run* run, const char* keyword, uint8_t language,
                               void* site, word_scanner_abs* scanner, deco_mark_callback callback) {
  char word[kMarkWordSize];
  int32_t first = -1;
  int32_t last = -1;
  MarkAnswer answer;
  for (bool more = scanner->first_word(language, run->text.c_str(), word, kMarkWordSize, &first, &last);
       more; more = scanner->next_word(word, &first, &last)) {
    // Stops at the first accepted word. split_run then starts the scan anew and asks about the
    // same words again, so a callback must expect to be asked twice.
    if (answer.ask(callback, language, keyword, word, site)) return true;
  }
  return false;
}

void deco_Text::split_run(const deco_run* run, const char* keyword, uint8_t language, void* site,
                          word_scanner_abs* scanner, deco_mark_callback callback, deco_Text* into) {
  const char* text = run->text.c_str();
  const int32_t length = static_cast<int32_t>(run->text.size());
  // A text written as it is may be UTF-8: occurrences then take whole characters.
  const bool unconverted = run->language == 0 || converter_ == nullptr;
  char word[kMarkWordSize];
  int32_t first = -1;
  int32_t last = -1;
  int32_t position = 0;
  MarkAnswer answer;
  for (bool more = scanner->first_word(language, text, word, kMarkWordSize, &first, &last); more;
       more = scanner->next_word(word, &first, &last)) {
    if (!answer.ask(callback, language, keyword, word, site)) continue;
    // Keeps the occurrence clear of text already passed on, so no byte is added twice.
    first = std::max(first, position);
    last = std::min(last, length - 1);
    if (unconverted) {
      while (first > position && is_utf8_continuation(text[first])) --first;
      while (last + 1 < length && is_utf8_continuation(text[last + 1])) ++last;
    }
    // Nothing is left of an occurrence that lies wholly before position.
    if (last < first) continue;
    // A class from the callback wins; otherwise the run's own class is taken in the answered
    // colour, and with no such class the piece has none.
    const char* name = answer.css_class[0] != '\0'
                           ? answer.css_class
                           : htm_FntStyleMgr::class_in_colour(run->css_class, answer.colour);
    const std::string chosen = name != nullptr ? name : kNoRunClass;
    // In "a red car" with "red" at 2 to 4, this adds "a ", the marked piece is "red", position
    // becomes 5 and the last step adds " car".
    if (first > position) {
      into->add_piece(text, position, first - 1, run->language, run->css_class, run->deferred_id);
    }
    // Prefix and suffix are in the language of the search, while the pieces keep the language of
    // their run.
    if (answer.prefix[0] != '\0') into->add_markup(language, answer.prefix);
    into->add_piece(text, first, last, run->language, chosen.c_str(), run->deferred_id);
    if (answer.suffix[0] != '\0') into->add_markup(language, answer.suffix);
    position = last + 1;
  }
  // The rest after the last occurrence, or the whole text when no word was accepted. An empty run
  // adds nothing and so drops out of the new list.
  if (position < length) {
    into->add_piece(text, position, length - 1, run->language, run->css_class, run->deferred_id);
  }
}

void deco_Text::mark_keyword(const char* keyword, uint8_t language, void* site,
                             word_scanner_abs* scanner, deco_mark_callback callback) {
  if (keyword == nullptr || scanner == nullptr || callback == nullptr) return;
  bool found = false;
  // A first pass only asks whether any run has an occurrence, so the list is not rebuilt for a
  // keyword that is not found.
  for (void* item = first(); item != nullptr && !found; item = next()) {
    const deco_run* run = static_cast<const deco_run*>(item);
    found = scanned(run, language) && has_occurrence(run, keyword, language, site, scanner, callback);
  }
  if (!found) return;

  // The new runs are gathered in a second list, so the one being walked does not change underway.
  // It has the same style manager and converter as this text.
  deco_Text marked(fnt_style_mgr_, converter_);
  for (void* item = first(); item != nullptr; item = next()) {
    const deco_run* run = static_cast<const deco_run*>(item);
    if (scanned(run, language)) {
      split_run(run, keyword, language, site, scanner, callback, &marked);
    } else {
      // Runs not searched are copied whole, markup flag included, so the order of the text stays
      // the same.
      marked.append_run(run->language, run->text.data(), run->text.size(), run->css_class,
                        run->deferred_id, run->markup);
    }
  }
  take_over(&marked);
}

uniText::uniText(HTML_Sream* context, uint8_t language, const char* text, const char* css_class)
    : deco_Text(context != nullptr ? context->fnt_style_mgr() : nullptr,
                context != nullptr ? context->converter() : nullptr) {
  // With a null text the object starts without runs, to be filled by add_part. A null context is
  // allowed: texts are then written without conversion.
  if (text != nullptr) add_part(language, text, css_class, kPlainText);
}

void uniText::write(OutputSream* out) {
  if (out == nullptr) return;
  const char* style = style_text();
  if (style == nullptr) {
    deco_Text::write(out);
    return;
  }
  // The style's SPAN goes around all runs together, and the SPANs of their classes lie inside it.
  html_Operator span("SPAN");
  span.set("STYLE", style);
  span.write_open(out);
  deco_Text::write(out);
  span.write_close(out);
}
