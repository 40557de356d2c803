// The bracketed tree format of the directory records: its writer (bbe_out nodes written to a
// bbe_OutStream_abs) and its event-driven reader (bbe_in), in both forms.
//
// element = open, tag, ["[" language "]"], ":", body, close. The body is nested elements or a
// text value. Text form: "(" and ")", CR LF and two blanks per level before every element and
// before the close of an element with nested elements, a blank after ":". Binary form: 0x01 and
// 0x02, no layout, tags of the tag table coded as 0x03 and the decimal index. Escapes "<ddd>"
// stand for the byte with that code; the writer escapes LF, CR, "(", ")", "<", ">", the binary
// form's bytes 0x01 to 0x03 and the other control bytes below 0x20 (a tab is written as a blank).
// Bytes before the first delimiter are a header; the first delimiter decides the form.
//
// Writing a record (a bbe_block with its part list, "Cmp" for a company):
//   bbe_out root("Cmp", environment);              // the environment translates the tags
//   parts->write_items(&root);                     // every part adds its elements
//   bbe_OutStream_file out(path);
//   int32_t n = bbe_out::write_tree(&root, &out, header_or_null, text_form);
//   bool ok = n >= 0 && out.flush();               // n bytes written (-1: a byte was refused)
// Trees may be written back to back into one stream; each starts at the running sum of n.
//
// Reading: a bbe_in subclass is the first receiver; parse(stream) skips the header, reads
// exactly one tree and hands each element to on_child of its parent's receiver (the root's
// parent receiver is the reader itself). Errors (codes 1001-1007) go to on_error and make
// parse answer false; the receivers keep what they got before.
#ifndef BRZ_MODEL_BRACKETED_TREE_H_
#define BRZ_MODEL_BRACKETED_TREE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "html/local_html_file.h"
#include "model/atom.h"
#include "storage/file_functions.h"

// A stream that lends its bytes a run at a time, so that the reader takes them without a call
// per byte (the same bytes get_char gives one by one). The reader marks what it took: after a
// tree the stream stands right behind it, as after reading it byte by byte.
class bbe_InStream_runs : public bbe_InStream_abs {
 public:
  // The unread bytes of the current run, [*begin, *end) (NUL bytes read as blanks); false at the
  // end of input. Valid until consume or set_position.
  virtual bool run(const char** begin, const char** end) = 0;
  // The first n bytes of the current run are read.
  virtual void consume(size_t n) = 0;
};

// Limits of the reader.
inline constexpr int kBbeMaxTag = 33;        // bytes of a tag
inline constexpr int kBbeMaxLanguage = 4;    // letters of a language
inline constexpr int kBbeMaxDepth = 64;      // levels of nesting below the root element
inline constexpr int kBbeValueSize = 32768;  // value buffer (32,767 bytes and the NUL)
inline constexpr int kBbePathSize = 1024;    // path text (1,023 characters and the NUL)

// Error codes of the reader.
inline constexpr int16_t kBbeErrTag = 1001;
inline constexpr int16_t kBbeErrLanguage = 1002;
inline constexpr int16_t kBbeErrEnd = 1003;
inline constexpr int16_t kBbeErrFatal = 1004;
inline constexpr int16_t kBbeErrDepth = 1005;
inline constexpr int16_t kBbeErrBracket = 1006;
inline constexpr int16_t kBbeErrValue = 1007;

// The two delimiter bytes of a form.
class bbe_brackets {
 public:
  // 0x01 and 0x02 when binary, "(" and ")" when not.
  void set_binary(bool binary);
  // "(" selects the text form, 0x01 the binary form; any other byte answers false.
  bool detect_form(char c);

  char open_ = '(';
  char close_ = ')';
};

// A byte sink of the writer.
class bbe_OutStream_abs {
 public:
  virtual ~bbe_OutStream_abs() = default;
  // Takes one byte; false when it cannot be written.
  virtual bool put(char c) = 0;
  // Takes n bytes as n puts would; false when one cannot be written. A sink that can take them
  // at once does.
  virtual bool put_bytes(const char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (!put(bytes[i])) return false;
    }
    return true;
  }
};

// Writes into a file made (or truncated) by the constructor, through a 512-byte buffer. A failed
// write is remembered: every later put and flush answer false.
class bbe_OutStream_file : public bbe_OutStream_abs {
 public:
  static constexpr int kBufferSize = 512;

  explicit bbe_OutStream_file(const char* name);
  // Flushes and closes the file (a failure here is lost: call flush first).
  ~bbe_OutStream_file() override;
  bbe_OutStream_file(const bbe_OutStream_file&) = delete;
  bbe_OutStream_file& operator=(const bbe_OutStream_file&) = delete;

  // False when the file is not open or a write failed.
  bool put(char c) override;
  // Writes the buffered bytes; false when the file is not open or a write failed.
  bool flush();
  bool is_open() const { return file_ != kNoFile; }

 private:
  FileHandle file_ = kNoFile;
  char buffer_[kBufferSize];
  int32_t count_ = 0;
  bool failed_ = false;
};

// One node of a tree being written: a tag, an optional language and either a value or children.
class bbe_out : public bbe_brackets {
 public:
  struct bbe_chain_node {
    bbe_out* node;
    bbe_chain_node* next;
  };

  // No value, no children; the tag is cut to 31 characters. The translator is not owned.
  bbe_out(const char* tag, bbe_tags_abs* translator);
  ~bbe_out();
  bbe_out(const bbe_out&) = delete;
  bbe_out& operator=(const bbe_out&) = delete;

