// Paid entries: kinds, the tables of "pe_2006.bin", the climbing searches, the visibility rule,
// the rotation and the file writer.
#include "model/paid_entries.h"

#include <cstdio>
#include <cstring>

#include "engine/editions.h"
#include "engine/shared_routines.h"
#include "model/brz_guide_abs.h"
#include "model/source_labels.h"
#include "model/zeq_company.h"
#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/ex_db_set.h"
#include "text/log_file.h"

namespace {

// Byte offsets within a record of kPeEntrySize bytes, shared by decode and encode. The kind is
// also read directly at its offset by the searches, so these must change together with the file
// format.
constexpr int kPeCodeAt = 0;
constexpr int kPeNumberAt = 16;
constexpr int kPeKindAt = 20;
constexpr int kPePictureAt = 92;
constexpr int kPeLinkAt = 268;
constexpr int kPeValue1At = 352;
constexpr int kPeValue2At = 356;
// A guide whose parents form a ring would climb for ever; no real geography is this deep.
constexpr int32_t kMaxClimbs = 64;

// Compares instead of subtracting, since a difference such as INT32_MIN - 1 would overflow.
int Order(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Copies a NUL-padded field of `size` bytes into out (size + 1 bytes), always terminated.
void ReadText(char* out, const uint8_t* field, size_t size) {
  const size_t n = strnlen(reinterpret_cast<const char*>(field), size);
  std::memcpy(out, field, n);
  out[n] = '\0';
}

// Writes a text into a zeroed field of `size` bytes, cut to size - 1 characters.
void WriteText(uint8_t* field, const char* text, size_t size) {
  std::memset(field, 0, size);
  std::memcpy(field, text, strnlen(text, size - 1));
}

}  // namespace

// --- Kinds ---

const char* all_pe_types::type_name(int32_t kind) {
  static const char* const kNames[kPeKindCount] = {
      "Lineage", "Banner",  "Logo",   "BusinessCard", "Trademark",  "keywords", "Direct Address",
      "Link",    "Product Link", "Catalogue", "HTML", "TextInc", "SponsorInc", "AddInfo", "First"};
  return kind >= 0 && kind < kPeKindCount ? kNames[kind] : nullptr;
}

// --- Records ---

void pe_entry::decode(const void* bytes) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  ReadText(code, p + kPeCodeAt, kPeCodeSize);
  number = DecodeInt32(p + kPeNumberAt);
  kind = DecodeInt16(p + kPeKindAt);
  ReadText(picture, p + kPePictureAt, kPePictureSize);
  // A picture name running past 268 leaves no room for a link: those bytes are the name's.
  constexpr size_t kPictureBeforeLink = kPeLinkAt - kPePictureAt;
  // The gap is 268 - 92 = 176 bytes. A name of up to 175 characters has its NUL inside it and a
  // link may follow; from 176 on, the link is left empty.
  if (strnlen(reinterpret_cast<const char*>(p + kPePictureAt), kPictureBeforeLink) < kPictureBeforeLink) {
    ReadText(link, p + kPeLinkAt, kPeLinkSize);
  } else {
    link[0] = '\0';
  }
  value1 = DecodeInt32(p + kPeValue1At);
  value2 = DecodeInt32(p + kPeValue2At);
}

void pe_entry::encode(void* bytes) const {
  uint8_t* p = static_cast<uint8_t*>(bytes);
  // Clearing the whole record first makes the bytes that have no field here, such as 22 to 91,
  // come out as 0.
  std::memset(p, 0, kPeEntrySize);
  WriteText(p + kPeCodeAt, code, kPeCodeSize);
  EncodeInt32(p + kPeNumberAt, number);
  EncodeInt16(p + kPeKindAt, kind);
  WriteText(p + kPePictureAt, picture, kPePictureSize);
  if (link[0] != '\0') {
    // Ends the picture name at byte 267, so that decode finds a NUL before the link. With a link
    // present, a picture name of 200 characters is thus cut to 175.
    p[kPeLinkAt - 1] = 0;
    WriteText(p + kPeLinkAt, link, kPeLinkSize);
  }
  EncodeInt32(p + kPeValue1At, value1);
  EncodeInt32(p + kPeValue2At, value2);
}

