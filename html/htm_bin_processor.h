// htm_bin_processor: the template engine. It compiles a template source ("<name>.htm" or
// "<name>.html" in a patterns folder, with extra sources) into "<name>.bin" beside it (or, when
// that folder cannot be written, into the program's cache folder), opens a compiled template by
// joining its blocks in place, and replays its elements, or the block of one element id, through
// a corrector into a page.
// A template is compiled when its compiled file is missing or older than one of its sources; the
// new file is written under a temporary name and renamed into place. Without sources the compiled
// file is used alone. Template names must be plain names (no "/", "\" or "..").
#ifndef BRZ_HTML_HTM_BIN_PROCESSOR_H_
#define BRZ_HTML_HTM_BIN_PROCESSOR_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "html/htm_bin_corrector.h"
#include "html/htm_bin_format.h"
#include "html/html_tokenizer.h"
#include "storage/ex_data_block.h"

class ExDBSet;

// The red SPAN that shows a directive no corrector handled, and the marker of writes nested too
// deep (an include or call that reaches itself).
inline constexpr char kHtmUnhandledOpen[] =
    "<span style='background-color:red;font-size:200%;color:white;padding:16 16 16 16px;'>";
inline constexpr char kHtmUnhandledClose[] = "</span>";
inline constexpr char kHtmNestingMarker[] = "template nesting too deep";

