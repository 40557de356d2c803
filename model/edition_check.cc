// The checks of an edition's files: one reader of a file under check, the saved-block header
// check, and one check a file kind.
#include "model/edition_check.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "engine/database_info.h"
#include "model/company_map.h"
#include "model/free_products.h"
#include "model/geo_guide.h"
#include "model/link_abs.h"
#include "model/range_guides.h"
#include "model/themes.h"
#include "model/zeq_database.h"
#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/file_functions.h"

namespace {

edition_file_look look_of(const std::string& name, bool there, const brz::fs::FileStat& st) {
  edition_file_look look;
  look.name = name;
  if (!there) return look;
  look.present = true;
  look.device = st.device;
  look.inode = st.inode;
  look.size = st.size;
  look.mtime_ns = st.mtime_ns;
  look.ctime_ns = st.ctime_ns;
  return look;
}

// One check run: the folder and the findings it appends to.
struct check_run {
  std::string folder;
  bool full = false;
  std::vector<edition_finding>* findings = nullptr;
  bool whole = true;
  bool absent = false;  // a file the part needs is not there
  std::vector<edition_file_look>* looks = nullptr;

  // The first look at each entry goes to the looks.
  void looked(edition_file_look look) {
    if (looks == nullptr) return;
    for (const edition_file_look& known : *looks) {
      if (known.name == look.name) return;
    }
    looks->push_back(std::move(look));
  }
  bool note(const std::string& file, const std::string& check, bool held) {
    if (findings != nullptr) findings->push_back({file, check, held});
    if (!held) whole = false;
    return held;
  }
};

// A file of the edition opened for checking: read-only, shared, its length known.
class checked_file {
 public:
  checked_file(check_run* run, const std::string& name) : run_(run), name_(name) {}
  ~checked_file() { FileClose(handle_); }
  checked_file(const checked_file&) = delete;
  checked_file& operator=(const checked_file&) = delete;

  // Whether the file is there at all (a link counts as there). Asked of the file system once.
  bool present() {
    if (!looked_) {
      looked_ = true;
      there_ = brz::fs::LinkStat(brz::fs::JoinPath(run_->folder, name_).c_str(), &stat_);
      run_->looked(look_of(name_, there_, stat_));
    }
    return there_;
  }
  // Opens the file: it must be a plain file, not a link, and open read-only; false with a finding.
  bool open() {
    if (!present()) {
      run_->absent = true;
      return run_->note(name_, "present", false);
    }
    if (!run_->note(name_, "a plain file", !stat_.is_link && !stat_.is_folder)) return false;
    handle_ = FileOpenExisting(brz::fs::JoinPath(run_->folder, name_).c_str(), 1, 1);
    if (!run_->note(name_, "opens", handle_ != kNoFile)) return false;
    // The length the look above found: the file is the one opened, an edition being only read.
    size_ = stat_.size;
    return true;
  }
  // The findings of an opened file go to the run from here on, which is told of the opening.
  void report_to(check_run* run) {
    run_ = run;
    note("a plain file", true);
    note("opens", true);
  }
  int64_t size() const { return size_; }
  const std::string& name() const { return name_; }
  // Reads count bytes at offset (one positioned read); false when they are not all inside the file.
  bool read(int64_t offset, void* out, uint32_t count) {
    if (offset < 0 || offset + count > size_) return false;
    return brz::fs::ReadAt(handle_, out, count, offset) == static_cast<int64_t>(count);
  }
  bool note(const std::string& check, bool held) { return run_->note(name_, check, held); }

