// The buffered file stream and html_file_BODY, the reader of a local page's title and body.
#include "html/local_html_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "html/page_services.h"
#include "platform/file_system.h"
#include "text/case_conversion.h"
#include "text/code_page_converter.h"
#include "text/log_file.h"

namespace {

// The rules of lower-casing tag and attribute names.
constexpr uint8_t kNameLanguage = 2;

}  // namespace

bbe_InStream_file::bbe_InStream_file(const char* name, bool own_folder)
    : handle_(name != nullptr ? FileOpenExisting(name, 1, 1) : kNoFile) {
  // The check needs the open handle, so it follows the open. A refused file ends up as kNoFile,
  // just like a missing one, and get_char and is_open then treat both alike. The name cannot be
  // null here, because a null name never yields a handle.
  if (own_folder && handle_ != kNoFile && !brz::fs::OpenedInItsFolder(handle_, name)) {
    Brz_WriteToLogFile((std::string("a link out of its folder is not read: ") + name).c_str());
    FileClose(handle_);
    handle_ = kNoFile;
  }
  SetFile(handle_, 0);
}

bbe_InStream_file::~bbe_InStream_file() { FileClose(handle_); }

void bbe_InStream_file::set_position(const bbe_InStream_position& position) {
  seek(position.offset);
}

void bbe_InStream_file::seek(int32_t offset) { SetFile(handle_, offset < 0 ? 0 : offset); }

bool bbe_InStream_file::get_char(char* c) {
  if (handle_ == kNoFile) return false;
  int32_t b = GetChar();
  if (b == 0) return false;
  *c = static_cast<char>(b);
  return true;
}

html_file_BODY::html_file_BODY() : title_(kTitleSize) {}

html_file_BODY::~html_file_BODY() = default;

void html_file_BODY::load(const char* file_name) {
  in_body_ = 0;
  in_title_ = 0;
  body_last_ = -1;
  title_last_ = -1;
  // The buffer is made here because body_size() is virtual: called from the constructor it would
  // not reach a derived override. Later loads reuse the buffer, so the size is asked only once.
  if (body_ == nullptr) body_ = std::make_unique<BigStr_ex>(body_size());
  if (body_->capacity() > 0) body_->chars[0] = '\0';
  title_.chars[0] = '\0';
  restart();
  // A static page is read only from its own folder.
  bbe_InStream_file in(file_name, true);
  bool any = false;
  char c;
  while (in.get_char(&c)) {
    any = true;
    put_char(c);
  }
  finish();
  // A page that was read but has no BODY leaves an empty body without the error text; only a load
  // that gave no character at all gets it.
  if (!any && body_->capacity() > 0) {
    std::snprintf(body_->chars, body_->capacity(), "Error: %s", file_name != nullptr ? file_name : "");
    title_.chars[0] = '\0';
  }
}

const char* html_file_BODY::body_text() const {
  return body_ != nullptr && body_->capacity() > 0 ? body_->chars : "";
}

const char* html_file_BODY::converted_body(page_module_abs* module, uint8_t language) {
  if (body_ == nullptr || body_->capacity() == 0) return nullptr;
  ConvertText_abs* converter = module != nullptr ? module->text_converter() : nullptr;
  if (converter == nullptr) return nullptr;
  size_t length = std::strlen(body_->chars);
  // Room for three output bytes per input byte plus 16: a body of 100 bytes asks for 316. The
  // buffer is replaced only when too small, and a replacement ends the life of the pointer
  // returned by an earlier call.
  size_t need = 3 * length + 16;
  if (converted_ == nullptr || converted_->capacity() < need)
    converted_ = std::make_unique<BigStr_ex>(static_cast<int32_t>(need));
  converter->to_utf8(converted_->chars, static_cast<int32_t>(converted_->capacity()), body_->chars,
                     language);
  return converted_->chars;
}

void html_file_BODY::on_attribute(char* tag, char* name, int32_t /*name_size*/, char* value,
                                  int32_t value_size, char /*quote*/) {
  StrToLower(tag, kNameLanguage);
  StrToLower(name, kNameLanguage);
  if (std::strcmp(tag, "meta") == 0) {
    on_meta(name, value);
  } else if (std::strcmp(tag, "/body") == 0) {
    // By now store_char has already kept the "<" of the end tag, so it is cut off before the flag
    // drops. A repeated end tag finds the flag at 0 and cuts nothing.
    if (in_body_ != 0 && body_ != nullptr) CutEndTag(body_.get(), &body_last_);
    in_body_ = 0;
  } else if (std::strcmp(tag, "/title") == 0) {
    if (in_title_ != 0) CutEndTag(&title_, &title_last_);
    in_title_ = 0;
  } else if ((std::strcmp(tag, "a") == 0 && std::strcmp(name, "href") == 0) ||
             (std::strcmp(tag, "img") == 0 && std::strcmp(name, "src") == 0) ||
             (std::strcmp(tag, "embed") == 0 && std::strcmp(name, "src") == 0)) {
    rewrite_link(value, value_size);
  }
}

void html_file_BODY::on_tag_done(const char* tag) {
  // The tag is const, so a copy is lower-cased; names longer than kNameSize - 1 characters are
  // cut.
  char lower[kNameSize];
  std::snprintf(lower, sizeof lower, "%s", tag);
  StrToLower(lower, kNameLanguage);
  if (std::strcmp(lower, "body") == 0) in_body_ = 1;
  if (std::strcmp(lower, "title") == 0) in_title_ = 1;
  on_tag(lower);
}

void html_file_BODY::store_char(char c) {
  // The two flags are independent: a TITLE inside BODY is kept in both texts.
  if (in_body_ != 0 && body_ != nullptr) Store(body_.get(), &body_last_, c);
  if (in_title_ != 0) Store(&title_, &title_last_, c);
}

void html_file_BODY::Store(BigStr_ex* buffer, int32_t* last, char c) {
  int32_t size = static_cast<int32_t>(buffer->capacity());
  // Room is needed for c and the NUL after it. With size 1024 the last character goes to index
  // 1022 and its NUL to 1023; after that *last + 2 is 1024 and c is dropped.
  if (*last + 2 >= size) return;
  ++*last;
  buffer->chars[*last] = c;
  buffer->chars[*last + 1] = '\0';
}

void html_file_BODY::CutEndTag(BigStr_ex* buffer, int32_t* last) {
  // When the buffer was already full the "<" was dropped, so the last character belongs to the
  // text and stays. Otherwise "abc<" with *last 3 becomes "abc" with *last 2.
  if (*last < 0 || buffer->chars[*last] != '<') return;
  buffer->chars[*last] = '\0';
  --*last;
}