// --- Tables ---

int32_t brz9_pe_ExDataBlock::parent_region(int32_t item) {
  // -1 stands for "no region above": it is the answer without a guide, for -1 itself and where the
  // guide knows no parent. The climb in next_entry searches -1 as its last level.
  brz_guide_abs* guide = context_ != nullptr ? context_->pe_geography() : nullptr;
  int32_t parent = -1;
  if (guide == nullptr || item == -1 || !guide->parent(&parent, item)) return -1;
  return parent;
}

// Entries have no order of their own: links refer to them by index, so their position in the table
// is their identity.
int brz9_pe_desk::compare_items(const void*, const void*, int32_t) { return 0; }

// Orders by key and then by entry number, so links that share a key stand together in a fixed
// order. compare_key must agree with the first part of this order, or equal_range would miss
// links.
int peLink_abs::compare_items(const void* record, const void* other, int32_t) {
  pe_link a;
  pe_link b;
  decode_link(record, &a);
  decode_link(other, &b);
  const int c = compare_keys(a, b);
  return c != 0 ? c : Order(a.entry, b.entry);
}

// Leaves the entry number out, so that one key matches its whole run of links.
int peLink_abs::compare_key(const void* record, const void* key, int32_t) {
  pe_link a;
  pe_link b;
  decode_link(record, &a);
  decode_link(key, &b);
  return compare_keys(a, b);
}

// Finds the run of links for the key's own region and lets next_entry hand out the first one. If
// that region has none, the climb to the parents starts within this same call.
bool peLink_abs::first_entry(peLink_cursor* cursor, const pe_link& key, brz9_pe_desk* entries,
                             int32_t* entry, const uint8_t** description) {
  cursor->key = key;
  cursor->index = -1;
  cursor->last = -1;
  cursor->climbs = 0;
  cursor->active = true;
  // One buffer serves the different link layouts: the company form writes 28 bytes, the page form
  // 24.
  uint8_t bytes[kPeCompanyLinkSize];
  encode_link(key, bytes);
  if (equal_range(bytes, &cursor->first_found, &cursor->last, 0)) cursor->index = cursor->first_found;
  return next_entry(cursor, entries, entry, description);
}

// Hands out the rest of the current run, then repeats the search one region higher. With links at
// region 7 and at its parent 3, those of 7 come first, then those of 3, and last those stored
// under -1. The climb changes cursor->key.geo, so the cursor no longer holds the region asked for.
bool peLink_abs::next_entry(peLink_cursor* cursor, brz9_pe_desk* entries, int32_t* entry,
                            const uint8_t** description) {
  *entry = -1;
  if (description != nullptr) *description = nullptr;
  while (cursor->active) {
    if (cursor->index >= 0 && cursor->index <= cursor->last) {
      pe_link link;
      // The index moves on before the record is tested, so an unreadable record is passed over
      // instead of being asked for again.
      const void* record = item(cursor->index++);
      if (record == nullptr) continue;
      decode_link(record, &link);
      *entry = link.entry;
      // The description is null when no entry table is given or the entry cannot be had. The
      // link's entry number is still returned, so callers test the description before reading its
      // kind.
      if (description != nullptr) {
        *description = static_cast<const uint8_t*>(entries != nullptr ? entries->item(link.entry)
                                                                      : nullptr);
      }
      return true;
    }
    // -1 has been searched by the time this is reached, so nothing is left above it. The count
    // bounds the climb if the parents form a ring.
    if (cursor->key.geo == -1 || ++cursor->climbs > kMaxClimbs) break;
    const int32_t parent = parent_region(cursor->key.geo);
    // A region that is its own parent would repeat the same search and give the same links again.
    if (parent == cursor->key.geo) break;
    cursor->key.geo = parent;
    // Without this, a failed search at the new level could go on with indices of the old run.
    cursor->index = -1;
    uint8_t bytes[kPeCompanyLinkSize];
    encode_link(cursor->key, bytes);
    if (equal_range(bytes, &cursor->first_found, &cursor->last, 0)) cursor->index = cursor->first_found;
  }
  cursor->active = false;
  return false;
}

