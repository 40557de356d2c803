// The container stream, the reading of one company and the container writer.
#include "model/company_container.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/editions.h"
#include "model/company_map.h"
#include "model/zeq_company.h"
#include "model/zeq_company_decoder.h"
#include "storage/coding.h"
#include "text/log_file.h"

namespace {

// Collects the bytes of one tree in memory, so that its size is known before it is placed.
class string_out_stream : public bbe_OutStream_abs {
 public:
  bool put(char c) override {
    bytes.push_back(c);
    return true;
  }
  bool put_bytes(const char* from, size_t n) override {
    bytes.append(from, n);
    return true;
  }
  std::string bytes;
};

}  // namespace

bool container_file_name(char* out, const char* folder, int32_t n) {
  out[0] = '\0';
  if (folder == nullptr || folder[0] == '\0' || n < 0 || n >= kContainerCount) return false;
  // snprintf gives the length the whole path would have, so 260 or more means it was cut. Folder
  // "ed" with n = 3 gives "ed/cnt[3].bin", and 259 characters still fit with the NUL.
  int length = std::snprintf(out, kContainerPathSize, "%s/cnt[%d].bin", folder, static_cast<int>(n));
  if (length < 0 || length >= kContainerPathSize) {
    out[0] = '\0';
    return false;
  }
  return true;
}

// --- zeq_container ---

zeq_container::zeq_container() {
  for (FileHandle& h : handles_) h = kNoFile;
}

zeq_container::~zeq_container() { close_all(); }

bool zeq_container::set_folder(brz_editions_mgr* editions, bool next) {
  if (editions == nullptr) {
    folder_[0] = '\0';
    return false;
  }
  return set_folder(next ? editions->next_edition_folder() : editions->cur_edition_folder());
}

bool zeq_container::set_folder(const char* folder) {
  folder_[0] = '\0';
  // Only the folder itself is measured here. The name added later takes 11 or 12 more characters,
  // so a folder of 250 is accepted here and then refused by container_file_name when a container
  // is opened.
  if (folder == nullptr || folder[0] == '\0' ||
      std::strlen(folder) >= static_cast<size_t>(kContainerPathSize))
    return false;
  std::strcpy(folder_, folder);
  return true;
}

bool zeq_container::open(int32_t n) {
  // n indexes the arrays unchecked, so the callers test its range first. An open container is kept
  // even after set_folder names another folder; call close_all before reading from a new one.
  if (handles_[n] != kNoFile) return true;
  char path[kContainerPathSize];
  if (!container_file_name(path, folder_, n)) return false;
  handles_[n] = FileOpenExisting(path, 1, 1);
  if (handles_[n] == kNoFile) return false;
  sizes_[n] = FileGetSize(handles_[n]);
  return true;
}

void zeq_container::set_position(const bbe_InStream_position& position) {
  // The old file is dropped before any check, so every early return leaves no current file.
  current_ = -1;
  SetFile(kNoFile, 0);
  const int32_t n = position.container;
  if (n < 0 || n >= kContainerCount || !open(n)) return;
  // An offset equal to the size is accepted here as a position at the end, whereas bytes_at
  // refuses it because its range must hold at least one byte.
  if (position.offset < 0 || position.offset > sizes_[n]) return;
  current_ = n;
  SetFile(handles_[n], position.offset);
}

bool zeq_container::bytes_at(const bbe_InStream_position& position, const char** begin,
                             const char** end) {
  const int32_t n = position.container;
  if (n < 0 || n >= kContainerCount || !open(n)) return false;
  // The view is made once and shared by later calls, so pointers given out earlier stay good until
  // close_all unmaps it.
  if (!views_[n].mapped() && !views_[n].Map(handles_[n], sizes_[n])) return false;
  if (position.offset < 0 || position.offset >= views_[n].size()) return false;
  *begin = reinterpret_cast<const char*>(views_[n].data()) + position.offset;
  *end = reinterpret_cast<const char*>(views_[n].data()) + views_[n].size();
  return true;
}

bool zeq_container::get_char(char* c) {
  if (current_ < 0) return false;
  int32_t b = GetChar();
  // A stored NUL arrives as a blank, which leaves 0 free to mean the end of the input.
  if (b == 0) return false;
  *c = static_cast<char>(b);
  return true;
}

void zeq_container::close_all() {
  current_ = -1;
  // The buffered input lets go of its file before the handles close, so it is not left holding a
  // closed one.
  SetFile(kNoFile, 0);
  for (FileHandle& h : handles_) {
    FileClose(h);
    h = kNoFile;
  }
  for (brz::fs::MappedFile& view : views_) view.Unmap();
}

FileHandle zeq_container::handle(int32_t n) const {
  return n >= 0 && n < kContainerCount ? handles_[n] : kNoFile;
}

// --- Reading one company ---

namespace {

// Asks the processor for the first bytes of a tree in a mapped container (and the start of the
// next page when the tree is likely to reach it), so that they come from memory while the record
// is emptied.
void FetchAhead(const char* begin, const char* end) {
  constexpr uintptr_t kPage = 4096;
  constexpr ptrdiff_t kLines = 4 * 64;
  for (ptrdiff_t at = 0; at < kLines && at < end - begin; at += 64) __builtin_prefetch(begin + at);
  // A tree starting 3000 bytes into a page has 1096 left, so the next page is fetched too; one
  // starting at 1000 has 3096 left and is not. Both fetches stay below end.
  const ptrdiff_t to_page = static_cast<ptrdiff_t>(kPage - reinterpret_cast<uintptr_t>(begin) % kPage);
  if (to_page < 2048 && to_page < end - begin) __builtin_prefetch(begin + to_page);
}

}  // namespace

