// The reader of bracketed record files: bytes, values with escapes, elements into the node store
// or through handlers, the directive table's ".dex" form, record maps and item copies.
#include "storage/ex_bbe_process.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "text/lang_names.h"
#include "text/log_file.h"

namespace {

// Formats for Fail, which fills in a single string, so a text added here must hold exactly one %s.
// The line break suits the message window; Fail turns it into a blank for the log.
const char kDirectiveTooLarge[] = "Directive is too large - \n%s";
const char kParameterTooLarge[] = "Parameter is too large - \n%s";
const char kUnexpectedEnd[] = "Unexpected end of record - \n%s";
const char kUnexpectedDirective[] = "Unexpected directive:\n\n'%s'";
const char kValueTooLarge[] = "Value is too large - \n%s";
const char kTooDeep[] = "Lists nest deeper than 32 levels - \n%s";  // with the tag and its line
const char kNoRoom[] = "No room for the record in the node store - \n%s";

// Decode matches this tag with strcmp, so "Rem" is skipped as a remark while "rem" is looked up
// like an ordinary directive.
const char kRemTag[] = "Rem";
// Stands in for the missing tag of a nameless list: in "((A:1)(B:2))" the outer element is handled
// as if it were tagged "next".
const char kNextTag[] = "next";

// ASCII letters compared without case.
bool SameWithoutCase(const char* a, const char* b) {
  // Bytes are compared as unsigned, and only A to Z are folded, so letters above 127 must match
  // exactly. When one string is a prefix of the other, its NUL differs from the other's next byte
  // and the answer is false before the end test is reached.
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
    if (x == 0) return true;
  }
}

// The ".dex" name beside a file: its extension (after the last separator) replaced; "" without one.
std::string DexName(const char* file_name) {
  // A dot counts only after the last separator of either style: "a/b.txt" gives "a/b.dex", while
  // "a.d/b" gives "" because its dot belongs to the folder. Callers take "" as failure.
  if (file_name == nullptr) return "";
  const std::string name = file_name;
  const size_t separator = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return "";
  return name.substr(0, dot) + ".dex";
}

// Calls on_offset with the file offset of every "(" at bracket depth 0 until it answers false;
// the input ends at the file's end, 0x1A or NUL. False when the file cannot be opened.
template <typename OnOffset>
bool WalkRecordStarts(const char* file_name, OnOffset on_offset, bool* stopped) {
  *stopped = false;
  FileHandle file = file_name != nullptr ? FileOpenExisting(file_name, 1, 1) : kNoFile;
  if (file == kNoFile) return false;
  unsigned char buffer[kBBEReadPiece];
  // File offset of the first byte in the buffer; adding the index i gives the absolute position
  // that is reported.
  int32_t offset = 0;
  int depth = 0;
  for (bool done = false; !done;) {
    const int32_t got = FileRead(file, buffer, sizeof buffer);
    if (got <= 0) break;
    for (int32_t i = 0; i < got && !done; ++i) {
      const unsigned char b = buffer[i];
      if (b == 0 || b == 0x1A) {
        done = true;
      } else if (b == '(') {
        if (depth == 0 && !on_offset(offset + i)) done = *stopped = true;
        // Depth carries over from one piece to the next, so a record may span several reads. A ")"
        // at depth 0 is ignored: in ") (A:x)" the record is still found, at offset 2.
        ++depth;
      } else if (b == ')' && depth > 0) {
        --depth;
      }
    }
    offset += got;
  }
  FileClose(file);
  return true;
}