// Company link: region at 0, name at 4, id at 20, entry at 24. decode_link must mirror it.
void peLink_Cmp::encode_link(const pe_link& link, uint8_t* out) {
  EncodeInt32(out, link.geo);
  WriteText(out + 4, link.name, kPeCodeSize);
  EncodeInt32(out + 20, link.id);
  EncodeInt32(out + 24, link.entry);
}

void peLink_Cmp::decode_link(const void* bytes, pe_link* out) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  out->geo = DecodeInt32(p);
  ReadText(out->name, p + 4, kPeCodeSize);
  out->id = DecodeInt32(p + 20);
  out->entry = DecodeInt32(p + 24);
}

// The id is compared before the name, although the name comes first in the record. Names match by
// source_label_compare, not byte by byte, so the sorting and the search must both go through here.
int peLink_Cmp::compare_keys(const pe_link& a, const pe_link& b) {
  int c = Order(a.geo, b.geo);
  if (c == 0) c = Order(a.id, b.id);
  if (c == 0) c = source_label_compare(a.name, b.name);
  return c;
}

// The page form has no id, so the entry number stands at 20, where the company form keeps the id.
void peLink_Pg::encode_link(const pe_link& link, uint8_t* out) {
  EncodeInt32(out, link.geo);
  WriteText(out + 4, link.name, kPeCodeSize);
  EncodeInt32(out + 20, link.entry);
}

void peLink_Pg::decode_link(const void* bytes, pe_link* out) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  out->geo = DecodeInt32(p);
  ReadText(out->name, p + 4, kPeCodeSize);
  // Set because the layout carries no id; the comparison for this table ignores it too.
  out->id = 0;
  out->entry = DecodeInt32(p + 20);
}

int peLink_Pg::compare_keys(const pe_link& a, const pe_link& b) {
  const int c = Order(a.geo, b.geo);
  return c != 0 ? c : source_label_compare(a.name, b.name);
}

// Orders by value, then language, then keyword. The keyword field is compared at full length; as
// encode pads it with zeros, "bank" sorts before "banker".
int peLink_Kwd::compare_items(const void* record, const void* other, int32_t) {
  const uint8_t* a = static_cast<const uint8_t*>(record);
  const uint8_t* b = static_cast<const uint8_t*>(other);
  int c = Order(DecodeInt32(a), DecodeInt32(b));
  if (c == 0) c = Order(a[4], b[4]);
  if (c == 0) {
    const int m = std::memcmp(a + 5, b + 5, kPeKeywordSize);
    c = m < 0 ? -1 : (m > 0 ? 1 : 0);
  }
  return c;
}

void peLink_Kwd::encode(const pe_keyword_link& link, uint8_t* out) {
  EncodeInt32(out, link.value);
  out[4] = link.language;
  WriteText(out + 5, link.keyword, kPeKeywordSize);
}

// --- Rotation ---

pe_rotation::pe_rotation() {
  std::memset(banners_, 0, sizeof banners_);
  std::memset(banners_shown_, 0, sizeof banners_shown_);
  std::memset(cards_, 0, sizeof cards_);
  std::memset(cards_shown_, 0, sizeof cards_shown_);
  std::memset(chosen_, 0, sizeof chosen_);
}

// The old list is dropped at the first add after restart_lists, not at the restart itself. A page
// that adds nothing therefore keeps the former list.
void pe_rotation::add(int32_t* list, int32_t* last, bool* restart, int32_t entry) {
  if (*restart) {
    *last = -1;
    *restart = false;
  }
  IntArrayAddUnique(list, last, entry);
}

void pe_rotation::add_banner(int32_t entry) { add(banners_, &banner_last_, &banner_restart_, entry); }
void pe_rotation::add_card(int32_t entry) { add(cards_, &card_last_, &card_restart_, entry); }

// Call before collecting the entries of a new page. It just marks the lists; until an add follows,
// next_banner and next_card still draw from the old ones.
void pe_rotation::restart_lists() {
  banner_restart_ = true;
  card_restart_ = true;
}

// Moves the first entry to the end: {5, 8, 9} with last 2 becomes {8, 9, 5}. A list awaiting its
// restart is left alone, as is one with fewer than two entries.
void pe_rotation::rotate(int32_t* list, int32_t last, bool restart) {
  if (restart || last < 1) return;
  const int32_t first = list[0];
  std::memmove(list, list + 1, static_cast<size_t>(last) * sizeof(int32_t));
  list[last] = first;
}

