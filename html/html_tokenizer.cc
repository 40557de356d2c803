// The character machine of HtmlXml_fileProcessor: text, comment and tag states, with the name,
// value and word buffers (a full buffer keeps its first characters and drops the rest).
#include "html/html_tokenizer.h"

#include <cstring>

namespace {

// Appends c to a NUL-terminated buffer whose last used index is *last, keeping at most size - 1
// characters.
void Append(char* buffer, int32_t size, int32_t* last, char c) {
  // The character goes to index *last + 1 and the NUL right after it. With size 64 the last
  // character kept has index 62 and the NUL index 63, so 63 characters fit.
  if (*last + 1 >= size - 1) return;
  ++*last;
  buffer[*last] = c;
  buffer[*last + 1] = '\0';
}

}  // namespace

HtmlXml_fileProcessor::HtmlXml_fileProcessor() { restart(); }

void HtmlXml_fileProcessor::restart() {
  state_ = kText;
  std::memset(tag_, 0, sizeof tag_);
  // Blanks here keep the dashes of an unfinished comment from helping to end the first comment of
  // the next document.
  comment_last_[0] = comment_last_[1] = ' ';
  names_flushed_ = 0;
  reset_tag();
  reset_word();
}

bool HtmlXml_fileProcessor::is_delimiter(char c) {
  switch (c) {
    case ' ': case '"': case '&': case '\'': case ',': case '-': case '.': case '/': case ';':
    case '=': case '\\':
      return true;
    default:
      return false;
  }
}

bool HtmlXml_fileProcessor::is_word(const char* word) {
  if (std::strlen(word) <= 3) return false;
  // text_char makes '&' the first character of a new word, so an entity arrives here as "&nbsp" or
  // "&#160", without its ';'.
  if (word[0] != '&') return true;
  if (std::strcmp(word + 1, "nbsp") == 0 || word[1] == '#') return false;
  return true;
}

void HtmlXml_fileProcessor::reset_tag() {
  sub_state_ = kBetween;
  std::memset(name_, 0, sizeof name_);
  std::memset(value_, 0, sizeof value_);
  name_last_ = -1;
  value_last_ = -1;
  quote_ = ' ';
}

void HtmlXml_fileProcessor::reset_word() {
  std::memset(word_, 0, sizeof word_);
  word_last_ = -1;
}

void HtmlXml_fileProcessor::flush_word() {
  if (word_last_ >= 0 && is_word(word_)) on_word(word_);
  reset_word();
}

void HtmlXml_fileProcessor::flush_attribute() {
  // A negative index means no name is pending. The name is not cleared here, so tag_char and
  // end_tag call reset_tag afterwards; otherwise the same attribute would be reported and echoed
  // again.
  if (name_last_ < 0) return;
  if (names_flushed_ > 0) {
    put_out(' ');
  } else {
    // The first name is the tag name. It is copied before the hook runs, and tag_ then keeps it
    // for the later attributes and for end_tag.
    std::memcpy(tag_, name_, sizeof tag_);
  }
  on_attribute(tag_, name_, kNameSize, value_, kValueSize, quote_);
  // The hook may have rewritten the buffers: keep them terminated within their sizes.
  tag_[kNameSize - 1] = '\0';
  name_[kNameSize - 1] = '\0';
  value_[kValueSize - 1] = '\0';
  for (const char* p = name_; *p != '\0'; ++p) put_out(*p);
  // Tested after the hook, so a value the hook empties loses its "=" and quotes too. An attribute
  // read as alt="" is echoed as alt.
  if (value_[0] != '\0') {
    put_out('=');
    if (quote_ != ' ') put_out(quote_);
    for (const char* p = value_; *p != '\0'; ++p) put_out(*p);
    if (quote_ != ' ') put_out(quote_);
  }
  ++names_flushed_;
}

void HtmlXml_fileProcessor::finish() {
  flush_word();
  flush_attribute();
}