 private:
  check_run* run_;
  std::string name_;
  FileHandle handle_ = kNoFile;
  int64_t size_ = 0;
  bool looked_ = false;
  bool there_ = false;
  brz::fs::FileStat stat_;
};

std::string at_text(const char* what, int64_t offset) { return std::string(what) + " at " + std::to_string(offset); }

// A saved block at the offset: the label, page and item sizes, counts, and its pages inside the
// file. item_size -1 takes any item size. The end of the block into *end when given.
bool check_block(checked_file* file, int64_t offset, int32_t item_size, int64_t* end = nullptr) {
  const std::string what = at_text("block header", offset);
  uint8_t h[kExDataBlockHeaderSize];
  if (!file->note(what + ": inside the file", offset >= 0 && file->read(offset, h, sizeof h))) return false;
  if (!file->note(what + ": label", std::memcmp(h, kExDataBlockLabel, sizeof kExDataBlockLabel) == 0)) return false;
  const uint32_t page = DecodeFixed32(h + 32);
  const uint32_t step = DecodeFixed32(h + 36);
  const uint32_t on_page = DecodeFixed32(h + 40);
  const uint32_t max_page = DecodeFixed32(h + 44);
  const uint32_t last_bytes = DecodeFixed32(h + 48);
  const uint32_t last_items = DecodeFixed32(h + 52);
  const bool sizes = page > 0 && page <= kExDataBlockMaxPageSize && step <= page &&
                     on_page == (step > 0 ? page / step : 0) && last_bytes <= page &&
                     (step == 0 ? last_items == 0 : last_items <= on_page && last_bytes == last_items * step);
  if (!file->note(what + ": page and item sizes", sizes)) return false;
  if (item_size >= 0 && !file->note(what + ": item size " + std::to_string(item_size),
                                    step == static_cast<uint32_t>(item_size))) {
    return false;
  }
  const int64_t block_end = offset + kExDataBlockHeaderSize + static_cast<int64_t>(max_page) * page + last_bytes;
  if (!file->note(what + ": pages inside the file", block_end <= file->size())) return false;
  if (end != nullptr) *end = block_end;
  return true;
}

// The i32 position at `at` of a header read into h: a block there.
bool check_block_at(checked_file* file, const uint8_t* h, int32_t at, int32_t item_size) {
  return check_block(file, DecodeInt32(h + at), item_size);
}

// Opens a file and reads its first `size` bytes into h; the length must hold them.
bool open_with_header(checked_file* file, uint8_t* h, uint32_t size) {
  if (!file->open()) return false;
  return file->note("length holds the " + std::to_string(size) + "-byte header",
                    file->size() >= size && file->read(0, h, size));
}

// The indexes of the items a check reads of a set of n: all of them in a full check, else up to
// kQuickSample spread evenly (the first and the last among them).
std::vector<int64_t> sample(int64_t n, bool full) {
  std::vector<int64_t> out;
  if (n <= 0) return out;
  if (full || n <= kQuickSample) {
    for (int64_t i = 0; i < n; ++i) out.push_back(i);
    return out;
  }
  for (int64_t i = 0; i < kQuickSample; ++i) out.push_back(i * (n - 1) / (kQuickSample - 1));
  return out;
}

bool check_description(check_run* run) {
  checked_file file(run, kDatabaseHeaderFileName);
  uint8_t h[kDatabaseHeaderSize];
  if (!open_with_header(&file, h, kDatabaseHeaderSize)) return false;
  if (!file.note("signature and check text", DatabaseInfoIsValid(h))) return false;
  bool whole = true;
  for (int32_t at : {kCapitalTableAt, kTurnoverTableAt}) {
    const int64_t position = DecodeInt32(h + at);
    char label[sizeof kCurrencyTableLabel] = {};
    const bool inside = position > 0 && position + kCurrencyTableSize <= file.size() &&
                        file.read(position, label, sizeof label - 1);
    whole = file.note(at_text("range table", position) + ": inside the file", inside) &&
            file.note(at_text("range table", position) + ": label",
                      std::memcmp(label, kCurrencyTableLabel, sizeof label - 1) == 0) &&
            whole;
  }
  return whole;
}

// Opens the map and gives its number of items, -1 when it is damaged.
int64_t check_map_file(checked_file* file) {
  if (!file->open()) return -1;
  if (!file->note("length a whole number of 32-byte items", file->size() > 0 && file->size() % kMapItemSize == 0)) {
    return -1;
  }
  return file->size() / kMapItemSize;
}

bool check_map(check_run* run) {
  checked_file map(run, "map.bin");
  const int64_t count = check_map_file(&map);
  if (count < 0) return false;
  bool whole = true;
  for (const char* name : {"ord_def.bin", "ord_abc.bin", "ord_geo.bin"}) {
    checked_file order(run, name);
    if (!order.present()) continue;
    if (!order.open()) {
      whole = false;
      continue;
    }
    whole = order.note("one rank per company of the map (" + std::to_string(count) + ")", order.size() == 4 * count) &&
            whole;
  }
  return whole;
}

// A container file with its length and, in a full check, the starts of its trees.
struct container_state {
  std::unique_ptr<checked_file> file;
  bool usable = false;
  std::vector<int64_t> starts;
};

bool is_blank(uint8_t c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }
bool is_tree_open(uint8_t c) { return c == 0x01 || c == '('; }
bool is_tree_close(uint8_t c) { return c == 0x02 || c == ')'; }

// The last byte before `end` that is not blank is the close of a tree.
bool closes_tree_before(checked_file* file, int64_t start, int64_t end) {
  uint8_t tail[16];
  const int64_t from = std::max(start, end - static_cast<int64_t>(sizeof tail));
  if (end <= from || !file->read(from, tail, static_cast<uint32_t>(end - from))) return false;
  for (int64_t i = end - from - 1; i >= 0; --i) {
    if (!is_blank(tail[i])) return is_tree_close(tail[i]);
  }
  return false;
}

bool check_containers(check_run* run) {
  // A damaged map is the map's finding; the containers are checked against a whole one.
  check_run map_run{run->folder, false, nullptr, true, false, run->looks};
  checked_file map(&map_run, "map.bin");
  const int64_t count = check_map_file(&map);
  if (count < 0) return true;
  map.report_to(run);
  std::map<int32_t, container_state> containers;
  bool whole = true;
  int64_t bad_items = 0;
  for (int64_t n : sample(count, run->full)) {
    uint8_t item[kMapItemSize];
    if (!map.read(n * kMapItemSize, item, sizeof item)) return map.note("item " + std::to_string(n) + " read", false);
    const zeq_map_record record = zeq_map_record::decode(item);
    const bool number = record.container >= 0 && record.container < 32;
    container_state* state = nullptr;
    if (number) {
      auto found = containers.find(record.container);
      if (found == containers.end()) {
        container_state made;
        made.file = std::make_unique<checked_file>(run, "cnt[" + std::to_string(record.container) + "].bin");
        made.usable = made.file->open();
        whole = made.usable &&
                made.file->note("ends with the close of a tree",
                                closes_tree_before(made.file.get(), 0, made.file->size())) &&
                whole;
        found = containers.emplace(record.container, std::move(made)).first;
      }
      state = &found->second;
    }
    uint8_t first = 0;
    const bool starts = state != nullptr && state->usable && record.offset >= 0 &&
                        state->file->read(record.offset, &first, 1) && is_tree_open(first);
    if (!starts) {
      // One finding for the first bad item, the number of all of them in the summary below.
      if (bad_items++ == 0) {
        map.note("item " + std::to_string(n) + ": a tree starts at its place (container " +
                     std::to_string(record.container) + ", offset " + std::to_string(record.offset) + ")",
                 false);
      }
      continue;
    }
    if (run->full) state->starts.push_back(record.offset);
  }
  map.note("items checked against the containers: " + std::to_string(bad_items) + " without a tree", bad_items == 0);
  whole = bad_items == 0 && whole;
  // Every tree of a full check ends where the next one starts (the last one at the file's end).
  for (auto& [number, state] : containers) {
    if (!run->full || !state.usable) continue;
    std::sort(state.starts.begin(), state.starts.end());
    state.starts.erase(std::unique(state.starts.begin(), state.starts.end()), state.starts.end());
    int64_t unclosed = 0;
    for (size_t i = 0; i < state.starts.size(); ++i) {
      const int64_t end = i + 1 < state.starts.size() ? state.starts[i + 1] : state.file->size();
      if (!closes_tree_before(state.file.get(), state.starts[i], end)) ++unclosed;
    }
    whole = state.file->note("every company's tree closed: " + std::to_string(unclosed) + " not", unclosed == 0) &&
            whole;
  }
  return whole;
}

bool check_registrator(check_run* run) {
  checked_file file(run, "co_reg.bin");
  if (!file.open()) return false;
  return check_block(&file, 0, 12);
}

// A link table: ln0 a whole number of items, ln1 of IDs, and the sampled ln0 ranges inside ln1.
bool check_link(check_run* run, link_abs* link) {
  if (!link->make_records()) return run->note(link->link_name(), "the table's records", false);
  const int32_t item = link->item_size();
  const int32_t key = link->key_size();
  checked_file ln0(run, std::string(link->link_name()) + ".ln0");
  if (!ln0.open()) return false;
  if (!ln0.note("length a whole number of " + std::to_string(item) + "-byte items",
                item > 0 && ln0.size() % item == 0)) {
    return false;
  }
  if (!link->has_id_list()) return true;
  checked_file ln1(run, std::string(link->link_name()) + ".ln1");
  if (!ln1.open()) return false;
  const int32_t id = link->id_size();
  if (!ln1.note("length a whole number of " + std::to_string(id) + "-byte IDs", id > 0 && ln1.size() % id == 0)) {
    return false;
  }
  const int64_t ids = ln1.size() / id;
  std::vector<uint8_t> bytes(static_cast<size_t>(item));
  int64_t bad = 0;
  for (int64_t n : sample(ln0.size() / item, run->full)) {
    if (!ln0.read(n * item, bytes.data(), static_cast<uint32_t>(item))) return ln0.note("item read", false);
    const int64_t first = DecodeInt64(bytes.data() + key);
    const int64_t last = DecodeInt64(bytes.data() + key + 8);
    if (first < 0 || last >= ids || first > last + 1) ++bad;
  }
  return ln0.note("ranges inside " + ln1.name() + " (" + std::to_string(ids) + " IDs): " + std::to_string(bad) +
                      " outside",
                  bad == 0);
}

bool check_geography(check_run* run) {
  checked_file file(run, kGeoFileName);
  uint8_t h[kGeoHeaderSize];
  if (!open_with_header(&file, h, kGeoHeaderSize)) return false;
  bool whole = check_block_at(&file, h, kGeoItemsAt, kGeoItemSize);
  whole = check_block_at(&file, h, kGeoTreeAt, kGeoItemSize) && whole;
  whole = check_block_at(&file, h, kGeoNamesAt, 0) && whole;
  if (DecodeInt32(h + kGeoNationalIndexAt) > 0) {
    whole = check_block_at(&file, h, kGeoNationalIndexAt, kGeoIndexItemSize) && whole;
    whole = check_block_at(&file, h, kGeoLatinIndexAt, kGeoIndexItemSize) && whole;
  }
  return whole;
}

bool check_themes(check_run* run) {
  checked_file file(run, kThemesFileName);
  if (!file.present()) return true;
  uint8_t h[kThemesHeaderSize];
  if (!open_with_header(&file, h, kThemesHeaderSize)) return false;
  bool whole = check_block_at(&file, h, kThemesItemsOffset, kThemeItemSize);
  whole = check_block_at(&file, h, kThemesTreeOffset, -1) && whole;
  return check_block_at(&file, h, kThemesNamesOffset, 0) && whole;
}

bool check_free_product_names(check_run* run) {
  checked_file file(run, kFreeProductsFileName);
  if (!file.present()) return true;
  uint8_t h[kFreeProductsHeaderSize];
  if (!open_with_header(&file, h, kFreeProductsHeaderSize)) return false;
  const int32_t last = DecodeInt32(h + kFreeProductsLastEntryOffset);
  if (!file.note("index of the last language entry " + std::to_string(last),
                 last >= -1 && last < kFreeProductsMaxEntries)) {
    return false;
  }
  bool whole = true;
  for (int32_t i = 0; i <= last; ++i) {
    const uint8_t* entry = h + kFreeProductsEntriesOffset + i * kFreeProductsEntrySize;
    whole = check_block(&file, DecodeInt32(entry + 1), kFreeProductItemSize) && whole;
    whole = check_block(&file, DecodeInt32(entry + 5), 0) && whole;
  }
  return whole;
}

bool check_maker_classification(check_run* run) {
  checked_file file(run, "dravent.bin");
  if (!file.present()) return true;
  constexpr uint32_t kHeader = 448;
  uint8_t h[kHeader];
  if (!open_with_header(&file, h, kHeader)) return false;
  if (!file.note("index of the last language", DecodeFixed16(h + 160) < 128)) return false;
  bool whole = check_block_at(&file, h, 180, -1);
  whole = check_block_at(&file, h, 184, 12) && whole;
  return check_block_at(&file, h, 188, 0) && whole;
}

// A headerless file of fixed items: its length a whole number of them.
bool check_items_file(check_run* run, const std::string& name, int64_t item, bool optional, int64_t* count = nullptr) {
  checked_file file(run, name);
  if (optional && !file.present()) return true;
  if (!file.open()) return false;
  if (count != nullptr) *count = file.size() / item;
  return file.note("length a whole number of " + std::to_string(item) + "-byte items",
                   file.size() % item == 0);
}

bool check_products(check_run* run) {
  bool whole = check_items_file(run, "integra.bin", 47, false);
  checked_file links(run, "itg0.ln0");
  if (links.present()) {
    itg_LINK table;
    whole = check_link(run, &table) && whole;
  }
  whole = check_themes(run) && whole;
  whole = check_maker_classification(run) && whole;
  return check_free_product_names(run) && whole;
}

// The extended free products of each language there is: the file and its word index.
bool check_free_products(check_run* run) {
  // Which files there are is the folder's: its times move when an entry comes or goes.
  run->looked(look_at_edition_file(run->folder, "."));
  std::vector<brz::fs::FolderEntry> entries;
  if (!brz::fs::ListFolder(run->folder.c_str(), &entries)) return true;
  bool whole = true;
  for (const brz::fs::FolderEntry& entry : entries) {
    const std::string& name = entry.name;
    // fp_ex_<ll>.bin: a two-letter language.
    if (name.size() != 12 || name.compare(0, 6, "fp_ex_") != 0 || name.compare(8, 4, ".bin") != 0) continue;
    checked_file file(run, name);
    constexpr uint32_t kHeader = 297;
    uint8_t h[kHeader];
    if (!open_with_header(&file, h, kHeader)) {
      whole = false;
      continue;
    }
    whole = check_block_at(&file, h, 33, 8) && whole;
    whole = check_block_at(&file, h, 37, 0) && whole;
    const std::string stem = name.substr(0, 8);
    int64_t links = 0;
    whole = check_items_file(run, stem + "_lnk.bin", 8, true, &links) && whole;
    whole = check_items_file(run, stem + "_rlv.bin", 61, true) && whole;
    checked_file index(run, stem + "_idx.bin");
    if (!index.present()) continue;
    if (!index.open() || !index.note("length a whole number of 61-byte items", index.size() % 61 == 0)) {
      whole = false;
      continue;
    }
    int64_t bad = 0;
    for (int64_t n : sample(index.size() / 61, run->full)) {
      uint8_t item[61];
      if (!index.read(n * 61, item, sizeof item)) {
        ++bad;
        continue;
      }
      const int32_t first = DecodeInt32(item + 53);
      const int32_t last = DecodeInt32(item + 57);
      if (first < 0 || last >= links || first > last + 1) ++bad;
    }
    whole = index.note("ranges inside " + stem + "_lnk.bin: " + std::to_string(bad) + " outside", bad == 0) && whole;
  }
  return whole;
}

// Whether the kwd2 table of the folder has long keys (by the description's header; long when it
// cannot be read, as a fresh header of zeros says).
bool folder_kwd2_long_keys(check_run* run) {
  uint8_t h[kKwd2KeyFormOffset + 2] = {};
  run->looked(look_at_edition_file(run->folder, kDatabaseHeaderFileName));
  const FileHandle file = FileOpenExisting(brz::fs::JoinPath(run->folder, kDatabaseHeaderFileName).c_str(), 1, 1);
  if (file != kNoFile) {
    FileRead(file, h, sizeof h);
    FileClose(file);
  }
  return kwd2_long_keys(h);
}

}  // namespace

