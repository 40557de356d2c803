// Reading local files: the character input stream interface (bbe_InStream_abs), its buffered form
// over one file (bbe_InStream_file), and html_file_BODY, which reads a local HTML page and keeps
// its title and the inside of its BODY, with hooks for links, META attributes and tags.
#ifndef BRZ_HTML_LOCAL_HTML_FILE_H_
#define BRZ_HTML_LOCAL_HTML_FILE_H_

#include <cstdint>
#include <memory>

#include "html/html_tokenizer.h"
#include "storage/buf_input.h"
#include "text/big_str.h"

class page_module_abs;

// Where a stream starts reading: a container number (unused by a single file) and a byte offset.
struct bbe_InStream_position {
  int32_t container;
  int32_t offset;
};

// A source of characters read one at a time.
class bbe_InStream_abs {
 public:
  virtual ~bbe_InStream_abs() = default;
  // Restarts reading at the position.
  virtual void set_position(const bbe_InStream_position& position) = 0;
  // The next character in *c; false at the end or when there is nothing to read.
  virtual bool get_char(char* c) = 0;
};

// A 1,024-byte buffered reader over one file opened read-only and shared.
class bbe_InStream_file : public bbe_InStream_abs, public BufInput {
 public:
  // Opens the file; reading starts at offset 0. Without the file every read gives false; so too,
  // with `own_folder`, when the name is a link to a file outside the folder it is named in.
  explicit bbe_InStream_file(const char* name, bool own_folder = false);
  // Closes the file.
  ~bbe_InStream_file() override;

  // seek (position.offset).
  void set_position(const bbe_InStream_position& position) override;
  // False at the end or without a file; a NUL byte of the file reads as a blank.
  bool get_char(char* c) override;
  // Restarts reading at the offset.
  virtual void seek(int32_t offset);
  // True when the file was opened.
  bool is_open() const { return handle_ != kNoFile; }

 private:
  FileHandle handle_;
};

// A local HTML page read for its title (at most 1,023 characters) and the text between the end of
// its BODY start tag and its "</body" end tag, tags included (at most body_size() - 1 characters;
// longer texts are cut). Tag and attribute names are lower-cased as they pass.
class html_file_BODY : public proc_htm {
 public:
  static constexpr int32_t kTitleSize = 1024;
  static constexpr int32_t kBodySize = 32768;

  html_file_BODY();
  ~html_file_BODY() override;

  // Reads the file; when not a single character could be read (missing or empty file) the body
  // becomes "Error: " followed by the file name and the title is empty.
  void load(const char* file_name);
  // The body text ("" before the first load).
  const char* body_text() const;
  // The title text.
  const char* title_text() const { return title_.chars; }
  // The body converted from the language into UTF-8 by the module's converter (into a buffer kept
  // by this object); null before the first load or when the module has no converter.
  const char* converted_body(page_module_abs* module, uint8_t language);

  // Lower-cases tag and name; reports META attributes, ends BODY and TITLE at their end tags and
  // offers the link values of a href, img src and embed src to rewrite_link.
  void on_attribute(char* tag, char* name, int32_t name_size, char* value, int32_t value_size,
                    char quote) override;
  // Starts BODY or TITLE after their start tags; then on_tag.
  void on_tag_done(const char* tag) override;
  // store_char.
  void put_out(char c) override { store_char(c); }
  // Keeps the character in the body while inside BODY, in the title while inside TITLE.
  void store_char(char c);

  // A link value (size bytes) that may be rewritten in place; does nothing here.
  virtual void rewrite_link(char* /*value*/, int32_t /*size*/) {}
  // Size of the body buffer.
  virtual int32_t body_size() { return kBodySize; }
  // One attribute of a META tag; does nothing here.
  virtual void on_meta(const char* /*name*/, const char* /*value*/) {}
  // Every tag, lower-cased, after it ended; does nothing here.
  virtual void on_tag(const char* /*tag*/) {}

 private:
  // Stores c after *last in buffer (size bytes); a full buffer drops it.
  static void Store(BigStr_ex* buffer, int32_t* last, char c);
  // Ends the text at its last character when that is the "<" of the end tag.
  static void CutEndTag(BigStr_ex* buffer, int32_t* last);

  BigStr_ex title_;
  std::unique_ptr<BigStr_ex> body_;
  std::unique_ptr<BigStr_ex> converted_;
  uint8_t in_body_ = 0;
  uint8_t in_title_ = 0;
  int32_t body_last_ = -1;
  int32_t title_last_ = -1;
};

#endif  // BRZ_HTML_LOCAL_HTML_FILE_H_
