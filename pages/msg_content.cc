// The message-box correctors and their block writers.
#include "pages/msg_content.h"

#include <cstring>

#include "engine/xmodule_abs.h"
#include "pages/brz9j_scheme.h"
#include "pages/site_helpers.h"
#include "text/queued_messages.h"
#include "text/str_copy.h"

namespace {

// Fills the error box and the suspended-message box from the module's two message lists. Each
// write function builds a corrector, whose constructor counts the entries, and skips the block
// when there is neither a headline nor an entry. While the block is written, the shared base class
// hides an empty list, repeats the entry element and puts message texts into the spans. The two
// subclasses differ only in their element names and in the list they read.
constexpr msg_box_names kErrorNames{"err_msg_block", "err_msg_content", "err_msg", "err_msg_hdr",
                                    "err_msg_text"};
constexpr msg_box_names kSuspendedNames{"ssp_msg_block", "ssp_msg_content", "ssp_msg", "ssp_msg_hdr",
                                        "ssp_msg_text"};
// The note a request reset puts first into the error list; it is no message of its own.
constexpr char kNoErrorsNote[] = "no errors!";

// Both the language and the exact text must match, so the same words in another language count as
// a real message.
bool IsNote(const one_SuspendedMessage* message) {
  return message != nullptr && message->language == 2 && message->text() != nullptr &&
         std::strcmp(message->text(), kNoErrorsNote) == 0;
}

// The message text and language into a span's buffer; an empty text in language 2 for none.
void PutMessage(const one_SuspendedMessage* message, char* text, int32_t size, uint8_t* language) {
  const char* chars = message != nullptr ? message->text() : nullptr;
  StrCheckCopy(text, chars != nullptr ? chars : "", static_cast<size_t>(size));
  *language = message != nullptr && chars != nullptr ? message->language : 2;
}

}  // namespace

msg_content_abs::msg_content_abs(brz9j_scheme_abs* scheme, XModule_abs_ini* module,
                                 const msg_box_names& names)
    : module_(module), scheme_(scheme), names_(names) {}

// Renumbers the entries so that a leading note disappears. With a note and a last module index of
// 3, first_ is 1 and last_ is 2: entries 0 to 2 are module entries 1 to 3. A list holding only the
// note gives last_ -1, which means empty.
void msg_content_abs::count_entries(int32_t last_module_index) {
  first_ = IsNote(entry(0)) ? 1 : 0;
  last_ = last_module_index - first_;
}

bool msg_content_abs::convert_text(char* destination, int32_t size, const char* source,
                                   uint8_t language) {
  if (scheme_ == nullptr) return htm_bin_corrector::convert_text(destination, size, source, language);
  return scheme_->convert_text(destination, size, source, language);
}

void msg_content_abs::on_tag(const char* tag, const char* id) {
  if (tag == nullptr || tag[0] == '/' || id == nullptr) return;
  // With no entries the content element is hidden, while the headline can still be shown.
  if (std::strcmp(id, names_.content) == 0 && last_ < 0) hide_element();
}

void msg_content_abs::after_tag(const char* tag, const char* id) {
  if (tag == nullptr || tag[0] != '/' || id == nullptr || std::strcmp(id, names_.element) != 0) return;
  // Each inserted copy ends with the same closing tag and comes back here; the nonzero counter
  // stops it from inserting copies again.
  if (counter_ != 0) return;
  // The element in the block itself has shown entry 0, so the copies start at 1. With last_ 2 two
  // copies follow and counter_ ends at 3, past the last entry.
  for (counter_ = 1; counter_ <= last_; ++counter_) insert_block(names_.element, this, false);
}

bool msg_content_abs::on_span_text(const char* id, char* text, int32_t size, uint8_t* language) {
  if (id == nullptr || text == nullptr || size <= 0) return false;
  if (std::strcmp(id, names_.header) == 0) {
    PutMessage(headline(), text, size, language);
    return true;
  }
  if (std::strcmp(id, names_.text) == 0) {
    // Holds for an empty list, where 0 is above -1, and after the copies are done.
    if (counter_ > last_) return false;
    PutMessage(entry(first_ + counter_), text, size, language);
    return true;
  }
  return scheme_ != nullptr && scheme_->replace_span_extra(id, text, size, language);
}

err_msg_content::err_msg_content(brz9j_scheme_abs* scheme, XModule_abs_ini* module)
    : msg_content_abs(scheme, module, kErrorNames) {
  // Counted here and not in the base constructor, because entry is virtual and would not yet reach
  // this class's version there.
  count_entries(module != nullptr ? module->last_error_index() : -1);
}

const one_SuspendedMessage* err_msg_content::headline() {
  return module_ != nullptr ? module_->current_error() : nullptr;
}

const one_SuspendedMessage* err_msg_content::entry(int32_t i) {
  return module_ != nullptr ? module_->error_at(i) : nullptr;
}

ssp_msg_content::ssp_msg_content(brz9j_scheme_abs* scheme, XModule_abs_ini* module)
    : msg_content_abs(scheme, module, kSuspendedNames) {
  count_entries(module != nullptr ? module->last_suspended_index() : -1);
}

const one_SuspendedMessage* ssp_msg_content::headline() {
  return module_ != nullptr ? module_->current_suspended() : nullptr;
}

const one_SuspendedMessage* ssp_msg_content::entry(int32_t i) {
  return module_ != nullptr ? module_->suspended_at(i) : nullptr;
}

void write_error_block(brz9j_scheme_abs* scheme, XModule_abs_ini* module, OutputSream* out) {
  if (scheme == nullptr || module == nullptr) return;
  err_msg_content corrector(scheme, module);
  // A headline alone or entries alone are enough to write the box.
  if (module->current_error() == nullptr && corrector.last_index() < 0) return;
  scheme->write_block(out, kErrorNames.block, &corrector);
}

void write_suspended_block(brz9j_scheme_abs* scheme, XModule_abs_ini* module, OutputSream* out) {
  if (scheme == nullptr || module == nullptr) return;
  ssp_msg_content corrector(scheme, module);
  if (module->current_suspended() == nullptr && corrector.last_index() < 0) return;
  scheme->write_block(out, kSuspendedNames.block, &corrector);
}