edition_file_look look_at_edition_file(const std::string& folder, const std::string& name) {
  brz::fs::FileStat st;
  const bool there = brz::fs::LinkStat(brz::fs::JoinPath(folder, name).c_str(), &st);
  return look_of(name, there, st);
}

const char* edition_part_name(edition_part part) {
  static const char* const kNames[kEditionPartCount] = {"description", "map",  "containers", "registrator",
                                                        "mlink",       "kwd1", "kwd2",       "rlv",
                                                        "geography",   "products", "free products"};
  const int32_t n = static_cast<int32_t>(part);
  return n >= 0 && n < kEditionPartCount ? kNames[n] : "";
}

bool edition_part_is_core(edition_part part) {
  return part == edition_part::kDescription || part == edition_part::kMap || part == edition_part::kContainers;
}

const BuiltInText& edition_damage_text(edition_part part) {
  static const BuiltInText kTexts[kEditionPartCount] = {
      {"db_dmg_desc", "Описание базы данных \"%s\" повреждено: база данных не открыта"},
      {"db_dmg_map", "Список компаний базы данных \"%s\" поврежден: база данных не открыта"},
      {"db_dmg_cnt", "Записи компаний базы данных \"%s\" повреждены: база данных не открыта"},
      {"db_dmg_crg", "Таблица перерегистрации базы данных \"%s\" повреждена: ссылки на прежние номера "
                     "компаний не действуют"},
      {"db_dmg_mlink", "Таблица связей базы данных \"%s\" повреждена: поиск по рубрикам и справочникам недоступен"},
      {"db_dmg_kwd", "Словарный индекс базы данных \"%s\" поврежден: поиск недоступен"},
      {"db_dmg_kwd", "Словарный индекс базы данных \"%s\" поврежден: поиск недоступен"},
      {"db_dmg_rlv", "Индекс релевантности базы данных \"%s\" поврежден: поиск по товарам и услугам недоступен"},
      {"db_dmg_geo", "Географический справочник базы данных \"%s\" поврежден: справочник и адреса недоступны"},
      {"db_dmg_prod", "Классификатор продукции базы данных \"%s\" поврежден: справочник продукции недоступен"},
      {"db_dmg_frpr", "Список свободных продуктов базы данных \"%s\" поврежден: поиск продуктов анкеты недоступен"},
  };
  const int32_t n = static_cast<int32_t>(part);
  return kTexts[n >= 0 && n < kEditionPartCount ? n : 0];
}

