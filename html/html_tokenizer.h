// HtmlXml_fileProcessor: a tokenizer of HTML and XML-like text fed one character at a time. It
// echoes every character of the document through put_out and, on the way, reports tag starts,
// every attribute (the tag name counts as the first), tag ends and the words of the text; a
// subclass may rewrite names and values before they are echoed. proc_htm is the abstract reader of
// local HTML files built on it.
#ifndef BRZ_HTML_HTML_TOKENIZER_H_
#define BRZ_HTML_HTML_TOKENIZER_H_

#include <cstdint>

class HtmlXml_fileProcessor {
 public:
  static constexpr int32_t kNameSize = 64;
  static constexpr int32_t kValueSize = 4096;
  static constexpr int32_t kWordSize = 128;

  // Machine states and tag sub-states.
  static constexpr int16_t kText = 1;
  static constexpr int16_t kComment = 2;
  static constexpr int16_t kTag = 3;
  static constexpr int16_t kInName = 1;
  static constexpr int16_t kBetween = 2;
  static constexpr int16_t kInValue = 3;

  // Buffers cleared, state text, sub-state "between items", no quote.
  HtmlXml_fileProcessor();
  virtual ~HtmlXml_fileProcessor() = default;
  HtmlXml_fileProcessor(const HtmlXml_fileProcessor&) = delete;
  HtmlXml_fileProcessor& operator=(const HtmlXml_fileProcessor&) = delete;

  // A "<" opening a tag or a comment is about to be echoed.
  virtual void on_tag_start() {}
  // One name of a tag (the first is the tag name) with its value (empty: none) and its quote (a
  // blank: unquoted; a single quote for the start of a comment). The hook may rewrite tag, name and
  // value in place within their sizes; the echo shows the rewritten name and value.
  virtual void on_attribute(char* /*tag*/, char* /*name*/, int32_t /*name_size*/, char* /*value*/,
                            int32_t /*value_size*/, char /*quote*/) {}
  // The ">" ending a tag (or "-->" ending a comment, tag "!--") is about to be echoed.
  virtual void on_tag_end(const char* /*tag*/) {}
  // The ">" ending a tag or comment has been echoed.
  virtual void on_tag_done(const char* /*tag*/) {}
  // True for the characters that end a word of the text: blank " & ' , - . / ; = and backslash.
  virtual bool is_delimiter(char c);
  // False for words of 3 characters or fewer and for "&nbsp" and "&#..." entities; else true.
  virtual bool is_word(const char* word);
  // A word of the text that is_word accepted.
  virtual void on_word(const char* /*word*/) {}
  // Takes one character of the echo.
  virtual void put_out(char c) = 0;

  // One step of the machine; always true.
  bool put_char(char c);
  // Flushes the pending word, then the pending attribute. Called after the last character.
  void finish();
  // Back to the state of a new processor (between documents).
  void restart();

  // Sub-state "between items", name and value emptied, no quote.
  void reset_tag();
  // Word buffer emptied.
  void reset_word();
  // Reports the pending word (when is_word accepts it) and empties the buffer.
  void flush_word();
  // Reports the pending name and value through on_attribute and echoes them (a blank before every
  // name but the first; "=" and the value, in its quotes, only when the value is not empty).
  void flush_attribute();

 protected:
  // Number of names flushed in the current tag (0 while its first name is pending).
  int32_t names_flushed() const { return names_flushed_; }

 private:
  // Ends the current tag: pending attribute, text state, on_tag_end, ">", on_tag_done.
  void end_tag();
  void text_char(char c);
  void tag_char(char c);

  int16_t state_;
  int16_t sub_state_;
  char name_[kNameSize];
  int32_t name_last_;
  char value_[kValueSize];
  int32_t value_last_;
  char quote_;
  char comment_last_[2];
  int32_t names_flushed_;
  char tag_[kNameSize];
  char word_[kWordSize];
  int32_t word_last_;
};

// The abstract reader of local HTML files: the echo (put_out) is left to its subclasses.
class proc_htm : public HtmlXml_fileProcessor {};

#endif  // BRZ_HTML_HTML_TOKENIZER_H_
