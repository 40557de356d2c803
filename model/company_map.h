// The company map of an edition: the file set "map" / "bin" (map.bin, map(00000001).bin, ...) of
// 32-byte items that turns a company sign into the place of its text in the containers. The index
// of an item is the company number used by lists, links and statistics.
//
// Item (little-endian, packed): char SrcBase[16] (label, NUL-terminated), i32 ID (number within
// the source), i32 container number, i32 byte offset in that container, i32 unused (written 0).
// Items are sorted by ID (signed), then by SrcBase (source_label_compare); signs are unique.
#ifndef BRZ_MODEL_COMPANY_MAP_H_
#define BRZ_MODEL_COMPANY_MAP_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "model/source_labels.h"
#include "platform/mapped_file.h"
#include "storage/file_set_array_div2.h"

class brz_editions_mgr;

// Byte size of one item.
inline constexpr int32_t kMapItemSize = 32;

// One item decoded.
struct zeq_map_record {
  char SrcBase[kSourceLabelSize];
  int32_t ID;
  int32_t container;
  int32_t offset;

  // Reads / writes the 32 stored bytes (the unused field is written 0; SrcBase is read within its
  // 16 bytes and always ends with a NUL).
  static zeq_map_record decode(const void* item);
  void encode(void* item) const;
};

// The map order of two records: ID, then SrcBase.
int compare_map_records(const zeq_map_record& a, const zeq_map_record& b);

// The company map, opened read-only and shared; only searched, never sorted here. Its items are
// read in place from the files of the set mapped read-only on the first look-up, so that an item
// costs no system call and nothing of the map is read that is not asked for (the set's own window
// serves them when the files cannot be mapped, and when the process reads without mappings,
// storage/mapping_rule.h: an item a read).
class zeq_map : public FileSet_array_div2 {
 public:
  zeq_map();

  int32_t item_size() override { return kMapItemSize; }
  bool unique_keys() override { return true; }
  // An item against a key laid out like the first 20 bytes of an item (SrcBase, ID).
  int compare_key(const void* item, const void* key, void* extra) override;

  // Opens the set in the next edition folder (next) or the current one; false when that folder is
  // empty or the set cannot be opened.
  bool open(brz_editions_mgr* editions, bool next);
  // Opens the set of a folder; false when the folder is empty or the set cannot be opened.
  bool open(const char* folder);
  // The index of the company with this sign, -1 when none (also for a label over 15 characters).
  int64_t find(const char* src_base, int32_t id);
  // Item n (valid until the next access to the map); null outside the map.
  const char* record_at(int64_t n);
  // Copies item n into the caller's 32 bytes; false when n is outside the map.
  bool copy_entry(int64_t n, void* buffer);
  // Walk over all items in file order: the first item and its index, then the next ones; false
  // once the walk passes the last item (and after that, every time).
  bool first_record(void* buffer, int64_t* index);
  bool next_record(void* buffer, int64_t* index);
  // Closes the file set.
  void close();

 private:
  // Item n in the mapped files (n within the map); null when the files cannot be mapped.
  const char* mapped_item(int64_t n);
  // Maps every file of the set once; false when one cannot be mapped or holds fewer items than
  // the set counts.
  bool map_files();

  int64_t walk_last_ = -1;
  int64_t walk_cursor_ = 0;
  // The mapped files of the set, made on first use (map_tried_); empty when they cannot be.
  std::vector<std::unique_ptr<brz::fs::MappedFile>> views_;
  bool map_tried_ = false;
};

// Sorts the records into map order and writes them as the map of the folder, replacing any map
// there. False, after a log line, for two records with the same sign, a label that is empty or
// over 15 characters, or a set that cannot be written. The index of a company is its position in
// *records afterwards.
bool write_company_map(const char* folder, std::vector<zeq_map_record>* records);

#endif  // BRZ_MODEL_COMPANY_MAP_H_
