// The bracketed tree format: delimiters, the output stream, the writer and the reader.
#include "model/bracketed_tree.h"

#include <cstring>

#include "html/local_html_file.h"

namespace {

// Turns a tree of bbe_out nodes into bracketed bytes and reads such bytes back as events. Writing
// goes through WriteNode into a Writer, which escapes, counts and remembers a refusal. Reading
// starts in parse: next_char delivers cleaned bytes, and parse_element reads a tag and then either
// a value or, through read_children, further elements by recursion. The lookback queue, last_ and
// the run pointers are shared by these methods, so code that takes bytes straight from a run must
// keep byte_count_, last_ and run_at_ in step.
constexpr char kTextOpen = '(';
constexpr char kTextClose = ')';
constexpr char kBinaryOpen = 0x01;
constexpr char kBinaryClose = 0x02;
constexpr char kTagCode = 0x03;

// The size must be at least 1, since size - 1 would wrap at 0. A 32-byte field keeps 31 characters
// and the NUL.
void CopyCut(char* out, const char* text, size_t size) {
  size_t n = text == nullptr ? 0 : std::strlen(text);
  if (n > size - 1) n = size - 1;
  if (n > 0) std::memcpy(out, text, n);
  out[n] = '\0';
}

char* Duplicate(const char* text) {
  // A null text becomes "", so the node still has a value and HasContent counts it.
  if (text == nullptr) text = "";
  size_t n = std::strlen(text) + 1;
  char* copy = new char[n];
  std::memcpy(copy, text, n);
  return copy;
}

// Counts the bytes given to a stream and remembers a refused one.
class Writer {
 public:
  explicit Writer(bbe_OutStream_abs* out) : out_(out) {}
  void put(char c) {
    // After one refusal nothing more is sent, so the output stops at the gap instead of going on
    // behind it.
    if (failed_) return;
    if (!out_->put(c)) {
      failed_ = true;
      return;
    }
    ++count_;
  }
  // n bytes at once.
  void put_run(const char* bytes, size_t n) {
    if (failed_ || n == 0) return;
    if (!out_->put_bytes(bytes, n)) {
      failed_ = true;
      return;
    }
    count_ += static_cast<int32_t>(n);
  }
  void put_text(const char* text) { put_run(text, std::strlen(text)); }
  // The text with a tab as a blank and the other control bytes, the brackets and the angle
  // brackets as "<code>"; the bytes between those go on in runs.
  void put_escaped(const char* text) {
    const unsigned char* run = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* p = run;
    for (;; ++p) {
      const unsigned char c = *p;
      // The NUL fails this test too, so the last run is written before the return below. Bytes
      // from 0x80 up pass unchanged because c is unsigned.
      if (c >= 0x20 && c != '(' && c != ')' && c != '<' && c != '>') continue;
      put_run(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
      run = p + 1;
      if (c == 0) return;
      if (c == '\t') {
        put(' ');
        continue;
      }
      char code[6];
      size_t n = 0;
      code[n++] = '<';
      if (c >= 100) code[n++] = static_cast<char>('0' + c / 100);
      // No leading zeros are written: "(" is 40, which gives '4', '0' and so "<40>".
      if (c >= 10) code[n++] = static_cast<char>('0' + c / 10 % 10);
      code[n++] = static_cast<char>('0' + c % 10);
      code[n++] = '>';
      put_run(code, n);
    }
  }
  void new_line(int32_t indentation) {
    put('\r');
    put('\n');
    for (int32_t i = 0; i < indentation; ++i) put(' ');
  }
  // The bytes written, or -1 after a refused byte.
  int32_t result() const { return failed_ ? -1 : count_; }

 private:
  bbe_OutStream_abs* out_;
  int32_t count_ = 0;
  bool failed_ = false;
};

// A node with no value and no child that writes anything is left out.
bool HasContent(const bbe_out* node) {
  // An empty value counts as content; only a null one does not.
  if (node->value() != nullptr) return true;
  for (bbe_out::bbe_chain_node* c = node->children(); c != nullptr; c = c->next) {
    if (HasContent(c->node)) return true;
  }
  return false;
}

// Text form: "(" and ")", layout, plain tags. Binary form: 0x01/0x02, no layout,
// tags through the translator (a coded tag is written as it is: its code byte must stay).
void WriteNode(bbe_out* node, Writer* w, int32_t indentation, bool text_form) {
  if (!HasContent(node)) return;
  // The delimiters are chosen at writing time for each node, so the same tree can be written in
  // either form, one after the other.
  node->set_binary(!text_form);
  if (text_form) w->new_line(indentation);
  w->put(node->open_);
  const char* tag = node->tag();
  if (!text_form && node->translator() != nullptr) tag = node->translator()->tag_to_code(tag);
  // put_escaped would turn the code byte 0x03 into "<3>", and the reader's translator would then
  // not get the code in its plain form.
  if (!text_form && tag[0] == kTagCode) {
    w->put_text(tag);
  } else {
    w->put_escaped(tag);
  }
  if (node->language()[0] != '\0') {
    w->put('[');
    w->put_escaped(node->language());
    w->put(']');
  }
  w->put(':');
  if (text_form) w->put(' ');
  if (node->value() != nullptr) {
    // A value takes precedence: children of a node that also has a value are not written.
    w->put_escaped(node->value());
    w->put(node->close_);
    return;
  }
  for (bbe_out::bbe_chain_node* c = node->children(); c != nullptr; c = c->next) {
    WriteNode(c->node, w, indentation + 2, text_form);
  }
  if (text_form) w->new_line(indentation);
  w->put(node->close_);
}

}  // namespace

// ---- bbe_brackets

void bbe_brackets::set_binary(bool binary) {
  open_ = binary ? kBinaryOpen : kTextOpen;
  close_ = binary ? kBinaryClose : kTextClose;
}

bool bbe_brackets::detect_form(char c) {
  if (c == kTextOpen) {
    set_binary(false);
    return true;
  }
  if (c == kBinaryOpen) {
    set_binary(true);
    return true;
  }
  return false;
}

// ---- bbe_OutStream_file

bbe_OutStream_file::bbe_OutStream_file(const char* name) : file_(FileCreate(name)) {
  // A file that cannot be positioned is treated like one that was never opened, so put and flush
  // answer false.
  if (file_ != kNoFile && FileSeek(file_, 0) != 0) {
    FileClose(file_);
    file_ = kNoFile;
  }
}

bbe_OutStream_file::~bbe_OutStream_file() {
  flush();
  FileClose(file_);
}

bool bbe_OutStream_file::put(char c) {
  if (file_ == kNoFile || failed_) return false;
  // A full buffer goes out only when the next byte arrives. Up to 512 bytes can therefore still
  // wait here after the last put, and a true answer does not mean that the byte is in the file.
  if (count_ == kBufferSize && !flush()) return false;
  buffer_[count_++] = c;
  return true;
}

bool bbe_OutStream_file::flush() {
  if (file_ == kNoFile || failed_) return false;
  // A short write counts as a failure. count_ stays as it is, but failed_ bars another attempt, so
  // the part that got through is not written twice.
  if (count_ > 0 && FileWrite(file_, buffer_, static_cast<uint32_t>(count_)) != count_) {
    failed_ = true;
    return false;
  }
  count_ = 0;
  return true;
}

// ---- bbe_out

bbe_out::bbe_out(const char* tag, bbe_tags_abs* translator) : translator_(translator) {
  CopyCut(tag_, tag, sizeof tag_);
  language_[0] = '\0';
}

bbe_out::~bbe_out() {
  clear();
}

void bbe_out::clear() {
  delete[] value_;
  value_ = nullptr;
  while (first_ != nullptr) {
    bbe_chain_node* next = first_->next;
    // The child's destructor calls clear itself, so the whole subtree goes. Pointers answered
    // earlier by add_node or add_value are invalid afterwards.
    delete first_->node;
    delete first_;
    first_ = next;
  }
  last_ = nullptr;
}

bbe_out* bbe_out::append(const char* tag) {
  bbe_chain_node* cell = new bbe_chain_node{new bbe_out(tag, translator_), nullptr};
  cell->node->open_ = open_;
  cell->node->close_ = close_;
  // The tail pointer lets a child be added without walking the chain, and the order of adding is
  // the order of writing.
  if (last_ == nullptr) {
    first_ = cell;
  } else {
    last_->next = cell;
  }
  last_ = cell;
  return cell->node;
}

bbe_out* bbe_out::add_node(const char* tag) {
  return append(tag);
}

bbe_out* bbe_out::add_value(const char* tag, const char* text) {
  bbe_out* child = append(tag);
  child->value_ = Duplicate(text);
  return child;
}

bbe_out* bbe_out::add_lang_value(const char* tag, const char* language, const char* text) {
  bbe_out* child = add_value(tag, text);
  CopyCut(child->language_, language, kBbeMaxLanguage + 1);
  return child;
}

int32_t bbe_out::write_tree(bbe_out* root, bbe_OutStream_abs* out, const char* header,
                            bool text_form) {
  Writer w(out);
  if (header != nullptr) {
    for (const char* p = header; *p != '\0'; ++p) {
      // The reader takes the first "(" for the start of the tree, so a header "(c) x" is written
      // as "/c/ x".
      w.put(*p == kTextOpen || *p == kTextClose ? '/' : *p);
    }
    w.put('\r');
    w.put('\n');
  }
  // write_node counts with a Writer of its own, so the header's bytes are added at the end: a
  // header "abc" makes 5 with CR LF, and a tree of 40 bytes then gives 45.
  int32_t before = w.result();
  if (before < 0) return -1;
  int32_t n = write_node(root, out, 0, text_form);
  return n < 0 ? -1 : before + n;
}

int32_t bbe_out::write_node(bbe_out* node, bbe_OutStream_abs* out, int32_t indentation,
                            bool text_form) {
  Writer w(out);
  WriteNode(node, &w, indentation, text_form);
  return w.result();
}

int32_t bbe_out::write_escaped(const char* text, bbe_OutStream_abs* out) {
  Writer w(out);
  if (text != nullptr) w.put_escaped(text);
  return w.result();
}

// ---- bbe_in_stack

void bbe_in_stack::clear() {
  text_[0] = '\0';
  depth_ = 0;
  length_ = 0;
}

bool bbe_in_stack::push(const char* tag) {
  if (depth_ >= kBbeMaxDepth) return false;
  // The length is saved before the "." is added, so pop removes both at once: "Cmp" and "Place"
  // save 0 and 3, the text is "Cmp.Place", and a pop cuts it back to 3, "Cmp".
  starts_[depth_++] = length_;
  // One byte stays reserved for the NUL. On a full path the room is 0 and nothing is added, but
  // the start is still saved, so each pop matches its push.
  size_t room = static_cast<size_t>(kBbePathSize - 1 - length_);
  if (length_ > 0 && room > 0) {
    text_[length_++] = '.';
    --room;
  }
  size_t n = std::strlen(tag);
  if (n > room) n = room;
  std::memcpy(text_ + length_, tag, n);
  length_ = static_cast<int16_t>(length_ + n);
  text_[length_] = '\0';
  return true;
}

void bbe_in_stack::pop() {
  if (depth_ == 0) return;
  length_ = starts_[--depth_];
  text_[length_] = '\0';
}

// ---- bbe_in

namespace {

constexpr char kBadTag[] = "the tag is invalid or too big";
constexpr char kTagEnd[] = "at the end of tag expected ':' or '['";
constexpr char kBadLanguage[] = "betwen '[' and ']' must be language like 'en', 'ru', etc...";
constexpr char kEndOfFile[] = "unexpected end of file";
constexpr char kFatalSwitch[] = "the FATAL_ERROR switch to 'true'";
constexpr char kTooDeep[] = "stack depth exceed maximum";
constexpr char kBracket[] = "expected '(' or ')'";
constexpr char kTooLong[] = "value exceed system capacyty";

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// Each parse_element call has its own state on the stack, so nested elements do not overwrite the
// tag of the element around them.
struct bbe_in::element_state {
  char tag[kBbeTagSize];
  char language[kBbeMaxLanguage + 1];
  int32_t tag_index;
};

bbe_in::bbe_in(atoms_environment_abs* environment)
    : translator_(environment), path_(new bbe_in_stack()), value_(new char[kBbeValueSize]) {}

bbe_in::~bbe_in() = default;

bool bbe_in::skip_char(char /*c*/) {
  return false;
}

// Answers false so that callers can return it directly. The outer levels pass that false up
// without calling fail again, so one error is reported once.
bool bbe_in::fail(int16_t code, const char* tag, const char* text) {
  last_error_ = "('";
  last_error_ += tag;
  last_error_ += "': ";
  last_error_ += text;
  on_error(byte_count_, line_count_, code, last_error_.c_str());
  return false;
}

bool bbe_in::next_run() {
  // The bytes taken must be marked read first; otherwise the stream would lend the same run again.
  end_run();
  const char* begin = nullptr;
  const char* end = nullptr;
  if (!runs_->run(&begin, &end) || begin == end) return false;
  run_begin_ = run_at_ = begin;
  run_end_ = end;
  return true;
}

void bbe_in::end_run() {
  if (runs_ != nullptr && run_at_ != run_begin_) {
    runs_->consume(static_cast<size_t>(run_at_ - run_begin_));
  }
  run_begin_ = run_at_ = run_end_ = nullptr;
}

char bbe_in::next_char() {
  // Replayed bytes were counted and folded when they first came from the stream, so they skip both
  // here.
  if (replay_ <= lookback_last_) {
    char c = lookback_[replay_++];
    if (replay_ > lookback_last_) {
      replay_ = 0;
      lookback_last_ = -1;
    }
    last_ = c;
    return c;
  }
  for (;;) {
    char c = 0;
    if (run_at_ != run_end_ || (runs_ != nullptr && next_run())) {
      c = *run_at_++;
      // A 0 from next_char means end of input, so a NUL inside a run must not pass as it is.
      if (c == '\0') c = ' ';
    } else if (runs_ != nullptr || in_ == nullptr || !in_->get_char(&c)) {
      return 0;
    }
    ++byte_count_;
    if (c == '\n') ++line_count_;
    unsigned char u = static_cast<unsigned char>(c);
    // The line end was counted above, before it becomes a blank here. 0x01 to 0x03 are kept
    // because the binary form needs them as delimiters and tag code.
    if ((asks_skip_ && skip_char(c)) || (u < 0x21 && u != 0x01 && u != 0x02 && u != 0x03)) c = ' ';
    // A dropped blank is still counted: "a", CR, LF, two blanks and "b" arrive as "a b", but add 6
    // bytes and one line.
    if (c == ' ' && last_ == ' ') continue;
    last_ = c;
    return c;
  }
}

bool bbe_in::try_escape(char* decoded) {
  char read[6];
  int count = 0;
  int digits = 0;
  int code = 0;
  for (;;) {
    char c = next_char();
    if (c == '>') {
      *decoded = static_cast<char>(code % 256);
      return true;
    }
    // At most four digits are taken, so with the byte that ends them read holds five at most.
    // "<40>" builds 4, then 40, and gives "("; a fifth digit makes the escape fail.
    if (c >= '0' && c <= '9' && digits < 4) {
      read[count++] = c;
      code = code * 10 + (c - '0');
      ++digits;
      continue;
    }
    // The end of input is not queued, because a replayed 0 could not be told from a real byte; the
    // next call asks the stream again.
    if (c != 0) read[count++] = c;
    // Queue the bytes read after "<" in front of whatever was still due for replay.
    char rest[sizeof lookback_];
    int rest_count = 0;
    while (replay_ <= lookback_last_ && rest_count < static_cast<int>(sizeof rest)) {
      rest[rest_count++] = lookback_[replay_++];
    }
    int n = 0;
    for (int i = 0; i < count; ++i) lookback_[n++] = read[i];
    for (int i = 0; i < rest_count && n < static_cast<int>(sizeof lookback_); ++i) {
      lookback_[n++] = rest[i];
    }
    // For "<12b" the queue is now '1', '2', 'b'. In a value the caller keeps "<" as text and reads
    // these three again; in a tag it reports an error.
    replay_ = 0;
    lookback_last_ = n - 1;
    return false;
  }
}

bool bbe_in::parse(bbe_InStream_abs* in) {
  in_ = in;
  // The cast finds out whether the stream can lend runs. If not, the run pointers stay null and
  // equal, and next_char falls back to get_char.
  runs_ = dynamic_cast<bbe_InStream_runs*>(in);
  run_begin_ = run_at_ = run_end_ = nullptr;
  path_->clear();
  // Folding and replay start afresh, so nothing left by an earlier tree or error leaks in. The
  // byte and line counts run on across trees.
  last_ = 0;
  replay_ = 0;
  lookback_last_ = -1;
  bool ok = false;
  for (;;) {
    char c = next_char();
    if (c == 0) break;
    if (detect_form(c)) {
      ok = parse_element(next_char(), this);
      break;
    }
  }
  // This must come before runs_ is cleared, or the stream would not learn which bytes of the last
  // run were taken, and the next tree would start in the wrong place.
  end_run();
  runs_ = nullptr;
  return ok;
}

// Starts with the byte after the open delimiter in *c and leaves ":" there. The tag may come
// plain, escaped byte by byte, or as a binary code that is translated at the end.
bool bbe_in::read_tag(char* c, element_state* e) {
  int32_t length = 0;
  char b = *c;
  for (;;) {
    if (b == 0) return fail(kBbeErrEnd, e->tag, kEndOfFile);
    if (b == ':') break;
    if (b == '[') {
      int32_t letters = 0;
      for (;;) {
        b = next_char();
        if (b == 0) return fail(kBbeErrEnd, e->tag, kEndOfFile);
        if (b == ']') break;
        // A fifth letter is refused, so the NUL written below lands at index 4 at most, the last
        // place of the field.
        if (!IsLetter(b) || letters == kBbeMaxLanguage) {
          return fail(kBbeErrLanguage, e->tag, kBadLanguage);
        }
        e->language[letters++] = b;
        e->language[letters] = '\0';
      }
      // Whatever stands between "]" and ":" is skipped.
      do {
        b = next_char();
        if (b == 0) return fail(kBbeErrEnd, e->tag, kEndOfFile);
      } while (b != ':');
      break;
    }
    // Only raw delimiters are errors here; an escaped one such as "<40>" goes into the tag as "(".
    if (b == open_ || b == close_ || b == '>') return fail(kBbeErrTag, e->tag, kTagEnd);
    char byte = b;
    if (b == '<') {
      if (!try_escape(&byte)) return fail(kBbeErrTag, e->tag, kTagEnd);
    } else if (b == ' ' || static_cast<unsigned char>(b) > 'z') {
      return fail(kBbeErrTag, e->tag, kBadTag);
    }
    if (length == kBbeMaxTag) return fail(kBbeErrTag, e->tag, kBadTag);
    e->tag[length++] = byte;
    // The plain tag bytes that follow straight from the current run.
    if (!asks_skip_ && replay_ > lookback_last_) {
      const char* at = run_at_;
      while (at != run_end_ && length < kBbeMaxTag) {
        const char p = *at;
        // The shortcut stops at each byte that needs a decision and leaves it in the run, so the
        // loop above handles it or reports the error.
        if (static_cast<unsigned char>(p) < 0x21 || static_cast<unsigned char>(p) > 'z' ||
            p == ':' || p == '[' || p == '<' || p == '>' || p == open_ || p == close_) {
          break;
        }
        e->tag[length++] = p;
        ++at;
      }
      if (at != run_at_) {
        byte_count_ += static_cast<int32_t>(at - run_at_);
        last_ = at[-1];
        run_at_ = at;
      }
    }
    e->tag[length] = '\0';
    b = next_char();
  }
  if (translator_ != nullptr) {
    // 0x03 "70" becomes "Name" with index 70; a plain tag stays as it is with index -1.
    e->tag_index = translator_->code_to_tag_index(e->tag, sizeof e->tag);
  }
  *c = b;
  return true;
}

bool bbe_in::read_value(char c, element_state* e) {
  char* value = value_.get();
  int32_t length = 0;
  // The element's own open delimiter counts as 1. Raw pairs inside the text are kept: in "(T:
  // a(b)c)" the count goes 1, 2, 1, 0 and the value is "a(b)c".
  int32_t nesting = 1;
  for (char b = c;; b = next_char()) {
    if (b == 0) return fail(kBbeErrEnd, e->tag, kEndOfFile);
    // Only byte takes the decoded character, while b and last_ keep the raw input. So an escaped
    // bracket does not change the nesting, and "<32><32>" gives two blanks, not one.
    char byte = b;
    if (b == open_) {
      ++nesting;
    } else if (b == close_) {
      if (--nesting == 0) break;
    } else if (b == '<') {
      try_escape(&byte);  // on failure byte stays "<" and the bytes after it come again
    }
    if (length == kBbeValueSize - 1) return fail(kBbeErrValue, e->tag, kTooLong);
    value[length++] = byte;
    // The plain bytes and blanks that follow, straight from the current run (a blank after a
    // blank is folded away); a line end, another control byte, a delimiter, an escape and bytes
    // to replay go the byte-by-byte way.
    if (asks_skip_ || replay_ <= lookback_last_) continue;
    const char* at = run_at_;
    const char* const end = run_end_;
    const char* const start = at;
    const char open = open_, close = close_;
    char last = last_;
    int32_t n = length;
    const int32_t most = kBbeValueSize - 1;
    while (at != end && n < most) {
      const char p = *at;
      if (static_cast<unsigned char>(p) < 0x21) {
        if (p != ' ') break;
        ++at;
        // A folded blank moves at but not n. With "a" as the last byte, two blanks and "b" move at
        // by 3 and n by 2, which is why the byte count below is taken from at.
        if (last != ' ') value[n++] = ' ';
        last = ' ';
        continue;
      }
      if (p == open || p == close || p == '<') break;
      value[n++] = p;
      last = p;
      ++at;
    }
    length = n;
    if (at != start) {
      byte_count_ += static_cast<int32_t>(at - start);
      // next_char folds against last_, so a blank at the end of this run also absorbs one at the
      // start of the next.
      last_ = last;
      run_at_ = at;
    }
  }
  value[length] = '\0';
  return true;
}

bool bbe_in::read_children(char /*c*/, bbe_in_event_abs* receiver, element_state* e) {
  // The element's tag stays on the path while its nested elements are read.
  if (!path_->push(e->tag)) return fail(kBbeErrDepth, e->tag, kTooDeep);
  for (;;) {
    // The open delimiter of the next nested element was just read.
    bool ok = parse_element(next_char(), receiver);
    char b = 0;
    if (ok) {
      // Only blanks may stand between nested elements; this passes over the line ends and
      // indentation of the text form.
      do {
        b = next_char();
      } while (b == ' ');
    }
    if (ok && b == open_) continue;
    // The pop comes before the result is examined, so the path is restored on success and on
    // failure alike.
    path_->pop();
    if (!ok) return false;
    if (b == close_) return true;
    if (b == 0) return fail(kBbeErrEnd, e->tag, kEndOfFile);
    return fail(kBbeErrBracket, e->tag, kBracket);
  }
}

bool bbe_in::parse_element(char c, bbe_in_event_abs* receiver) {
  element_state e;
  e.tag[0] = '\0';
  e.language[0] = '\0';
  e.tag_index = -1;
  bool nested = false;
  // Two open delimiters in a row: c already belongs to the first child, which is what
  // read_children expects to have been read.
  if (c == open_) {
    // An element without a tag: its body is the nested elements that start here.
    std::strcpy(e.tag, "next");
    nested = true;
  } else {
    if (!read_tag(&c, &e)) return false;
    // Blanks after ":" are dropped, so a value cannot begin with a raw one. If the close delimiter
    // follows at once, read_value gives the empty text.
    do {
      c = next_char();
    } while (c == ' ');
    if (c == open_) {
      nested = true;
    } else if (!read_value(c, &e)) {
      return false;
    }
  }
  // The element's tag is not yet on the path, so the frame shows the position of its parent; the
  // root has depth 0.
  bbe_frame frame{path_.get(), static_cast<uint16_t>(path_->depth()), e.tag, false, e.tag_index};
  // A null receiver is passed down to the nested elements. They are still read in full, since that
  // is how the end of the dropped element is found, and an error in them still ends the parse.
  bbe_in_event_abs* own = receiver == nullptr ? nullptr : receiver->on_child(&frame);
  if (frame.fatal_error) return fail(kBbeErrFatal, e.tag, kFatalSwitch);
  if (!nested) {
    // The value buffer is shared by all elements and overwritten by the next value, so a receiver
    // must copy what it wants to keep.
    if (own != nullptr) own->on_value(&frame, e.language, value_.get());
    return true;
  }
  if (own != nullptr) own->on_open(&frame);
  // After an error inside the body on_close is not called, so a receiver cannot count on it to
  // follow every on_open.
  if (!read_children(c, own, &e)) return false;
  if (own != nullptr) own->on_close(&frame);
  return true;
}