bool check_edition_part(const char* folder, edition_part part, bool full, std::vector<edition_finding>* findings,
                        bool* absent, std::vector<edition_file_look>* looks) {
  check_run run{folder != nullptr ? folder : "", full, findings, true, false, looks};
  switch (part) {
    case edition_part::kDescription:
      check_description(&run);
      break;
    case edition_part::kMap:
      check_map(&run);
      break;
    case edition_part::kContainers:
      check_containers(&run);
      break;
    case edition_part::kRegistrator:
      check_registrator(&run);
      break;
    case edition_part::kMainLink: {
      zeq_main_link link;
      check_link(&run, &link);
      break;
    }
    case edition_part::kKwd1Link: {
      zeq_kwd1_link link(0);
      check_link(&run, &link);
      break;
    }
    case edition_part::kKwd2Link: {
      zeq_kwd2_link link(0, folder_kwd2_long_keys(&run));
      check_link(&run, &link);
      break;
    }
    case edition_part::kRlvLink: {
      zeq_rlv_link link(0);
      check_link(&run, &link);
      break;
    }
    case edition_part::kGeography:
      check_geography(&run);
      break;
    case edition_part::kProducts:
      check_products(&run);
      break;
    case edition_part::kFreeProducts:
      check_free_products(&run);
      break;
  }
  if (absent != nullptr) *absent = run.absent;
  return run.whole;
}

bool check_edition(const char* folder, std::vector<edition_finding>* findings) {
  bool whole = true;
  for (int32_t n = 0; n < kEditionPartCount; ++n) {
    whole = check_edition_part(folder, static_cast<edition_part>(n), true, findings) && whole;
  }
  return whole;
}
