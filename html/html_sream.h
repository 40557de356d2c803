// HTML_Sream: the stream of one page. It writes to a file, to standard output (the CGI form), or holds
// the page as deferred records (id and text) that it replays when the page ends. A page file gets the
// whole page in one write when the page ends: the page is gathered in memory. It is also the context
// that element writers receive: it owns the page's font-style manager and script manager and refers to
// the module's code-page converter.
#ifndef BRZ_HTML_HTML_SREAM_H_
#define BRZ_HTML_HTML_SREAM_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "html/output_sream.h"
#include "storage/file_functions.h"

class ConvertText_abs;
class UNIPAGE;
class htm_FntStyleMgr;
class java_Manager;
class HTML_Sream;

// Asked at replay for every deferred record whose id is not kPlainText; non-zero: handled (the stored
// text is not written).
using HtmlDeferredCallback = int (*)(int32_t id, HTML_Sream* stream, UNIPAGE* page);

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
  // a null or empty name keeps standard output. While pages are held in memory only
  // (PagesHeldInMemory) no file is made: the page is held under the name when it ends.
  // When creation fails, an existing file of the name is deleted (at most 31 tries) and creation is
  // tried once more; if that fails too, "\nFile creation error!\n" and the name go to standard output
  // and to the log, and the result is false. With `deferred` the stream holds its texts as deferred
  // records. REQUIRES: called once, before writing.
  bool open(const char* name, bool deferred, HtmlDeferredCallback callback);

  // Deferred: appends a record {id, copy of the text}. Else the text's bytes go to the page (written
  // to its file when the page ends) or to standard output. Null counts as "". After write_and_off
  // writes are dropped.
  void write(const char* text, int32_t deferred_id) override;
  // As write, with the text's length known.
  void write_bytes(const char* text, size_t length, int32_t deferred_id) override;

  // Writes the text into the sink as plain text; a null sink takes nothing.
  static void write_text(OutputSream* stream, const char* text);

  // Ends the page: a deferred stream stops deferring; without a file it first writes
  // "Content-type: text/html" and "\n\n"; then every record in order: its text, unless its id is not
  // kPlainText and the callback handles it. Then the file is closed. Logged on entry and exit.
  void write_and_off();

  // One log line: "HTML_Sream <label>: " and " { id, position }" of the first four records (the
  // position of a record's text among the deferred texts, each counted with a terminating NUL).
  void log_state(const char* label);

  htm_FntStyleMgr* fnt_style_mgr() const { return fnt_style_mgr_.get(); }
  java_Manager* java_manager() const { return java_manager_.get(); }
  // The blank picture's address under the style sheet's base address (blank_picture_address).
  const char* blank_picture() const { return blank_picture_.c_str(); }
  // The module's converter; null when none was given.
  ConvertText_abs* converter() const { return converter_; }
  UNIPAGE* page() const { return page_; }
  bool deferred() const { return deferred_ != 0; }
  // True while the page goes to a file (also to one only held in memory, PagesHeldInMemory).
  bool has_file() const { return file_ != kNoFile || in_memory_; }

 private:
  // A deferred text: its id, and where its bytes start in deferred_texts_ and how many there are.
  struct DeferredRecord {
    int32_t id;
    uint32_t at;
    uint32_t length;
  };

  // Sends bytes to the page held for the file or to standard output.
  void put_bytes(const char* text, uint32_t length);
  // Writes the held page into the file in one write (logged when refused), cuts the file where the
  // page ends and closes it.
  void close_file();

  FileHandle file_ = kNoFile;
  // The page goes to no file, only to the pages held in memory under file_name_.
  bool in_memory_ = false;
  std::string file_name_;
  // The page for the file, written when the page ends.
  std::string page_bytes_;
  // The length the file had when it was opened.
  int64_t file_old_size_ = 0;
  // The deferred records in order, and their texts, each followed by a NUL.
  std::vector<DeferredRecord> records_;
  std::string deferred_texts_;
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