bool read_company_at(zeq_company* record, zeq_container* stream, zeq_map* map, int64_t n) {
  const char* item = map->record_at(n);
  if (item == nullptr) {
    record->reset();
    return false;
  }
  // Container and offset sit at bytes 20 and 24 of the item, as zeq_map_record::encode puts them.
  // They are copied out at once because the item is valid only until the next access to the map.
  const bbe_InStream_position start{DecodeInt32(item + 20), DecodeInt32(item + 24)};
  const char* begin = nullptr;
  const char* end = nullptr;
  if (stream->bytes_at(start, &begin, &end)) {
    FetchAhead(begin, end);
    record->reset();
    if (read_company_bytes(record, begin, end)) return true;
    // When the in-place reader gives up, the same tree is read again from its start through the
    // stream, and that parse decides the result.
    stream->set_position(start);
    return record->parse(stream);
  }
  record->reset();
  stream->set_position(start);
  // With no current file the stream yields no characters, so parse runs on empty input and settles
  // the result.
  if (stream->current() < 0) return record->parse(stream);
  return read_company_file(record, stream, stream->handle(stream->current()), start);
}

// --- zeq_container_writer ---

zeq_container_writer::zeq_container_writer(const char* folder, int64_t limit_bytes)
    : limit_(std::clamp<int64_t>(limit_bytes, 1, 0x7FFFFFFF)) {
  // A null or overlong folder leaves folder_ empty. The constructor cannot report that, so it
  // shows up as a failure when the first tree needs a container.
  if (folder != nullptr && std::strlen(folder) < static_cast<size_t>(kContainerPathSize))
    std::strcpy(folder_, folder);
}

namespace {

// Bytes of trees the writer gathers before it writes them.
constexpr size_t kContainerWriteBytes = size_t{1} << 20;

}  // namespace

zeq_container_writer::~zeq_container_writer() {
  // The result is lost here, which is why finish has to be called to learn of a failed last write.
  write_pending();
  FileClose(out_);
}

bool zeq_container_writer::write_pending() {
  if (pending_.empty()) return true;
  // The gathered trees all belong to the open container, so their size stays within limit_ and
  // fits the 32-bit count.
  const bool written = out_ != kNoFile && FileWrite(out_, pending_.data(), static_cast<uint32_t>(pending_.size())) ==
                                              static_cast<int32_t>(pending_.size());
  // The bytes are dropped even after a failure, so a later finish or the destructor does not write
  // them a second time.
  pending_.clear();
  if (!written) Brz_WriteToLogFile("containers: a container cannot be written");
  return written;
}

bool zeq_container_writer::next_container() {
  // The gathered trees belong to the container still open, so they must be written before it is
  // closed and replaced.
  if (!write_pending()) return false;
  FileClose(out_);
  out_ = kNoFile;
  char path[kContainerPathSize];
  if (!container_file_name(path, folder_, current_ + 1)) {
    Brz_WriteToLogFile(current_ + 1 >= kContainerCount ? "containers: all 32 containers are full"
                                                       : "containers: no usable folder");
    return false;
  }
  out_ = FileCreate(path);
  if (out_ == kNoFile) {
    Brz_WriteToLogFile("containers: the file cannot be made");
    Brz_WriteToLogFile(path);
    return false;
  }
  // The number moves on only once the file exists, so containers() counts files really made.
  ++current_;
  used_ = 0;
  return true;
}

bool zeq_container_writer::add(bbe_out* root, bool text_form, bbe_InStream_position* where) {
  string_out_stream tree;
  // The tree is built in memory first. If that fails, nothing of it reaches a container and
  // failed_ stays unset, so later trees can still be added.
  return !failed_ && bbe_out::write_tree(root, &tree, nullptr, text_form) >= 0 &&
         add_bytes(tree.bytes, where);
}

bool zeq_container_writer::add(zeq_company* record, bool text_form, bbe_InStream_position* where) {
  string_out_stream tree;
  return !failed_ && record->write_record(&tree, nullptr, text_form) >= 0 &&
         add_bytes(tree.bytes, where);
}

bool zeq_container_writer::add_bytes(const std::string& tree, bbe_InStream_position* where) {
  if (failed_) return false;
  const int64_t size = static_cast<int64_t>(tree.size());
  if (size > limit_) {
    Brz_WriteToLogFile("containers: a company tree is larger than a container may be");
    failed_ = true;
    return false;
  }
  // With a limit of 100 and 70 bytes used, a tree of 30 still fits; one of 31 goes to offset 0 of
  // the next container. Trees are not split between containers.
  if ((out_ == kNoFile || used_ + size > limit_) && !next_container()) {
    failed_ = true;
    return false;
  }
  pending_ += tree;
  // Trees gather up to 1 MiB before a write. The position handed back comes from used_, which also
  // counts bytes still waiting, so it is right before they reach the file.
  if (pending_.size() >= kContainerWriteBytes && !write_pending()) {
    failed_ = true;
    return false;
  }
  where->container = current_;
  where->offset = static_cast<int32_t>(used_);
  used_ += size;
  return true;
}

bool zeq_container_writer::finish() {
  // failed_ stays set from any earlier failure, so a good last write cannot hide it. With no tree
  // added, no file is made and the result is true.
  if (!write_pending()) failed_ = true;
  FileClose(out_);
  out_ = kNoFile;
  return !failed_;
}