class htm_bin_processor : public htm_bin_processor_abs,
                          public OPERATOR_tags_collection,
                          public HtmlXml_fileProcessor {
 public:
  static constexpr int32_t kRawSize = 32768;
  static constexpr int32_t kCommentSize = 256;
  static constexpr int32_t kSuppressedSize = 64;
  static constexpr int32_t kAttributeWorkSize = 4096;
  // Writes nested deeper than this (over all engines of the thread) write the marker instead.
  static constexpr int32_t kMaxNesting = 32;

  // An engine over the user's pool of scratch blocks (not owned) that gives every text element the
  // conversion mode. The cache folder is $XDG_CACHE_HOME/brazenhall, else ~/.cache/brazenhall.
  htm_bin_processor(ExDBSet* pool, uint8_t conversion_mode);
  ~htm_bin_processor() override;

  // open_template without the compile-only flag: true when the template is open.
  bool open(const char* folder, const char* name, const char* extension, const char* extra_names,
            bool delete_sources);
  // With extension "htm" or "html" and the source present, compiles the source and the
  // comma-separated extra names (same folder and extension) when the compiled file is missing or
  // older; with delete_sources the sources are deleted once the compiled file is saved. With the
  // compile-only flag gives whether a compiled file is ready (false without the source). Else opens
  // the compiled file, compiling "<name>.htm", then "<name>.html", when it cannot be opened.
  // Any template open before is closed first.
  bool open_template(const char* folder, const char* name, const char* extension, bool compile_only,
                     const char* extra_names, bool delete_sources);
  // Forgets the template and releases its file and blocks.
  void close();
  // Prints "\nError: %s" with the text to standard output.
  virtual void report_error(const char* text);

  // The files whose state decides what open_template of these names opens: the sources (for a
  // source extension), the compiled file beside them and the one in the cache folder.
  std::vector<std::string> template_files(const char* folder, const char* name, const char* extension,
                                          const char* extra_names) const;
  // The pool of scratch blocks for compiling (an engine kept over pages takes the current user's).
  void set_pool(ExDBSet* pool) { pool_ = pool; }
  uint8_t conversion_mode() const { return conversion_mode_; }

  // The folder for compiled files that cannot be written beside their sources.
  void set_cache_folder(const char* folder);
  const std::string& cache_folder() const { return cache_folder_; }

  bool is_open() const { return file_ != kNoFile; }
  // The name of the open template ("" when none) and the path of its compiled file.
  const std::string& template_name() const { return name_; }
  const std::string& bin_path() const { return bin_path_; }
  // Index of the last element of the open template (-1 when none).
  int32_t last_element() const { return last_element_; }
  // Reads element n of the open template (links checked against the template); false when absent.
  bool element_at(int32_t n, HtmBinElement* element);
  // The text at a position of the string block; "" when there is none.
  std::string text_at(int32_t position);
  // The quote of the value last given by get_attribute (0 when it was unquoted).
  char last_quote() const { return last_quote_; }

  // The engine interface of correctors.
  const char* get_attribute(const char* name) override;
  void put_attribute(const char* name, const char* value, char quote) override;
  // Without an id: all elements; with an id: the first element with that id to its end tag (only
  // that element, write mode 1, when it has none). False for an unknown id or an empty range; true
  // also when the nesting limit stopped the write (the marker was written).
  bool write_part(OutputSream* stream, const char* id, htm_bin_corrector* corrector,
                  bool inner) override;
  // Writes elements first..last through the corrector into the page stream, binding the corrector
  // (and, for a nested write, this engine's stream) for the time of the write.
  bool run_with_corrector(OutputSream* stream, htm_bin_corrector* corrector, int32_t first,
                          int32_t last);

  // Compilation steps: take the blocks, feed one source, save (beside the source, else in the
  // cache folder; gives the path written, "" on failure), and give the blocks back.
  bool begin_compile();
  bool parse_file(const char* path);
  std::string save_compiled(const std::string& bin, const std::string& cache_bin);
  void end_compile();

  // Tokenizer hooks that build the element records while compiling.
  void on_tag_start() override;
  void on_attribute(char* tag, char* name, int32_t name_size, char* value, int32_t value_size,
                    char quote) override;
  void on_tag_end(const char* tag) override;
  void on_tag_done(const char* tag) override;
  void put_out(char c) override;

 private:
  // What preparing a compiled file found.
  enum class Prepared { kNoSource, kReady, kFailed };

  // Compiles when needed (always with force); notes the compiled file to open in chosen_bin_.
  Prepared prepare(const std::string& folder, const std::string& name, const std::string& extension,
                   const char* extra_names, bool delete_sources, bool force);
  bool compile(const std::string& folder, const std::string& name, const std::string& extension,
               const std::vector<std::string>& extras, bool delete_sources);
  bool open_bin(const std::string& path, const std::string& name);
  std::string main_bin(const std::string& folder, const std::string& name) const;
  std::string cache_bin(const std::string& folder, const std::string& name) const;

  // Replay.
  void write_range(int32_t first, int32_t last);
  void write_element(int32_t index, int32_t* next);
  bool write_span(int32_t index, const HtmBinElement& element, int32_t* next);
  void write_tag(const HtmBinElement& element);
  void write_unhandled(const char* text);
  void put_text(const char* text);
  // The text at a position of the string block (valid until the block is read again) and its
  // length; "" when there is none.
  const char* text_view(int32_t position, size_t* length);
  // " name", and for a stored value that is not empty, "=" and the value.
  void put_attribute_text(const char* name, int32_t value);
  // The engine's work text of at least size bytes (its contents are not kept).
  char* convert_work(size_t size);
  bool suppressed(int32_t name) const;

  // Compilation.
  void add_text_element(const char* text);
  int32_t add_string(const char* text);
  void append_record();
  void append_raw(char c);
  std::string take_raw();
  void note_limit(const char* what);

  ExDBSet* pool_;
  uint8_t conversion_mode_;
  std::string cache_folder_;

  // The open template.
  FileHandle file_ = kNoFile;
  ExDataBlock elements_;
  ExDataBlock strings_;
  ids_Array ids_;
  int32_t last_element_ = -1;
  std::string name_;
  std::string bin_path_;
  std::string chosen_bin_;

  // The running write.
  htm_bin_corrector* corrector_ = nullptr;
  BrzOutStreamEx own_out_{nullptr};
  BrzOutStreamEx* out_ = nullptr;  // &own_out_ while a write runs
  HtmBinElement current_;
  int32_t suppressed_[kSuppressedSize] = {};
  int32_t suppressed_count_ = 0;
  std::unique_ptr<char[]> attribute_work_;
  std::vector<char> convert_work_;
  char last_quote_ = 0;

  // The running compilation.
  bool compiling_ = false;
  bool compile_ok_ = false;
  bool limit_logged_ = false;
  std::string compiling_name_;
  ExDataBlock* c_strings_ = nullptr;
  int c_strings_index_ = -1;
  ExDataBlock* c_elements_ = nullptr;
  int c_elements_index_ = -1;
  ids_Array c_ids_;
  std::vector<HtmBinElement> records_;
  std::map<std::string, std::vector<int32_t>> open_starts_;
  std::unique_ptr<char[]> raw_;
  int32_t raw_last_ = -1;
  HtmBinElement cur_;
  bool cur_has_id_ = false;
  bool collecting_ = false;
  bool in_raw_ = false;
  bool in_comment_ = false;
  bool comment_done_ = false;
  // The comment's first run of non-blank characters: at most kCommentSize - 2 of them kept, and
  // the count of those seen (the run may be longer than what is kept).
  char comment_[kCommentSize] = {};
  int32_t comment_index_ = -1;
  int32_t comment_seen_ = 0;
  int32_t id_index_ = -1;
  int32_t name_index_ = -1;
};

#endif  // BRZ_HTML_HTM_BIN_PROCESSOR_H_