// Copies the source's current item to the end of the destination. A sub-list is built completely
// as a separate list in the process's store and attached last, so a failure at any level leaves
// the destination without a partial copy. AddList accepts only lists of one store, so a
// destination that is to take sub-lists must live in the process's store.
int CopyItem(ExBBEProcess* process, ExBBEList* destination, ExBBEList* source, intptr_t user_value,
             BBECopyTextProc callback, int depth) {
  if (process == nullptr || destination == nullptr || source == nullptr || depth > kBBEListMaxDepth) return 0;
  if (source->IsList()) {
    ExBBEList sub;
    ExBBEList copy;
    if (source->GetSubList(&sub) < 0 || process->CreateList(&copy, source->GetDirID()) != 1) return 0;
    // The walk moves the current item of the local handle only; the caller's source stays on the
    // item being copied.
    for (int32_t n = sub.GetFirst(); n != -1; n = sub.GetNext()) {
      if (CopyItem(process, &copy, &sub, user_value, callback, depth + 1) != 1) {
        copy.Free();
        return 0;
      }
    }
    // Once AddList succeeds, the nodes belong to the destination and must not be freed through
    // this handle. Until then this function owns them, hence the Free on each failing path.
    if (destination->AddList(&copy) != 1) {
      copy.Free();
      return 0;
    }
    return 1;
  }
  const int32_t length = source->GetValueLength();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  uint8_t language = 0;
  // A source whose current item is not a value, such as a list head before GetFirst, is turned
  // away here.
  if (source->GetValue(text.data(), length + 1, &language) != 1) return 0;
  // The callback may rewrite the text in place but has only length + 1 bytes, NUL included. The
  // result is taken up to its first NUL, so a callback may shorten it; emptying it makes AddValue,
  // and with it the whole copy, give 0.
  if (callback != nullptr) callback(text.data(), language, user_value);
  return destination->AddValue(source->GetDirID(), text.c_str(), language);
}

}  // namespace

// What Decode reports about one element to whoever asked for it. A kind left at free means the
// element was read correctly but yields nothing, as with remarks, filtered elements and empty
// ones; callers must test for it before using the other fields.
struct ExBBEProcess::Element {
  uint8_t kind = kExNodeFree;  // kExNodeValue, kExNodeSubList, or free: no node
  uint8_t language = 0;
  int32_t id = -1;
  int32_t node = -1;   // list mode: the text's first piece or the list's head
  int32_t value = -1;  // handler mode: what the handler answered
};

ExBBEProcess::ExBBEProcess()
    : buffer_(new unsigned char[kBBEReadPiece]), value_(new char[kBBEValueBuffer]) {}

// Files are closed and the store emptied while it still exists; only then is the store released.
ExBBEProcess::~ExBBEProcess() {
  UnConnect();
  Off();
}

int ExBBEProcess::On(WindowHandle owner, const char* folder) { return store_.Init(owner, folder); }

void ExBBEProcess::Off() { store_.Free(); }

void ExBBEProcess::ClearMem() { store_.Clear(); }

// The defaults go in before the file is read, so the file is applied on top of them. Only the
// file's result is returned.
int ExBBEProcess::LoadDirectives(const char* file_name) {
  directives_.SetDefaults();
  return directives_.LoadDirectives(file_name);
}

int ExBBEProcess::LoadDefDirectives() { return directives_.SetDefaults(); }

int ExBBEProcess::AddDirective(int32_t id, const char* name) { return directives_.AddDirective(id, name); }

int ExBBEProcess::DMgrSaveBinary(const char* file_name) {
  const std::string dex = DexName(file_name);
  if (dex.empty()) return 0;
  // The table is written to a temporary file beside the target and renamed only after a complete
  // save, so a failed write does not touch an existing ".dex". Save reports success as 0, unlike
  // the 1 used by the methods here.
  const std::string work = brz::fs::TempNameBeside(dex);
  FileHandle file = FileCreate(work.c_str());
  if (file == kNoFile) return 0;
  bool ok = directives_.Save(file) == 0;
  FileClose(file);
  ok = ok && brz::fs::Rename(work.c_str(), dex.c_str());
  if (!ok) {
    FileDelete(work.c_str());
    Brz_WriteToLogFile("ExBBEProcess: the binary directive table could not be written");
  }
  return ok ? 1 : 0;
}