void pe_rotation::rotate_lists() {
  rotate(banners_, banner_last_, banner_restart_);
  rotate(cards_, card_last_, card_restart_);
}

// Gives the first entry in list order that has not been shown yet and records it. For {5, 8} with
// 5 shown it gives 8; the next call finds both shown, clears the record and gives 5 again. -1 for
// an empty list.
int32_t pe_rotation::next(const int32_t* list, int32_t last, int32_t* shown, int32_t* shown_last) {
  if (last < 0) return -1;
  // Two passes are enough: the second starts with an empty shown list, so the first entry is free.
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t i = 0; i <= last; ++i) {
      bool seen = false;
      for (int32_t j = 0; j <= *shown_last && !seen; ++j) seen = shown[j] == list[i];
      if (seen) continue;
      // A shown list filled by earlier pages starts again, so that the choice is recorded.
      if (*shown_last >= kListSize - 1) *shown_last = -1;
      IntArrayAddUnique(shown, shown_last, list[i]);
      return list[i];
    }
    *shown_last = -1;
  }
  return -1;
}

int32_t pe_rotation::next_banner() {
  // last is an index, so 0 means a single banner: it is given directly, without touching the shown
  // list.
  if (banner_last_ == 0) return banners_[0];
  return next(banners_, banner_last_, banners_shown_, &banner_shown_last_);
}

int32_t pe_rotation::next_card() { return next(cards_, card_last_, cards_shown_, &card_shown_last_); }

// Returns the last index chosen, -1 without cards; card_at then reads the choice. With more than
// kCardsOnPage cards they are drawn through next_card, so following pages go on to others.
int32_t pe_rotation::choose_cards() {
  chosen_last_ = -1;
  if (card_last_ >= kCardsOnPage) {
    for (int32_t i = 0; i < kCardsOnPage; ++i) chosen_[++chosen_last_] = next_card();
  } else {
    // Reached with kCardsOnPage cards or fewer: the whole list fits, goes out in its own order and
    // leaves the shown list unchanged.
    for (int32_t i = 0; i <= card_last_; ++i) chosen_[++chosen_last_] = cards_[i];
  }
  return chosen_last_;
}

int32_t pe_rotation::card_at(int32_t n) const {
  return n >= 0 && n <= chosen_last_ ? chosen_[n] : -1;
}

// --- Visibility ---

bool pe_details_policy(int32_t user_level, bool supervisor, bool loaded_from_file, bool file_open) {
  return user_level == brz9_PE_db::kAdministratorLevel || supervisor || loaded_from_file ||
         file_open;
}

// --- The paid-entry database ---

brz9_PE_db::brz9_PE_db(pe_database_context* database, brz_editions_mgr* editions)
    : database_(database),
      editions_(editions),
      entries_(database),
      companies_(database),
      pages_(database),
      codes_(database),
      keywords_(database) {}

brz9_PE_db::~brz9_PE_db() { close(); }

// Joins the five tables at the offsets stored in the header. The order of the array must match
// kPeTableOffsets and the order used in write_pe_file. If one table cannot be joined, the file
// counts as not opened.
bool brz9_PE_db::open_path(const std::string& path) {
  file_ = FileOpenExisting(path.c_str(), 1, 1);
  if (file_ == kNoFile) return false;
  const uint32_t size = FileGetSize(file_);
  uint8_t header[kPeHeaderSize];
  bool ok = size >= static_cast<uint32_t>(kPeHeaderSize) && FileSeek(file_, 0) == 0 &&
            FileRead(file_, header, kPeHeaderSize) == kPeHeaderSize;
  ExDataBlock_array_div2* tables[5] = {&entries_, &companies_, &pages_, &codes_, &keywords_};
  for (int t = 0; t < 5 && ok; ++t) {
    const int32_t offset = DecodeInt32(header + kPeTableOffsets[t]);
    // The signed test comes first: an offset of -1 is refused there, before the cast would turn it
    // into 4294967295.
    ok = offset >= kPeHeaderSize && static_cast<uint32_t>(offset) < size &&
         tables[t]->join_in_file(file_, offset);
  }
  if (ok) return true;
  char line[300];
  std::snprintf(line, sizeof line, "%s - a table cannot be joined", kPeFileName);
  Brz_WriteToLogFile(line);
  close();
  return false;
}

