// The company map: item coding, the read-only sorted file set and its writer.
#include "model/company_map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/editions.h"
#include "storage/coding.h"
#include "storage/file_functions.h"
#include "text/log_file.h"

namespace {

// Keeps a sorted table of fixed-size items that leads from a company's label and number to a
// container and byte offset. write_company_map sorts and checks the records, then encodes them in
// chunks into a file set. zeq_map opens that set for reading; its look-ups go through mapped_item,
// which maps the files on first use, and fall back to the set's own reads when that fails.
// compare_map_records orders the items when writing and compare_key when searching, and the two
// must agree or the binary search misses items.
constexpr char kMapName[] = "map";
constexpr char kMapExt[] = "bin";
// Items written by one call while the map is made.
constexpr int64_t kWriteChunk = 4096;

// Comparing instead of subtracting means no difference has to fit an int: -2147483648 against
// 2147483647 gives -1.
int sign_of(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The label of the 16 bytes at p as a text that always ends within them.
void read_label(char* out, const char* p) {
  // All 16 bytes are copied and the last is then overwritten, so a label that fills the field is
  // cut to 15 characters.
  std::memcpy(out, p, kSourceLabelSize);
  out[kSourceLabelSize - 1] = '\0';
}

// An item of the writer: the map's item size, written in mode 2.
class map_file_set : public FileSet_array {
 public:
  map_file_set() { set_name("zeq_map"); }
  int32_t item_size() override { return kMapItemSize; }
};

}  // namespace

zeq_map_record zeq_map_record::decode(const void* item) {
  const char* p = static_cast<const char*>(item);
  zeq_map_record r;
  read_label(r.SrcBase, p);
  r.ID = DecodeInt32(p + 16);
  r.container = DecodeInt32(p + 20);
  r.offset = DecodeInt32(p + 24);
  return r;
}

void zeq_map_record::encode(void* item) const {
  char* p = static_cast<char*>(item);
  // Clearing the item first zeroes the rest of the label and bytes 28 to 31, so equal records give
  // equal bytes.
  std::memset(p, 0, kMapItemSize);
  std::memcpy(p, SrcBase, strnlen(SrcBase, kSourceLabelSize - 1));
  EncodeInt32(p + 16, ID);
  EncodeInt32(p + 20, container);
  EncodeInt32(p + 24, offset);
}

int compare_map_records(const zeq_map_record& a, const zeq_map_record& b) {
  // The number decides first, so ID 5 with label "b" comes before ID 7 with label "a".
  int c = sign_of(a.ID, b.ID);
  return c != 0 ? c : source_label_compare(a.SrcBase, b.SrcBase);
}

zeq_map::zeq_map() { set_name("zeq_map"); }

int zeq_map::compare_key(const void* item, const void* key, void* /*extra*/) {
  const char* i = static_cast<const char*>(item);
  const char* k = static_cast<const char*>(key);
  // The key has the item's layout, so both are read at the same offsets; the labels are copied out
  // only when the numbers are equal.
  int c = sign_of(DecodeInt32(i + 16), DecodeInt32(k + 16));
  if (c != 0) return c;
  char a[kSourceLabelSize];
  char b[kSourceLabelSize];
  read_label(a, i);
  read_label(b, k);
  return source_label_compare(a, b);
}

bool zeq_map::open(brz_editions_mgr* editions, bool next) {
  return editions != nullptr &&
         open(next ? editions->next_edition_folder() : editions->cur_edition_folder());
}

bool zeq_map::open(const char* folder) {
  // The old set and its views go first, so a failed open does not leave the earlier map in use.
  close();
  if (folder == nullptr || folder[0] == '\0') return false;
  return fsa_Open(folder, kMapName, kMapExt, kFileSetReadShared) == 1;
}

void zeq_map::close() {
  fsa_Close();
  // With -1 here next_record answers false until first_record starts a new walk.
  walk_last_ = -1;
  views_.clear();
  map_tried_ = false;
}

bool zeq_map::map_files() {
  const int64_t count = fsa_LastIndex() + 1;
  const int64_t per_file = fsa_ItemsPerFile();
  if (count <= 0 || per_file <= 0) return false;
  // With 2500 items at 1000 to a file, files 0 and 1 must hold 32000 bytes each and file 2 the
  // remaining 500 items, 16000 bytes.
  for (int64_t file = 0; file * per_file < count; ++file) {
    const char* path = fsa_FileName(file);
    const FileHandle handle = path != nullptr ? FileOpenExisting(path, 1, 1) : kNoFile;
    if (handle == kNoFile) return false;
    const int64_t bytes = std::min(per_file, count - file * per_file) * kMapItemSize;
    auto view = std::make_unique<brz::fs::MappedFile>();
    // The size is tested before mapping, so that no item lies past the end of a shortened file.
    const bool mapped = FileGetSize(handle) >= bytes && view->Map(handle, bytes);
    // The mapping does not need the handle any more, so it is closed whether or not mapping
    // worked.
    FileClose(handle);
    if (!mapped) return false;
    views_.push_back(std::move(view));
  }
  return true;
}

const char* zeq_map::mapped_item(int64_t n) {
  if (!map_tried_) {
    // Set before the attempt, so a failure is not repeated at every look-up. Views made before the
    // failure are cleared, leaving all files mapped or none.
    map_tried_ = true;
    if (!map_read_shared() || !map_files()) views_.clear();
  }
  if (views_.empty()) return nullptr;
  // n must lie within the map, which the callers check. At 1000 items to a file, item 2300 is item
  // 300 of file 2, at byte 9600.
  const int64_t per_file = fsa_ItemsPerFile();
  return reinterpret_cast<const char*>(views_[static_cast<size_t>(n / per_file)]->data()) +
         (n % per_file) * kMapItemSize;
}

int64_t zeq_map::find(const char* src_base, int32_t id) {
  if (src_base == nullptr || std::strlen(src_base) >= static_cast<size_t>(kSourceLabelSize))
    return -1;
  // The zero fill ends the label with a NUL.
  char key[kMapItemSize] = {};
  std::memcpy(key, src_base, std::strlen(src_base));
  EncodeInt32(key + 16, id);
  // Asking for item 0 also triggers the mapping, so the loop below can rely on mapped_item giving
  // a pointer.
  if (fsa_LastIndex() < 0 || mapped_item(0) == nullptr) return fsa_FindFirst(key, nullptr);
  // fsa_FindFirst's search over the mapped items: the same items looked at in the same order.
  int64_t low = 0;
  int64_t high = fsa_LastIndex();
  while (high >= low) {
    const int64_t middle = low + (high - low) / 2;
    // Searching ID 8 among 3, 5, 8, 9 looks at index 1 first, finds 5 too small, sets low to 2 and
    // matches there.
    const int order = compare_key(mapped_item(middle), key, nullptr);
    if (order == 0) return middle;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

const char* zeq_map::record_at(int64_t n) {
  if (n < 0 || n > fsa_LastIndex()) return nullptr;
  const char* item = mapped_item(n);
  return item != nullptr ? item : static_cast<const char*>(fsa_Get(n));
}

bool zeq_map::copy_entry(int64_t n, void* buffer) {
  if (n < 0 || n > fsa_LastIndex()) return false;
  const char* item = mapped_item(n);
  if (item == nullptr) return fsa_Read(n, buffer);
  std::memcpy(buffer, item, kMapItemSize);
  return true;
}

bool zeq_map::first_record(void* buffer, int64_t* index) {
  walk_last_ = fsa_LastIndex();
  // The cursor starts one before the first item because next_record steps before it reads.
  walk_cursor_ = -1;
  return next_record(buffer, index);
}

bool zeq_map::next_record(void* buffer, int64_t* index) {
  // Stops the cursor one past the last item, so repeated calls at the end do not move it on.
  if (walk_cursor_ > walk_last_) return false;
  ++walk_cursor_;
  if (walk_cursor_ > walk_last_) return false;
  *index = walk_cursor_;
  return copy_entry(walk_cursor_, buffer);
}

bool write_company_map(const char* folder, std::vector<zeq_map_record>* records) {
  std::vector<zeq_map_record>& r = *records;
  std::stable_sort(r.begin(), r.end(), [](const zeq_map_record& a, const zeq_map_record& b) {
    return compare_map_records(a, b) < 0;
  });
  char line[128];
  for (size_t i = 0; i < r.size(); ++i) {
    // A label with no NUL in its 16 bytes measures 16 and is refused along with the empty one.
    size_t length = strnlen(r[i].SrcBase, kSourceLabelSize);
    if (length == 0 || length >= static_cast<size_t>(kSourceLabelSize)) {
      std::snprintf(line, sizeof line, "map: company %ld has no usable label",
                    static_cast<long>(r[i].ID));
      Brz_WriteToLogFile(line);
      return false;
    }
    // Sorting has put equal signs side by side, so comparing neighbours finds each duplicate.
    if (i > 0 && compare_map_records(r[i - 1], r[i]) == 0) {
      std::snprintf(line, sizeof line, "map: the sign %s %ld is given twice", r[i].SrcBase,
                    static_cast<long>(r[i].ID));
      Brz_WriteToLogFile(line);
      return false;
    }
  }
  map_file_set set;
  const int64_t n = static_cast<int64_t>(r.size());
  bool ok = set.fsa_Create(folder, kMapName, kMapExt) && set.fsa_Resize(n);
  std::string chunk;
  for (int64_t from = 0; ok && from < n; from += kWriteChunk) {
    // 10000 records go out as 4096, 4096 and 1808 items. With no records the loop is skipped and
    // the set is made empty.
    const int64_t count = std::min(kWriteChunk, n - from);
    chunk.assign(static_cast<size_t>(count) * kMapItemSize, '\0');
    for (int64_t i = 0; i < count; ++i) r[from + i].encode(&chunk[i * kMapItemSize]);
    ok = set.fsa_WriteItems(from, count, chunk.data());
  }
  ok = ok && set.fsa_Flush();
  set.fsa_CloseEx(ok ? 0 : 1);
  if (!ok) Brz_WriteToLogFile("map: the company map cannot be written");
  return ok;
}