int ExBBEProcess::DMgrLoadBinary(const char* file_name) {
  const std::string dex = DexName(file_name);
  FileHandle file = dex.empty() ? kNoFile : FileOpenExisting(dex.c_str(), 1, 1);
  if (file == kNoFile) return 0;
  const int ok = directives_.Restore(nullptr, file, 0);
  FileClose(file);
  return ok;
}

bool ExBBEProcess::OpenInput(const char* file_name) {
  // The previous input is closed even when the new name is null or cannot be opened, so after a
  // failure no input is connected and ReadByte gives 0.
  CloseInput();
  if (file_name == nullptr) return false;
  input_ = FileOpenExisting(file_name, 1, 1);
  SetInputToPos(0);
  return input_ != kNoFile;
}

void ExBBEProcess::CloseInput() {
  FileClose(input_);
  input_ = kNoFile;
  SetInputToPos(0);
}

int ExBBEProcess::Connect(ExBBEList* handle, const char* input_name, const char* directive_file,
                          const char* output_name, const char* filter) {
  // The old list is freed first, while its handle still refers to it. The steps then run in order
  // and stop at the first failure, leaving the earlier ones in effect: a missing input, for
  // example, still leaves the new directives and output in place.
  if (handle != nullptr) handle->Free();
  if (directive_file != nullptr && LoadDirectives(directive_file) != 1) return 0;
  if (output_name != nullptr && ReOpenOutput(output_name) != 1) return 0;
  // Without an input, the result tells whether an output is open, which may be one opened by an
  // earlier call.
  if (input_name == nullptr) return output_ != kNoFile ? 1 : 0;
  if (!OpenInput(input_name)) return 0;
  if (filter != nullptr) directives_.SetParamFilter(filter);
  return handle != nullptr ? DecodeNextBlock(handle) : 1;
}

void ExBBEProcess::SetInputToPos(int32_t offset) {
  // Marks the buffer as empty at this offset, so the next ReadByte seeks there and refills. A
  // negative offset counts as ended input. Line numbering restarts at 1, so lines reported after a
  // jump are relative to the offset, not to the file.
  buffer_offset_ = offset;
  buffer_length_ = 0;
  buffer_pos_ = 0;
  input_ended_ = offset < 0;
  line_ = 1;
}

// Supplies the input of the whole decoder, with tabs and line ends already turned into blanks. The
// end is sticky: after a NUL, 0x1A, failed seek or empty read, each call gives 0 until
// SetInputToPos resets the state.
int ExBBEProcess::ReadByte() {
  if (input_ended_ || input_ == kNoFile) return 0;
  if (buffer_pos_ >= buffer_length_) {
    // Moves past the piece just used up. Right after SetInputToPos the length is 0, so the offset
    // stays as it was set.
    buffer_offset_ += buffer_length_;
    buffer_pos_ = 0;
    buffer_length_ = 0;
    // The handle may be shared: seek before every read.
    const int32_t got = FileSeek(input_, buffer_offset_) == buffer_offset_
                            ? FileRead(input_, buffer_.get(), kBBEReadPiece)
                            : 0;
    if (got <= 0) {
      input_ended_ = true;
      return 0;
    }
    buffer_length_ = got;
  }
  const unsigned char b = buffer_[buffer_pos_++];
  if (b == 0 || b == 0x1A) {
    input_ended_ = true;
    return 0;
  }
  if (b == '\n') ++line_;
  return b == '\t' || b == '\r' || b == '\n' ? ' ' : b;
}

int ExBBEProcess::SkipBlanks() {
  int b;
  do b = ReadByte();
  while (b == ' ');
  return b;
}