void HtmlXml_fileProcessor::end_tag() {
  flush_attribute();
  // Clears the name and value but leaves tag_, which the two hooks below still need.
  reset_tag();
  state_ = kText;
  on_tag_end(tag_);
  put_out('>');
  on_tag_done(tag_);
}

bool HtmlXml_fileProcessor::put_char(char c) {
  switch (state_) {
    case kComment:
      // The two characters before c decide. They start as blanks, so the dashes of the opening
      // "<!--" do not count towards the end. The closing dashes were already echoed as they came;
      // only the ">" is held for the hooks.
      if (comment_last_[0] == '-' && comment_last_[1] == '-' && c == '>') {
        comment_last_[0] = comment_last_[1] = ' ';
        on_tag_end("!--");
        put_out('>');
        on_tag_done("!--");
        state_ = kText;
      } else {
        comment_last_[0] = comment_last_[1];
        comment_last_[1] = c;
        put_out(c);
      }
      break;
    case kTag:
      tag_char(c);
      break;
    default:
      text_char(c);
      break;
  }
  return true;
}

void HtmlXml_fileProcessor::text_char(char c) {
  if (c == '<') {
    flush_word();
    on_tag_start();
    put_out('<');
    reset_tag();
    std::memset(tag_, 0, sizeof tag_);
    state_ = kTag;
    names_flushed_ = 0;
    return;
  }
  // The echo comes before the flush, so a delimiter is already out when on_word reports the word
  // it ended.
  put_out(c);
  if (is_delimiter(c)) {
    flush_word();
    // '&' both ends a word and starts the next: "black&nbsp;" gives the words "black" and "&nbsp".
    if (c != '&') return;
  }
  Append(word_, kWordSize, &word_last_, c);
}

void HtmlXml_fileProcessor::tag_char(char c) {
  // Line breaks and tabs count as blanks throughout a tag, also inside a quoted value, and are
  // echoed as such.
  if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  switch (sub_state_) {
    case kInName:
      if (c == '>') {
        end_tag();
      } else if (c == ' ') {
        sub_state_ = kBetween;
      } else if (c == '=') {
        sub_state_ = kInValue;
      } else {
        Append(name_, kNameSize, &name_last_, c);
        // Checked after each character, so the switch happens on the second dash, before any
        // comment text is taken as a name. "<!DOCTYPE" does not match and stays an ordinary tag.
        if (names_flushed_ == 0 && std::strcmp(name_, "!--") == 0) {
          reset_tag();
          put_out('!');
          put_out('-');
          put_out('-');
          std::memcpy(tag_, "!--", 4);
          state_ = kComment;
          on_attribute(tag_, name_, kNameSize, value_, kValueSize, '\'');
        }
      }
      break;
    case kBetween:
      if (c == '>') {
        end_tag();
      } else if (c == '=') {
        sub_state_ = kInValue;
      } else if (c != ' ') {
        // An attribute is reported only when the next name starts or the tag ends, because a "="
        // may still follow the blank, as in "a = b".
        flush_attribute();
        reset_tag();
        sub_state_ = kInName;
        Append(name_, kNameSize, &name_last_, c);
      }
      break;
    default:  // in a value
      if (c == '>' && quote_ == ' ') {
        end_tag();
      } else if (value_last_ < 0) {
        if (quote_ != ' ' && c == quote_) {
          sub_state_ = kBetween;
        } else if (c == ' ') {
          // leading blanks of a value are skipped
        } else if ((c == '"' || c == '\'') && quote_ == ' ') {
          quote_ = c;
        } else {
          Append(value_, kValueSize, &value_last_, c);
        }
      } else if (c == quote_) {
        // For an unquoted value quote_ is a blank, so this one test ends both kinds: "a=b c" stops
        // at the blank, "a='b c'" at the second quote.
        sub_state_ = kBetween;
      } else {
        Append(value_, kValueSize, &value_last_, c);
      }
      break;
  }
}