// Called on demand by the lookups and cheap once open. The edition's folder is read just when the
// file is opened, so a change of edition takes effect after close().
bool brz9_PE_db::open() {
  if (file_ != kNoFile) return true;
  if (editions_ == nullptr) return false;
  folder_ = editions_->cur_edition_folder();
  if (folder_.empty()) return false;
  const std::string in_pe = brz::fs::JoinPath(brz::fs::JoinPath(folder_, kPeFolderName), kPeFileName);
  const std::string beside = brz::fs::JoinPath(folder_, kPeFileName);
  // The file in the kPeFolderName folder wins by being there: if it cannot be joined, the one
  // beside is not tried.
  if (FileExists(in_pe.c_str())) return open_path(in_pe);
  if (FileExists(beside.c_str())) return open_path(beside);
  return false;
}

// The tables are joined to the file, so they are released before it is closed. The member's
// trademark walk ends here, since its indices belong to the tables just released.
void brz9_PE_db::close() {
  entries_.release();
  companies_.release();
  pages_.release();
  codes_.release();
  keywords_.release();
  FileClose(file_);
  file_ = kNoFile;
  trademarks_.active = false;
}

// The result points to the member entry_, which the next call overwrites, also one made through
// picture_path. Copy it to keep it. Null if the file cannot be opened or there is no such entry.
const pe_entry* brz9_PE_db::entry_at(int32_t n) {
  if (!open()) return nullptr;
  const void* bytes = entries_.item(n);
  if (bytes == nullptr) return nullptr;
  entry_.decode(bytes);
  return &entry_;
}

// The name comes from the file, so it is resolved within the picture folder and a refused one is
// logged. out stays empty when the entry or its picture name is missing.
bool brz9_PE_db::picture_path(int32_t n, std::string* out) {
  out->clear();
  const pe_entry* entry = entry_at(n);
  if (entry == nullptr || entry->picture[0] == '\0') return false;
  if (brz::fs::ResolveInFolder(brz::fs::JoinPath(folder_, kPeFolderName), entry->picture, out)) {
    return true;
  }
  char line[320];
  std::snprintf(line, sizeof line, "%s - entry %ld: the picture name is not a plain name",
                kPeFileName, static_cast<long>(n));
  Brz_WriteToLogFile(line);
  return false;
}

// Keeps the pointer without owning it; the company must live as long as lookups without a sign are
// made. has_entry_ returns to -1, "not yet known", and a trademark walk of the former company
// ends.
bool brz9_PE_db::attach_company(zeq_company* company, int32_t /*map_index*/) {
  company_ = company;
  has_entry_ = -1;
  trademarks_.active = false;
  return open();
}

// A null sign means the attached company's own. Without either there is no key and the lookup
// fails. The entry number is set to 0, as compare_key does not look at it.
bool brz9_PE_db::company_key(int32_t geo, const _cmp_FullSign_stru* sign, pe_link* key) const {
  if (sign == nullptr) sign = company_ != nullptr ? company_->Sign : nullptr;
  if (sign == nullptr) return false;
  key->geo = geo;
  ReadText(key->name, reinterpret_cast<const uint8_t*>(sign->SrcBase), sizeof sign->SrcBase);
  key->id = sign->ID;
  key->entry = 0;
  return true;
}

bool brz9_PE_db::company_has_entry(int32_t geo) {
  // The answer is kept until the next attach_company, and later calls return it without looking at
  // geo. A failed open leaves it unknown, so the next call tries again.
  if (has_entry_ >= 0) return has_entry_ == 1;
  pe_link key;
  if (!open() || !company_key(geo, nullptr, &key)) return false;
  peLink_cursor cursor;
  int32_t entry = -1;
  has_entry_ = companies_.first_entry(&cursor, key, &entries_, &entry, nullptr) ? 1 : 0;
  return has_entry_ == 1;
}