// Reads a value into value_, starting with the byte the caller has already taken, up to the ")"
// that closes the element. Balanced brackets inside belong to the text: "a (b) c)" gives "a (b)
// c". On failure it only sets the error text; reporting is left to the caller.
bool ExBBEProcess::ReadValue(int first, const char** error) {
  char* out = value_.get();
  int32_t length = 0;
  int depth = 1;
  int last = 0;
  // Bytes read after a "<" that did not start an escape: delivered as they are.
  unsigned char replay[16];
  int replay_length = 0;
  int replay_pos = 0;
  int b = first;
  bool have_byte = true;
  for (;;) {
    int d;
    // Replayed bytes bypass the tests below, so a bracket that follows a failed escape is plain
    // text and does not change the depth.
    if (replay_pos < replay_length) {
      d = replay[replay_pos++];
    } else {
      if (!have_byte) b = ReadByte();
      have_byte = false;
      if (b == 0) {
        *error = kUnexpectedEnd;
        return false;
      }
      // Runs of blanks shrink to one, so a line break with its indentation reads as a single
      // blank. Blanks written as "<32>" are not dropped, since this test sees only raw bytes.
      if (b == ' ' && last == ' ') continue;
      if (b == '(') {
        ++depth;
        d = b;
      } else if (b == ')') {
        if (depth == 1) break;
        --depth;
        d = b;
      } else if (b == '<') {
        int code = 0;
        int digits = 0;
        bool escaped = false;
        replay_length = replay_pos = 0;
        for (;;) {
          const int c = ReadByte();
          // Collects up to three digits and keeps them for replay. "<40>" ends at ">" and gives
          // "(", while "<4x" delivers "<" now and then "4" and "x" from the replay buffer, which
          // never holds more than four bytes.
          if (c >= '0' && c <= '9' && digits < 3) {
            replay[replay_length++] = static_cast<unsigned char>(c);
            code = code * 10 + (c - '0');
            ++digits;
            continue;
          }
          if (c == '>') escaped = true;
          else if (c != 0) replay[replay_length++] = static_cast<unsigned char>(c);
          break;
        }
        if (escaped) {
          replay_length = 0;
          // Three digits can exceed a byte, and only the low eight bits count: "<300>" gives 44, a
          // comma.
          d = code & 0xFF;
          if (d == 0) break;  // "<>" ends the value
        } else {
          d = '<';
        }
      } else {
        d = b;
      }
    }
    // Keeps one byte for the final NUL. An overlong value is an error here, not cut.
    if (length >= kBBEValueBuffer - 1) {
      *error = kValueTooLarge;
      return false;
    }
    out[length++] = static_cast<char>(d);
    last = d;
  }
  while (length > 1 && out[length - 1] == ' ') --length;
  out[length] = '\0';
  return true;
}

// Reads past the ")" that closes the given number of open brackets, without interpreting anything
// between. With 0 it reads nothing and succeeds.
bool ExBBEProcess::SkipElement(int depth) {
  while (depth > 0) {
    const int b = ReadByte();
    if (b == 0) return false;
    if (b == '(') ++depth;
    else if (b == ')') --depth;
  }
  return true;
}

// Returns false in every case, so callers can report and leave in one statement. The log gets the
// line and the offset just after the last byte read. In handler mode the error goes to
// extrn_error_ and no message is shown; otherwise the user sees one.
bool ExBBEProcess::Fail(bool handlers, const char* format, const char* text) {
  char message[kDirFullNameSize + 128];
  std::snprintf(message, sizeof message, format, text);
  char line[sizeof message + 64];
  std::snprintf(line, sizeof line, "ExBBEProcess: line %ld, offset %ld: %s", static_cast<long>(line_),
                static_cast<long>(buffer_offset_ + buffer_pos_), message);
  for (char* p = line; *p != '\0'; ++p)
    if (*p == '\n') *p = ' ';
  Brz_WriteToLogFile(line);
  if (handlers) extrn_error_ = 1;
  else current_SysMessage()->StopMessage(nullptr, message);
  return false;
}

