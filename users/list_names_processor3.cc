// The titles and histories of stored lists.
#include "users/list_names_processor3.h"

#include <algorithm>
#include <cstring>

#include "lexicon/keyword_user.h"
#include "text/str_copy.h"
#include "text/str_trim.h"
#include "users/list_prms.h"

namespace {

// Keeps the title and history of one stored list in fixed buffers, so they can be read from one
// list, changed and stored into another. The constructor fills the buffers from its list, with
// read_note splitting the note; the setters and add methods then change only the buffers. At the
// end note joins the pieces in the layout that read_note splits, and store_into hands title and
// note to the target list. Both are stored under language_, so whatever changes it moves the title
// and the note together.
constexpr char kStateNew[] = "NEW";
constexpr char kStateChanged[] = "CHN";

bool is_list_operation(const char* operation) {
  return std::strcmp(operation, "ADD") == 0 || std::strcmp(operation, "LIM") == 0 ||
         std::strcmp(operation, "EXC") == 0;
}

}  // namespace

list_names_processor3::list_names_processor3(brz_list_abs* list, talk3* tables) : list_(list), tables_(tables) {
  if (list_ == nullptr) return;
  uint8_t language = 18;
  StrCheckCopy(title_, list_->list_name(&language), sizeof title_);
  language_ = language;
  // The note is looked up in the language the title was found in. What this lookup writes back
  // into the local is dropped, so language_ stays the title's.
  read_note(list_->list_note(&language));
}

void list_names_processor3::read_note(const char* note) {
  if (note == nullptr) return;
  const std::string text = note;
  const size_t marker = text.find(kListNoteMarker);
  const std::string history = text.substr(0, marker);
  if (marker != std::string::npos) {
    StrCheckCopy(description_, text.c_str() + marker + std::strlen(kListNoteMarker), sizeof description_);
  }
  std::string operations;
  size_t at = 0;
  // For "CHN;ADD;LIM" the pieces start at 0, 4 and 8; then at is 12, past the size 11, and the
  // loop ends with state_ "CHN", operations_ "ADD;LIM" and last_operation_ "LIM".
  for (bool first = true; at <= history.size(); first = false) {
    size_t end = history.find(';', at);
    if (end == std::string::npos) end = history.size();
    const std::string piece = history.substr(at, end - at);
    at = end + 1;
    if (first) {
      if (!piece.empty()) StrCheckCopy(state_, piece.c_str(), sizeof state_);
      continue;
    }
    if (piece.empty()) continue;
    if (!operations.empty()) operations += ';';
    operations += piece;
    StrCheckCopy(last_operation_, piece.c_str(), sizeof last_operation_);
  }
  StrCheckCopy(operations_, operations.c_str(), sizeof operations_);
}

void list_names_processor3::set_state(const char* state) { StrCheckCopy(state_, state, sizeof state_); }

void list_names_processor3::set_title(uint8_t language, const char* text) {
  language_ = language;
  StrCheckCopy(title_, text, sizeof title_);
}

void list_names_processor3::add_title_part(uint8_t language, const char* text) {
  if (text == nullptr) return;
  if (title_[0] == '\0') {
    set_title(language, text);
    return;
  }
  if (std::strlen(title_) > kTitlePartsLimit) return;
  std::string title = title_;
  const char* prefix = BuiltInTextDefault(kUnionTitlePrefix);
  // Parts "A" and "B" give the prefix and "A, B"; a third part "C" then adds only ", C". language_
  // stays that of the first part.
  if (title.find(prefix) == std::string::npos) title = prefix + title;
  if (title.find(text) == std::string::npos) title += std::string(", ") + text;
  StrCheckCopy(title_, title.c_str(), sizeof title_);
  StrCutWithDots(title_, kUnionTitleLimit, nullptr);
}

void list_names_processor3::set_search_title(KeyWord_user* keywords) {
  if (keywords == nullptr) return;
  uint8_t language = keywords->language();
  char text[kTitleSize] = {};
  // The local goes in as the wanted language and comes back as that of the text found, so the
  // phrase's own language is asked from keywords again below.
  LookUpBuiltInText(tables_, kSearchResultTitle, &language, text, sizeof text);
  const char* phrase = keywords->phrase();
  const std::string quoted = phrase != nullptr ? phrase : "";
  const std::string title = std::string(text) + " \"" + quoted + "\"";
  // The title is in the language of the text found for it (the built-in Russian one when the
  // phrase's language has none), unless the phrase holds letters of its own language's code page.
  const bool plain = std::all_of(quoted.begin(), quoted.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  set_title(plain ? language : keywords->language(), title.c_str());
  set_state(kStateNew);
}

void list_names_processor3::add_operation(brz_list_abs* source, const char* operation) {
  uint8_t language = language_;
  const char* title = source != nullptr ? source->list_name(&language) : kListUnnamed;
  // A null or unknown operation takes over the source's title and leaves operations_ alone; a
  // known one keeps title_ and extends the history.
  if (operation == nullptr || !is_list_operation(operation)) {
    set_title(language, title);
    set_state(kStateNew);
    return;
  }
  std::string operations = operations_;
  if (!operations.empty()) operations += ';';
  operations += operation;
  StrCheckCopy(operations_, operations.c_str(), sizeof operations_);
  StrCheckCopy(last_operation_, operation, sizeof last_operation_);
  // An unnamed source leaves description_ and language_ as they were. A named one also moves
  // language_, under which title_ is then stored too.
  if (std::strcmp(title, kListUnnamed) != 0) {
    language_ = language;
    StrCheckCopy(description_, title, sizeof description_);
  }
  set_state(kStateChanged);
}

// A new object without a list gives "NEW;" and the marker; read_note skips the empty piece after
// the semicolon, so this reads back as no operations.
std::string list_names_processor3::note() const {
  return std::string(state_) + ";" + operations_ + kListNoteMarker + description_;
}

void list_names_processor3::store_into(brz_list_abs* list) {
  // A null argument means the list given to the constructor.
  brz_list_abs* target = list != nullptr ? list : list_;
  if (target == nullptr) return;
  if (title_[0] != '\0') target->add_title(language_, title_);
  target->add_note(language_, note().c_str());
}