// Walks the company's links from the given region upwards and stops at the first of the wanted
// kind, so a nearer region takes precedence. The kind is read straight from the record, without
// decoding the whole entry.
bool brz9_PE_db::find_kind(int32_t geo, const _cmp_FullSign_stru* sign, int16_t kind,
                           int32_t* entry) {
  *entry = -1;
  pe_link key;
  if (!open() || !company_key(geo, sign, &key)) return false;
  peLink_cursor cursor;
  const uint8_t* description = nullptr;
  int32_t found = -1;
  for (bool more = companies_.first_entry(&cursor, key, &entries_, &found, &description); more;
       more = companies_.next_entry(&cursor, &entries_, &found, &description)) {
    if (description != nullptr && DecodeInt16(description + kPeKindAt) == kind) {
      *entry = found;
      return true;
    }
  }
  return false;
}

bool brz9_PE_db::find_logo(int32_t geo, const _cmp_FullSign_stru* sign, int32_t* entry) {
  return find_kind(geo, sign, kPeLogo, entry);
}

bool brz9_PE_db::find_banner(int32_t geo, const _cmp_FullSign_stru* sign, int32_t* entry) {
  return find_kind(geo, sign, kPeBanner, entry);
}

// Uses the member walk, so a second first_trademark call restarts it. A caller that needs two
// walks at once passes its own cursor to the other form.
bool brz9_PE_db::first_trademark(int32_t geo, const _cmp_FullSign_stru* sign, int32_t* entry) {
  return first_trademark(geo, sign, entry, &trademarks_);
}

bool brz9_PE_db::next_trademark(int32_t* entry) { return next_trademark(entry, &trademarks_); }

bool brz9_PE_db::first_trademark(int32_t geo, const _cmp_FullSign_stru* sign, int32_t* entry,
                                 peLink_cursor* walk) {
  *entry = -1;
  // Ended at the outset, so that after a failed start next_trademark gives nothing instead of
  // continuing an earlier walk.
  walk->active = false;
  pe_link key;
  if (!open() || !company_key(geo, sign, &key)) return false;
  const uint8_t* description = nullptr;
  int32_t found = -1;
  // first_entry already takes one link, which must be tested here; next_trademark then goes on
  // with the second.
  if (!companies_.first_entry(walk, key, &entries_, &found, &description)) return false;
  if (description != nullptr && DecodeInt16(description + kPeKindAt) == kPeTrademark) {
    *entry = found;
    return true;
  }
  return next_trademark(entry, walk);
}

bool brz9_PE_db::next_trademark(int32_t* entry, peLink_cursor* walk) {
  *entry = -1;
  // Asks whether the file is open but does not open it: the walk's indices belong to the tables it
  // was started on.
  if (!is_open()) return false;
  const uint8_t* description = nullptr;
  int32_t found = -1;
  while (companies_.next_entry(walk, &entries_, &found, &description)) {
    if (description != nullptr && DecodeInt16(description + kPeKindAt) == kPeTrademark) {
      *entry = found;
      return true;
    }
  }
  return false;
}

// Adds the banners and business cards linked to a page name or a code, those of the nearest region
// first; other kinds are passed over. The lists are not restarted here, so several calls can add
// to one page.
void brz9_PE_db::collect_page_entries(int32_t geo, pe_rotation* rotation, const char* name,
                                      bool by_code) {
  if (rotation == nullptr || name == nullptr || !open()) return;
  peLink_abs* table = by_code ? static_cast<peLink_abs*>(&codes_) : &pages_;
  pe_link key;
  key.geo = geo;
  // A longer name is cut here and to kPeCodeSize - 1 characters in encode_link, the same cut a
  // stored name gets, so it can still match.
  ReadText(key.name, reinterpret_cast<const uint8_t*>(name), kPeCodeSize);
  peLink_cursor cursor;
  const uint8_t* description = nullptr;
  int32_t found = -1;
  for (bool more = table->first_entry(&cursor, key, &entries_, &found, &description); more;
       more = table->next_entry(&cursor, &entries_, &found, &description)) {
    if (description == nullptr) continue;
    const int16_t kind = DecodeInt16(description + kPeKindAt);
    if (kind == kPeBanner) rotation->add_banner(found);
    if (kind == kPeBusinessCard) rotation->add_card(found);
  }
}