// Reads one element whose "(" has already been consumed, through its closing ")". It collects the
// tag and the bracketed parameter up to "(", ")" or ":", then skips the element, passes it to
// DecodeList or reads a value. List mode stores the result as nodes; handler mode calls the
// registered handler instead.
bool ExBBEProcess::Decode(bool handlers, Element* out) {
  char tag[kBBETagSize] = {};
  char parameter[kBBETagSize] = {};
  int tag_length = 0;
  int parameter_length = 0;
  bool in_parameter = false;
  bool after_parameter = false;
  int terminator = 0;
  for (;;) {
    // Blanks are skipped before each byte, so they vanish even inside a tag: "( My Tag : x)" has
    // the tag "MyTag".
    const int b = SkipBlanks();
    if (b == 0) return Fail(handlers, kUnexpectedEnd, tag);
    if (b == '(' || b == ')' || b == ':') {
      terminator = b;
      break;
    }
    if (in_parameter) {
      if (b == ']') {
        in_parameter = false;
        after_parameter = true;
      } else if (parameter_length >= kBBETagSize - 1) {
        return Fail(handlers, kParameterTooLarge, parameter);
      } else {
        parameter[parameter_length++] = static_cast<char>(b);
      }
    } else if (after_parameter) {
      continue;  // bytes between "]" and ":" mean nothing
    } else if (b == '[') {
      in_parameter = true;
    } else if (tag_length >= kBBETagSize - 1) {
      return Fail(handlers, kDirectiveTooLarge, tag);
    } else {
      tag[tag_length++] = static_cast<char>(b);
    }
  }

  // Only elements that carry a parameter are filtered; one without a parameter passes any filter.
  const char* filter = directives_.GetParamFilter();
  if (std::strcmp(tag, kRemTag) == 0 ||
      (filter[0] != '\0' && parameter_length > 0 && !SameWithoutCase(parameter, filter))) {
    // Counts the brackets still open. After "(" there are two, the element's own and the one just
    // read; after ")" the element is already closed; after ":" only its own is open.
    const int depth = terminator == '(' ? 2 : terminator == ')' ? 0 : 1;
    return SkipElement(depth) || Fail(handlers, kUnexpectedEnd, tag);
  }

  int b = terminator;
  if (terminator == ':') {
    do b = SkipBlanks();
    while (b == ':');
  }
  if (b == 0) return Fail(handlers, kUnexpectedEnd, tag);
  if (b == ')') return true;  // an element without a value gives nothing
  // Both "(L:(A:1))" and "(L(A:1))" arrive here with the child's "(" consumed, as DecodeList
  // expects. A value that begins with a bracket must therefore be written with "<40>".
  if (b == '(') return DecodeList(handlers, tag_length > 0 ? tag : kNextTag, out);

  const uint8_t language = parameter_length > 0 ? GetLangIDByName(parameter) : 0;
  const char* error = nullptr;
  if (handlers) {
    if (!ReadValue(b, &error)) return Fail(handlers, error, tag);
    // A tag without a handler is no error in this mode: its value has been read to keep the
    // position right and is dropped.
    BBEExDirProcess* handler = directives_.GetDirProcEx(tag);
    if (handler != nullptr) {
      // The handler is lent value_, which the next value overwrites, so it must copy whatever it
      // wants to keep. A nonzero extrn_error_ stops the record without a call to Fail.
      out->value = handler->on_value(tag, language, value_.get(), &extrn_error_, &directives_);
      if (extrn_error_ != 0) return false;
    }
    out->kind = kExNodeValue;
    return true;
  }
  const int32_t id = directives_.GetDirIDEx(tag);
  if (id == -1) return Fail(handlers, kUnexpectedDirective, tag);
  if (!ReadValue(b, &error)) return Fail(handlers, error, tag);
  out->node = store_.SaveString(value_.get(), language);
  if (out->node < 0) return Fail(handlers, kNoRoom, tag);
  out->kind = kExNodeValue;
  out->language = language;
  out->id = id;
  return true;
}