  // Appends a child node with this node's translator and answers it.
  bbe_out* add_node(const char* tag);
  // Appends a child holding a copy of the text (null: the empty text).
  bbe_out* add_value(const char* tag, const char* text);
  // The same with a language (cut to 4 characters).
  bbe_out* add_lang_value(const char* tag, const char* language, const char* text);
  // Frees the value and every child.
  void clear();

  // Writes an optional header line ("(" and ")" become "/", then CR LF) and the root at level 0.
  // Without text_form every node is written in the binary form with translated tags. Answers the
  // number of bytes written, or -1 when the stream refused a byte.
  static int32_t write_tree(bbe_out* root, bbe_OutStream_abs* out, const char* header,
                            bool text_form);
  // Writes one node at an indentation (0 bytes for a node without a value and without a child
  // that writes anything);
  // answers the bytes written, -1 when the stream refused one.
  static int32_t write_node(bbe_out* node, bbe_OutStream_abs* out, int32_t indentation,
                            bool text_form);
  // Writes a text escaped (see the top of this file) up to its NUL; answers the bytes written,
  // -1 when the stream refused one.
  static int32_t write_escaped(const char* text, bbe_OutStream_abs* out);

  const char* tag() const { return tag_; }
  const char* language() const { return language_; }
  // Null for a node without value.
  const char* value() const { return value_; }
  bbe_chain_node* children() const { return first_; }
  bbe_tags_abs* translator() const { return translator_; }

 private:
  bbe_out* append(const char* tag);

  bbe_tags_abs* translator_;
  char tag_[32];
  char language_[6];
  char* value_ = nullptr;
  bbe_chain_node* first_ = nullptr;
  bbe_chain_node* last_ = nullptr;
};

// The element path of the reader: tags joined by ".", at most 64 levels. A path text that would
// pass 1,023 characters is cut there; depth and pop stay exact.
class bbe_in_stack {
 public:
  bbe_in_stack() { clear(); }
  // False when the depth is already 64; else appends "." (unless empty) and the tag.
  bool push(const char* tag);
  // Removes the last tag and its "." (nothing when empty).
  void pop();
  void clear();

  const char* text() const { return text_; }
  int16_t depth() const { return depth_; }
  int16_t length() const { return length_; }

 private:
  char text_[kBbePathSize];
  int16_t depth_ = 0;
  int16_t length_ = 0;
  int16_t starts_[kBbeMaxDepth];  // length before each push
};

// The reader. A subclass supplies on_error and the receiver operations (the first receiver).
class bbe_in : public bbe_brackets, public bbe_in_event_abs {
 public:
  // The environment translates coded tags (null: none).
  explicit bbe_in(atoms_environment_abs* environment);
  ~bbe_in() override;
  bbe_in(const bbe_in&) = delete;
  bbe_in& operator=(const bbe_in&) = delete;

  // True makes the reader take the byte as a blank; false here.
  virtual bool skip_char(char c);
  // An error at a byte and line number with its code and message "('<tag>': <text>".
  virtual void on_error(int32_t byte_no, int32_t line_no, int16_t code, const char* message) = 0;

  // Reads one tree from the stream (bytes before the first delimiter skipped); false at the end
  // of input before a delimiter, or after an error.
  bool parse(bbe_InStream_abs* in);
  // Reads the element whose open delimiter was just read, c being the byte after it, and hands
  // it to the receiver (null: read and drop). False after an error.
  bool parse_element(char c, bbe_in_event_abs* receiver);
  // The next input byte: replayed bytes first, then the stream (counted, blank-folded); 0 at the
  // end of input.
  char next_char();

  // Bytes and lines read since construction.
  int32_t byte_count() const { return byte_count_; }
  int32_t line_count() const { return line_count_; }
  // Counts bytes and lines that another reader took from this reader's input for it (the
  // one-pass decoder of a record).
  void count_bytes(int32_t bytes, int32_t lines) {
    byte_count_ += bytes;
    line_count_ += lines;
  }
  // The message of the last error ("" when none).
  const char* last_error() const { return last_error_.c_str(); }

 protected:
  // Said once by a subclass whose skip_char takes no byte: the reader then does not ask per byte.
  void skip_no_char() { asks_skip_ = false; }

 private:
  struct element_state;
  bool read_tag(char* c, element_state* e);
  bool read_value(char c, element_state* e);
  bool read_children(char c, bbe_in_event_abs* receiver, element_state* e);
  // After "<": tries to read digits and ">"; answers the decoded byte in *decoded, or false
  // (the bytes read after "<" are queued for replay).
  bool try_escape(char* decoded);
  bool fail(int16_t code, const char* tag, const char* text);
  // The next run of a run stream, the one before marked read; false at the end of input.
  bool next_run();
  // Marks the bytes taken from the current run read.
  void end_run();

  char lookback_[32];
  int32_t lookback_last_ = -1;
  int32_t replay_ = 0;
  bbe_InStream_abs* in_ = nullptr;
  bbe_InStream_runs* runs_ = nullptr;
  const char* run_begin_ = nullptr;  // the current run of runs_, [run_begin_, run_end_)
  const char* run_at_ = nullptr;     // its next byte
  const char* run_end_ = nullptr;
  bool asks_skip_ = true;
  atoms_environment_abs* translator_;
  char last_ = 0;
  std::unique_ptr<bbe_in_stack> path_;
  int32_t byte_count_ = 0;
  int32_t line_count_ = 1;
  std::unique_ptr<char[]> value_;
  std::string last_error_;
};

#endif  // BRZ_MODEL_BRACKETED_TREE_H_
