// HTML_Sream: the stream of one page. It writes to a file, to standard output (the CGI form), or holds
// the page as deferred records (id and text) that it replays when the page ends. It is also the context
// that element writers receive: it owns the page's font-style manager and script manager and refers to
// the module's code-page converter.
#ifndef BRZ_HTML_HTML_SREAM_H_
#define BRZ_HTML_HTML_SREAM_H_

#include <cstdint>
#include <memory>
#include <string>

#include "html/output_sream.h"
#include "storage/file_functions.h"

class ConvertText_abs;
class ExDataBlock;
class UNIPAGE;
class htm_FntStyleMgr;
class java_Manager;
class HTML_Sream;

// Asked at replay for every deferred record whose id is not kPlainText; non-zero: handled (the stored
// text is not written).
using HtmlDeferredCallback = int (*)(int32_t id, HTML_Sream* stream, UNIPAGE* page);

// Size of one deferred record: 32-bit id, 32-bit position of its text in the string block.
inline constexpr uint32_t kDeferredRecordSize = 8;

class HTML_Sream : public OutputSream {
 public:
  // Not deferred, no file (text goes to standard output), no records, no callback. Creates the
  // font-style manager from the style-sheet base address, folder and file, and an empty script
  // manager. Keeps converter (may be null) and page (may be null); neither is owned.
  HTML_Sream(ConvertText_abs* converter, const char* css_base, const char* css_folder,
             const char* css_file, UNIPAGE* page);
  // Deletes both managers and closes the file when it is open.
  ~HTML_Sream() override;
  HTML_Sream(const HTML_Sream&) = delete;
  HTML_Sream& operator=(const HTML_Sream&) = delete;

  // Creates the file `name`, exclusive, or writes an existing one anew (it ends where the page ends);
  // a null or empty name keeps standard output.
  // When creation fails, an existing file of the name is deleted (at most 31 tries) and creation is
  // tried once more; if that fails too, "\nFile creation error!\n" and the name go to standard output
  // and to the log, and the result is false. With both blocks the stream becomes deferred: the record
  // block is emptied for 8-byte items and the string block for variable items (false, after a log line,
  // when either cannot be emptied). The blocks are not owned. REQUIRES: called once, before writing.
  bool open(const char* name, ExDataBlock* records, ExDataBlock* strings,
            HtmlDeferredCallback callback);

  // Deferred: appends a record {id, copy of the text} (ids below -1 are reserved); a text longer than
  // the string block's page is kept as several records that replay as one. Else the text's bytes go to
  // the file or to standard output. Null counts as "". Nothing is added. After write_and_off writes are
  // dropped.
  void write(const char* text, int32_t deferred_id) override;

  // Writes the text into the sink as plain text; a null sink takes nothing.
  static void write_text(OutputSream* stream, const char* text);

  // Ends the page: a deferred stream stops deferring; without a file it first writes
  // "Content-type: text/html" and "\n\n"; then every record in order: its text, unless its id is not
  // kPlainText and the callback handles it. Then the file is closed. Logged on entry and exit.
  void write_and_off();

  // One log line: "HTML_Sream <label>: " and " { id, position }" of the first four records.
  void log_state(const char* label);

  htm_FntStyleMgr* fnt_style_mgr() const { return fnt_style_mgr_.get(); }
  java_Manager* java_manager() const { return java_manager_.get(); }
  // The blank picture's address under the style sheet's base address (blank_picture_address).
  const char* blank_picture() const { return blank_picture_.c_str(); }
  // The module's converter; null when none was given.
  ConvertText_abs* converter() const { return converter_; }
  UNIPAGE* page() const { return page_; }
  bool deferred() const { return deferred_ != 0; }
  bool has_file() const { return file_ != kNoFile; }

 private:
  // Stores one deferred record; false (text lost) when a block refuses.
  bool add_record(int32_t id, const char* text, uint32_t length);
  // Sends bytes to the file (through the buffer) or to standard output.
  void put_bytes(const char* text, uint32_t length);
  // Writes the buffered bytes into the file; after a refused write the rest of the page is dropped.
  void flush_file();
  // Flushes the buffer, cuts the file where the written bytes end and closes it.
  void close_file();

  FileHandle file_ = kNoFile;
  // Bytes of the file not written yet: a page goes out in a few writes, not one a text.
  std::string file_buffer_;
  bool file_failed_ = false;
  // The length the file had when it was opened, and the bytes written into it since.
  int64_t file_old_size_ = 0;
  int64_t file_written_ = 0;
  ExDataBlock* records_ = nullptr;
  ExDataBlock* strings_ = nullptr;
  HtmlDeferredCallback callback_ = nullptr;
  UNIPAGE* page_;
  uint8_t deferred_ = 0;
  std::unique_ptr<htm_FntStyleMgr> fnt_style_mgr_;
  std::unique_ptr<java_Manager> java_manager_;
  std::string blank_picture_;
  ConvertText_abs* converter_;
  bool ended_ = false;
};

#endif  // BRZ_HTML_HTML_SREAM_H_