// Decodes the children of a list whose first "(" is already consumed, calling Decode for each,
// which may come back here for nested lists. In list mode the head exists before the children are
// read; in handler mode open_list comes first, add_item follows each child with a value, and
// close_list is called only if all went well.
bool ExBBEProcess::DecodeList(bool handlers, const char* tag, Element* out) {
  // Bounds the recursion between Decode and DecodeList. The count is reset at the start of each
  // record, so a failed one does not affect the next.
  if (nesting_ >= kBBEMaxNesting) {
    char where[kBBETagSize + 32];
    std::snprintf(where, sizeof where, "%s (line %ld)", tag, static_cast<long>(line_));
    return Fail(handlers, kTooDeep, where);
  }
  BBEExDirProcess* handler = nullptr;
  int32_t list_value = -1;
  int32_t id = -1;
  int32_t head = -1;
  if (handlers) {
    handler = directives_.GetDirProcEx(tag);
    if (handler != nullptr) {
      list_value = handler->open_list(tag, &extrn_error_, &directives_);
      if (extrn_error_ != 0) return false;
    }
  } else {
    id = directives_.GetDirIDEx(tag);
    if (id == -1) return Fail(handlers, kUnexpectedDirective, tag);
    _ExNode node;
    node.node_kind = kExNodeHead;
    node.language = kBBEListLanguage;
    node.directive_id = id;
    head = store_.GetFreeNodes(1);
    if (head < 0 || store_.SetNode(head, node) != 1) return Fail(handlers, kNoRoom, tag);
  }

  // From here to the Pop the function must not return: the loop leaves by break, so that the tag
  // stack and nesting_ are restored on failure as well.
  directives_.Push(tag);
  ++nesting_;
  bool ok = true;
  int32_t last_item = -1;
  for (;;) {
    Element child;
    if (!Decode(handlers, &child)) {
      ok = false;
      break;
    }
    if (handlers) {
      // A value of -1 means the child has nothing to hand over. A list without a handler reports
      // -1 itself, so its children's handlers still run but their results go no further.
      if (handler != nullptr && child.value != -1) {
        handler->add_item(child.value, &extrn_error_, &directives_);
        if (extrn_error_ != 0) {
          ok = false;
          break;
        }
      }
    } else if (child.kind != kExNodeFree) {
      _ExNode item;
      item.node_kind = child.kind;
      item.language = child.kind == kExNodeSubList ? kBBEListLanguage : child.language;
      item.directive_id = child.id;
      item.link = child.node;
      item.next = -1;
      const int32_t node = store_.GetFreeNodes(1);
      _ExNode before;
      // The first item hangs on the head's link and each later one on the next field of the item
      // before it. In an empty store "(L:(A:x)(B:y))" makes head 0, text 1, item 2, text 3 and
      // item 4; the head then links to 2, and 2 points on to 4.
      const int32_t linked = last_item == -1 ? head : last_item;
      if (node < 0 || store_.SetNode(node, item) != 1 || store_.GetNode(linked, &before) != 1) {
        ok = Fail(handlers, kNoRoom, tag);
        break;
      }
      if (last_item == -1) before.link = node;
      else before.next = node;
      if (store_.SetNode(linked, before) != 1) {
        ok = Fail(handlers, kNoRoom, tag);
        break;
      }
      last_item = node;
    }
    // The child has consumed its own ")", so a "(" here opens a sibling.
    const int b = SkipBlanks();
    if (b == '(') continue;
    if (b == 0) ok = Fail(handlers, kUnexpectedEnd, tag);
    break;  // any other byte ends the list
  }
  directives_.Pop();
  --nesting_;
  if (!ok) return false;
  if (handler != nullptr) {
    handler->close_list(list_value, &extrn_error_, &directives_);
    if (extrn_error_ != 0) return false;
  }
  out->kind = kExNodeSubList;
  out->language = kBBEListLanguage;
  out->id = id;
  out->node = head;
  out->value = list_value;
  return true;
}