void brz9_PE_db::set_user_rights(int32_t level, bool supervisor) {
  user_level_ = level;
  supervisor_ = supervisor;
}

bool brz9_PE_db::details_allowed(int32_t /*geo*/) {
  // Asked first as if the file were closed, so that it is opened only when neither the user's
  // rights nor from_file_ already decide.
  if (pe_details_policy(user_level_, supervisor_, from_file_, false)) return true;
  return pe_details_policy(user_level_, supervisor_, from_file_, open());
}

// Unlike details_allowed, a company loaded from a file is refused here. Otherwise the attached
// company needs an entry of kind kPeLink in the region or above it.
bool brz9_PE_db::link_allowed(int32_t geo) {
  if (from_file_) return false;
  int32_t entry = -1;
  return find_kind(geo, nullptr, kPeLink, &entry);
}

// --- Writer ---

namespace {

// Builds one table in borrowed storage, then saves it at the file's current position and reports
// where it starts. A negative offset from save means failure.
bool SaveTable(ExDataBlock_array_div2* table, ExDBSet* pool, FileHandle file,
               const std::vector<std::vector<uint8_t>>& records, int32_t* offset) {
  if (!table->attach_temp(pool)) return false;
  for (const auto& r : records) {
    if (table->append(r.data()) < 0) {
      table->release();
      return false;
    }
  }
  *offset = table->save(file);
  return *offset >= 0;
}

}  // namespace

// Writes a temporary file beside the target and renames it at the end, so a failure on the way
// leaves a file already at path as it was.
bool write_pe_file(const char* path, const pe_file_contents& contents, ExDBSet* pool) {
  if (path == nullptr || pool == nullptr) return false;
  const std::string temp = brz::fs::TempNameBeside(path);
  FileHandle file = FileCreate(temp.c_str());
  if (file == kNoFile) return false;
  uint8_t header[kPeHeaderSize] = {};
  // Reserves the header's place with zeros: the offsets are known only after the tables are saved,
  // and the real header is written over it at the end.
  bool ok = FileWrite(file, header, kPeHeaderSize) == kPeHeaderSize;

  // The tables get no context, as saving needs no geography: parents are looked up during
  // searches.
  brz9_pe_desk entries(nullptr);
  peLink_Cmp companies(nullptr);
  peLink_Pg pages(nullptr);
  peLink_Cd codes(nullptr);
  peLink_Kwd keywords(nullptr);
  std::vector<std::vector<uint8_t>> records[5];
  for (const pe_entry& e : contents.entries) {
    records[0].emplace_back(kPeEntrySize);
    e.encode(records[0].back().data());
  }
  peLink_abs* link_tables[3] = {&companies, &pages, &codes};
  const std::vector<pe_link>* links[3] = {&contents.companies, &contents.pages, &contents.codes};
  for (int t = 0; t < 3; ++t) {
    for (const pe_link& l : *links[t]) {
      // records[0] holds the entries, so link table t goes to index t + 1, in step with the tables
      // array below.
      records[t + 1].emplace_back(link_tables[t]->item_size());
      link_tables[t]->encode_link(l, records[t + 1].back().data());
    }
  }
  for (const pe_keyword_link& k : contents.keywords) {
    records[4].emplace_back(kPeKeywordLinkSize);
    peLink_Kwd::encode(k, records[4].back().data());
  }
  ExDataBlock_array_div2* tables[5] = {&entries, &companies, &pages, &codes, &keywords};
  for (int t = 0; t < 5 && ok; ++t) {
    int32_t offset = -1;
    // Going to the end first places each table behind the one before, whatever position the last
    // save left.
    ok = FileSeekEnd(file) >= 0 && SaveTable(tables[t], pool, file, records[t], &offset);
    if (ok) EncodeInt32(header + kPeTableOffsets[t], offset);
  }
  ok = ok && FileSeek(file, 0) == 0 && FileWrite(file, header, kPeHeaderSize) == kPeHeaderSize;
  // Closed before the rename or delete, since an open file may refuse either.
  FileClose(file);
  if (ok && brz::fs::Rename(temp.c_str(), path)) return true;
  // Reached after a failed write as well as a failed rename, so no temporary file is left behind
  // on purpose.
  FileDelete(temp.c_str());
  return false;
}
