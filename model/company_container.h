// The company containers of an edition and the reader of one company record.
//
// Container N (0..31) is the file "%s/cnt[%d].bin" of the edition folder: company trees in the
// bracketed tree format (root element "Cmp", either form), back to back with nothing between them.
// The company map gives each company's container number and byte offset; a reader starts there
// and stops when that tree's root element closes.
//
// zeq_container is the input stream over the containers (opened on demand, each mapped read-only
// once and kept open until close_all); read_company_at reads one company of the map into a record
// (a bbe_block, model/bbe_block.h) from the mapped bytes; zeq_container_writer appends trees to
// the containers of a new edition.
#ifndef BRZ_MODEL_COMPANY_CONTAINER_H_
#define BRZ_MODEL_COMPANY_CONTAINER_H_

#include <cstdint>
#include <memory>
#include <string>

#include "html/local_html_file.h"
#include "model/bracketed_tree.h"
#include "platform/mapped_file.h"
#include "storage/buf_input.h"

class brz_editions_mgr;
class zeq_company;
class zeq_map;

// Container numbers 0 .. kContainerCount - 1.
inline constexpr int32_t kContainerCount = 32;
// Size of the folder and path buffers (259 characters and the NUL).
inline constexpr int32_t kContainerPathSize = 260;

// The path of container n of a folder ("%s/cnt[%d].bin") into out (kContainerPathSize bytes).
// False (out empty) for an empty folder, a number outside 0..31 or a path that does not fit.
bool container_file_name(char* out, const char* folder, int32_t n);

// The input stream over the container files of one edition folder.
class zeq_container : public bbe_InStream_abs, public BufInput {
 public:
  // Every handle closed, no folder.
  zeq_container();
  // close_all().
  ~zeq_container() override;
  zeq_container(const zeq_container&) = delete;
  zeq_container& operator=(const zeq_container&) = delete;

  // Takes the full folder of the current edition (with next, that of the next edition) from the
  // editions manager; false (no folder) when that folder is empty.
  bool set_folder(brz_editions_mgr* editions, bool next);
  // Takes a folder directly; false (no folder) when it is empty or longer than 259 characters.
  bool set_folder(const char* folder);
  const char* folder() const { return folder_; }

  // Opens container position.container when it is not open yet (read-only, shared), makes it the
  // current file and restarts reading at position.offset. No file is current afterwards when the
  // number is outside 0..31, the file cannot be opened, or the offset lies outside the file.
  void set_position(const bbe_InStream_position& position) override;
  // The bytes of the container from the position to its end, read in place (the container opened
  // as by set_position; the current file stays as it was). False when the container cannot be
  // opened or mapped or the offset lies outside it.
  bool bytes_at(const bbe_InStream_position& position, const char** begin, const char** end);
  // The next byte (a NUL byte reads as a blank); false when no file is current or at its end.
  bool get_char(char* c) override;
  // Closes every open container file; no file is current afterwards.
  void close_all();

  // The handle of container n (kNoFile when not open or n outside 0..31).
  FileHandle handle(int32_t n) const;
  // The current container number, -1 when none.
  int32_t current() const { return current_; }

 private:
  // Opens container n when it is not open yet; false when it cannot be.
  bool open(int32_t n);

  FileHandle handles_[kContainerCount];
  int64_t sizes_[kContainerCount] = {};  // bytes of each open container
  brz::fs::MappedFile views_[kContainerCount];  // mapped on first bytes_at
  int32_t current_ = -1;
  char folder_[kContainerPathSize] = {};
};

// Reads the company at index n of the map into the record: reset, then the map record gives the
// container and offset, then one tree is parsed from the stream there. False when n is not in the
// map or the parse finds no tree or fails (the record keeps what was read before the error).
bool read_company_at(zeq_company* record, zeq_container* stream, zeq_map* map, int64_t n);

// Appends company trees to the containers of a new edition folder: container 0 first, the next
// one once a tree would take the current one past its byte limit.
class zeq_container_writer {
 public:
  // The limit is taken within 1 .. 2^31-1 bytes.
  zeq_container_writer(const char* folder, int64_t limit_bytes);
  // Closes the open container (call finish first to learn whether it was written whole).
  ~zeq_container_writer();
  zeq_container_writer(const zeq_container_writer&) = delete;
  zeq_container_writer& operator=(const zeq_container_writer&) = delete;

  // Writes the tree in the binary form (text_form: the text form) and gives where it starts.
  // False, after a log line, when the tree does not fit an empty container, the 32 containers are
  // full, or a file cannot be made or written; the writer then refuses everything after.
  bool add(bbe_out* root, bool text_form, bbe_InStream_position* where);
  // The same for a company record (zeq_company::write_record).
  bool add(zeq_company* record, bool text_form, bbe_InStream_position* where);
  // Flushes and closes the open container; false when a write failed at any time.
  bool finish();
  // Containers made so far.
  int32_t containers() const { return current_ + 1; }

 private:
  // Places the bytes of one tree.
  bool add_bytes(const std::string& tree, bbe_InStream_position* where);
  // Writes the trees placed but not yet written; false (after a log line) when that fails.
  bool write_pending();
  // Closes the current container and makes the next one.
  bool next_container();

  char folder_[kContainerPathSize] = {};
  int64_t limit_;
  int32_t current_ = -1;
  int64_t used_ = 0;
  FileHandle out_ = kNoFile;
  bool failed_ = false;
  // The trees placed in the open container since the last write: written in blocks of about
  // kContainerWriteBytes.
  std::string pending_;
};

#endif  // BRZ_MODEL_COMPANY_CONTAINER_H_