bool ExBBEProcess::FindRecordStart() {
  int b;
  do b = ReadByte();
  while (b != 0 && b != '(');
  return b == '(';
}

// Reads the next record into the store and binds the handle to it. A result of 0 with failed_
// false means the input has no further record; with failed_ true the read itself failed. The
// handle is only invalidated, so a list it held keeps its nodes; GetNextBlock frees that list
// first.
int ExBBEProcess::DecodeNextBlock(ExBBEList* handle) {
  failed_ = false;
  if (handle != nullptr) handle->Invalidate();
  if (!store_.IsOpen()) {
    failed_ = input_ != kNoFile;
    if (failed_) Brz_WriteToLogFile("ExBBEProcess: a record cannot be read without a node store");
    return 0;
  }
  if (!FindRecordStart()) return 0;
  nesting_ = 0;
  Element element;
  if (!Decode(false, &element)) {
    failed_ = true;
    return 0;
  }
  if (element.kind == kExNodeSubList && handle != nullptr) {
    handle->Define(&store_, &directives_, element.node);
  } else if (element.kind == kExNodeValue) {
    // A record such as "(A:x)" has no list head to bind a handle to, so the text Decode stored for
    // it is released again.
    store_.DeleteString(element.node);
    Brz_WriteToLogFile("ExBBEProcess: a record that is a lone value is left out");
  }
  // Also reached when the record was skipped, empty or a lone value. The handle is then invalid,
  // so callers should test Valid() and not stop reading.
  return 1;
}

int ExBBEProcess::GetNextBlock(ExBBEList* handle) {
  if (handle != nullptr) handle->Free();
  return DecodeNextBlock(handle);
}

int ExBBEProcess::ReConnect(ExBBEList* handle, const char* file_name) { return ReConnect(handle, 0, file_name); }

// Switches to another input while the directives, store and output stay as they are. The offset
// need not be that of a "(": reading starts at the first one found from there.
int ExBBEProcess::ReConnect(ExBBEList* handle, int32_t offset, const char* file_name) {
  if (handle != nullptr) handle->Free();
  if (!OpenInput(file_name)) return 0;
  SetInputToPos(offset);
  return DecodeNextBlock(handle);
}

int ExBBEProcess::ReOpenOutput(const char* file_name) {
  // The old output is closed before the new one is created, and a null name just closes it, which
  // counts as success.
  FileClose(output_);
  output_ = kNoFile;
  if (file_name == nullptr) return 1;
  output_ = FileCreate(file_name);
  return output_ != kNoFile ? 1 : 0;
}

int32_t ExBBEProcess::PrintOut(WindowHandle, FileHandle file, ExBBEList* handle, const char* header) {
  if (file == kNoFile) return -1;
  if (header != nullptr && header[0] != '\0') {
    std::string text = header;
    // Readers look for the first "(" to find a record, so brackets in the header would be taken
    // for one. "Log (1)" is written as "Log /1/".
    for (char& c : text)
      if (c == '(' || c == ')') c = '/';
    if (FileSeekEnd(file) < 0 || FileWrite(file, text.data(), static_cast<uint32_t>(text.size())) < 0) return -1;
  }
  if (handle == nullptr || !handle->Valid()) return -1;
  // Taken after the header and before the list, this is the offset to pass to ReConnect or
  // extrn_GetNextBlockEx to read the record again.
  const int32_t start = FileSeekEnd(file);
  if (start < 0 || handle->WriteToFile(file, 1) != 1) return -1;
  return start;
}

void ExBBEProcess::UnConnect() {
  CloseInput();
  ReOpenOutput(nullptr);
  // Emptying the store ends every list in it. Handles elsewhere still hold their old node numbers
  // and must not be used afterwards.
  ClearMem();
}

int ExBBEProcess::CreateList(ExBBEList* handle, int32_t id) {
  if (handle == nullptr) return 0;
  _ExNode node;
  node.node_kind = kExNodeHead;
  node.language = kBBEListLanguage;
  node.directive_id = id;
  const int32_t head = store_.GetFreeNodes(1);
  if (head < 0 || store_.SetNode(head, node) != 1) {
    handle->Invalidate();
    return 0;
  }
  return handle->Define(&store_, &directives_, head) == head ? 1 : 0;
}

int ExBBEProcess::CreateListEx(ExBBEList* handle, const char* name) {
  // An unknown or null name gives 0 and leaves the handle untouched, whereas a failure inside
  // CreateList invalidates it.
  const int32_t id = name != nullptr ? directives_.GetDirID(name) : -1;
  return id == -1 ? 0 : CreateList(handle, id);
}

int ExBBEProcess::extrn_Connect(const char* input_name, const char* directive_file, intptr_t user_value,
                                BBERegisterProc registration) {
  // The text file is read only when its ".dex" does not load, and a fresh ".dex" is then saved for
  // the next time. The result of that save is ignored, since the table in memory is already
  // complete.
  if (directive_file != nullptr && DMgrLoadBinary(directive_file) != 1) {
    if (LoadDirectives(directive_file) != 1) return 0;
    DMgrSaveBinary(directive_file);
  }
  // Registration follows the load because the callback is given the table it has to work on.
  if (registration != nullptr) registration(user_value, &directives_);
  if (input_name == nullptr) return 1;
  return OpenInput(input_name) ? 1 : 0;
}

int ExBBEProcess::extrn_ReConnect(const char* file_name) { return OpenInput(file_name) ? 1 : 0; }

int ExBBEProcess::extrn_GetNextBlock() {
  failed_ = false;
  extrn_error_ = 0;
  if (!FindRecordStart()) return 0;
  nesting_ = 0;
  Element element;
  // A handler can set extrn_error_ even where Decode succeeds, so both are tested. As in list
  // mode, failed_ separates an error from the end of the input.
  if (!Decode(true, &element) || extrn_error_ != 0) {
    failed_ = true;
    return 0;
  }
  return 1;
}

int ExBBEProcess::extrn_GetNextBlockEx(int32_t offset) {
  SetInputToPos(offset);
  return extrn_GetNextBlock();
}

void ExBBEProcess::extrn_UnConnect() { CloseInput(); }

int32_t MapBBEFile(int32_t* offsets, int32_t capacity, const char* file_name) {
  int32_t count = 0;
  bool stopped = false;
  if (offsets == nullptr || capacity <= 0) return -1;
  WalkRecordStarts(
      file_name,
      [&](int32_t offset) {
        offsets[count++] = offset;
        // Answering false once the array is full stops the walk before a write past its end.
        // Further records are left out without notice.
        return count < capacity;
      },
      &stopped);
  // The result is the index of the last record, not a count: three records give 2, and none, or a
  // file that cannot be opened, gives -1.
  return count - 1;
}

void ExMapBBEFile(BBEMapProc callback, const char* file_name) {
  if (callback == nullptr) return;
  bool stopped = false;
  // The closing call with -1 marks the end of the file and is also made when the file cannot be
  // opened. A callback that stopped the walk itself by answering 0 does not get it.
  if (!WalkRecordStarts(file_name, [&](int32_t offset) { return callback(offset) != 0; }, &stopped) || !stopped)
    callback(-1);
}

int ExBBECopyItem(ExBBEProcess* process, ExBBEList* destination, ExBBEList* source, intptr_t user_value,
                  BBECopyTextProc callback) {
  return CopyItem(process, destination, source, user_value, callback, 0);
}

int BBECopyItem(ExBBEProcess* process, ExBBEList* destination, ExBBEList* source) {
  return ExBBECopyItem(process, destination, source, -1, nullptr);
}
