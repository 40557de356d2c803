// Reading the monthly conditions file and its five indexes.
#include "users/lg2_conds.h"

#include <cstdio>
#include <cstring>

#include "storage/coding.h"
#include "users/lg2_day_file.h"
#include "users/lg2_index.h"
#include "users/lg2_stat.h"
#include "users/user_services.h"

namespace {

// Opens one month's conditions file and answers lookups by condition, company, user and usage
// through its sorted indexes. The compare functions define the order that the searches rely on, so
// they must match the order in the file. A lookup encodes a key laid out like the index's record
// and searches for it. The company, user and condition-user lookups keep the range they find in
// members, from which the matching "_at" method reads; the lookup therefore has to come first, and
// a new one replaces the range.
int Order(int32_t a, int32_t b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

// Stored texts compared as unsigned bytes up to the first NUL or the end of the field.
int TextOrder(const char* a, const char* b, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    // Plain char may be signed, which would put bytes from 0x80 up before the ASCII letters and
    // break the order the search expects.
    const int x = static_cast<unsigned char>(a[i]);
    const int y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
    // Both bytes are zero here, so whatever follows the NUL in either field does not count.
    if (x == 0) break;
  }
  return 0;
}

const char* Bytes(const void* record) {
  return static_cast<const char*>(record);
}

}  // namespace

int Cond_save_index::compare_items(const void* record, const void* other, int32_t) {
  // Only the id takes part, so a key with zeros for language and text position still finds its
  // record.
  return Order(DecodeInt32(record), DecodeInt32(other));
}

void Cond_save_index::to_text(const void* record, char* buffer, size_t size) {
  std::snprintf(buffer, size, "%.8ld] @%ld", static_cast<long>(DecodeInt32(record)),
                static_cast<long>(DecodeInt32(Bytes(record) + 5)));
}

int Cmp_Cond_index::compare_items(const void* record, const void* other, int32_t extra) {
  // The number at offset 16 is compared before the sign at offset 0, so the order of the keys
  // differs from the order of the fields.
  int order = Order(DecodeInt32(Bytes(record) + 16), DecodeInt32(Bytes(other) + 16));
  if (order == 0) order = TextOrder(Bytes(record), Bytes(other), kCondsSignSize);
  // With the leading key, all records of one company compare equal and a range search returns them
  // together; otherwise the condition id separates them.
  if (order == 0 && extra != kCondsLeadingKey) {
    order = Order(DecodeInt32(Bytes(record) + 20), DecodeInt32(Bytes(other) + 20));
  }
  return order;
}

void Cmp_Cond_index::to_text(const void* record, char* buffer, size_t size) {
  char sign[kCondsSignSize];
  lg2_copy_stored_text(sign, Bytes(record), sizeof sign);
  std::snprintf(buffer, size, "%.8ld::%s -> %.8ld",
                static_cast<long>(DecodeInt32(Bytes(record) + 16)), sign,
                static_cast<long>(DecodeInt32(Bytes(record) + 20)));
}

int Cond_User_index::compare_items(const void* record, const void* other, int32_t extra) {
  int order = Order(DecodeInt32(record), DecodeInt32(other));
  if (order == 0 && extra != kCondsLeadingKey) {
    order = TextOrder(Bytes(record) + 4, Bytes(other) + 4, kCondsUserSize);
  }
  return order;
}

void Cond_User_index::to_text(const void* record, char* buffer, size_t size) {
  char user[kCondsUserSize];
  lg2_copy_stored_text(user, Bytes(record) + 4, sizeof user);
  std::snprintf(buffer, size, "%.8ld -> %s", static_cast<long>(DecodeInt32(record)), user);
}

int User_Cond_index::compare_items(const void* record, const void* other, int32_t extra) {
  int order = TextOrder(Bytes(record), Bytes(other), kCondsUserSize);
  if (order == 0 && extra != kCondsLeadingKey) {
    order = Order(DecodeInt32(Bytes(record) + 32), DecodeInt32(Bytes(other) + 32));
  }
  return order;
}

void User_Cond_index::to_text(const void* record, char* buffer, size_t size) {
  char user[kCondsUserSize];
  lg2_copy_stored_text(user, Bytes(record), sizeof user);
  std::snprintf(buffer, size, " %s -> %.8ld", user,
                static_cast<long>(DecodeInt32(Bytes(record) + 32)));
}

int Cond_usage_index::compare_items(const void* record, const void* other, int32_t) {
  // The arguments are swapped to sort downwards: count 9 comes before count 3, and at equal counts
  // id 20 before id 10. Entry 0 is thus the most used condition.
  int order = Order(DecodeInt32(other), DecodeInt32(record));
  if (order == 0) order = Order(DecodeInt32(Bytes(other) + 4), DecodeInt32(Bytes(record) + 4));
  return order;
}

void Cond_usage_index::to_text(const void* record, char* buffer, size_t size) {
  std::snprintf(buffer, size, "Count: %ld; CondId: %ld", static_cast<long>(DecodeInt32(record)),
                static_cast<long>(DecodeInt32(Bytes(record) + 4)));
}

lg2_conds::lg2_conds(users_module_abs* module) : module_(module) {}

lg2_conds::~lg2_conds() {
  close();
}

bool lg2_conds::open(int32_t month, int32_t year) {
  // Comes before the checks, so a failed open also leaves the previous month closed.
  close();
  char root[kUsersBufferSize] = {};
  // The order matters: day_log_folder fills root, which day_log_on then reads.
  if (module_ == nullptr || !module_->day_log_folder(root) || !lg2_stat::day_log_on(root) ||
      !lg2_month_valid(month, year)) {
    return false;
  }
  char path[kUsersBufferSize + 32];
  // Month 3 of 2008 gives "/day_log/2008-03.lg2_cnds" after the root; these 25 characters and the
  // NUL fit the 32 extra bytes of path.
  std::snprintf(path, sizeof path, "%s/day_log/%.4d-%.2d.lg2_cnds", root, static_cast<int>(year),
                static_cast<int>(month));
  file_ = FileOpenExisting(path, 1, 1);
  if (file_ == kNoFile) return false;
  uint8_t header[kCondsHeaderSize];
  const uint32_t size = FileGetSize(file_);
  bool sound = size >= static_cast<uint32_t>(kCondsHeaderSize) && FileSeek(file_, 0) == 0 &&
               FileRead(file_, header, kCondsHeaderSize) == kCondsHeaderSize;
  // A block offset lies behind the header and inside the file.
  auto inside = [size](int32_t at) {
    // The signed lower bound is tested first, so a negative offset is refused before the cast
    // could make it a large number. In a file of 5000 bytes, offsets 308 to 4999 pass.
    return at >= kCondsHeaderSize && static_cast<uint32_t>(at) < size;
  };
  if (sound) {
    const int32_t texts_at = DecodeInt32(header + kCondsTextsAt);
    const int32_t user_conds_at = DecodeInt32(header + kCondsUserCondAt);
    const int32_t usage_at = DecodeInt32(header + kCondsUsageAt);
    // The last two indexes are optional: an offset of 0 marks one as absent and does not make the
    // file unsound.
    has_user_conditions_ = user_conds_at > 0;
    has_usage_ = usage_at >= 1;
    struct {
      ExDataBlock_array_div2* index;
      int32_t at;
      bool present;
    } const indexes[] = {
        {&conditions_, DecodeInt32(header + kCondsCondAt), true},
        {&company_conditions_, DecodeInt32(header + kCondsCmpCondAt), true},
        {&condition_users_, DecodeInt32(header + kCondsCondUserAt), true},
        {&user_conditions_, user_conds_at, has_user_conditions_},
        {&usage_, usage_at, has_usage_},
    };
    // The offset is checked before the join, and a fixed step other than 0 is refused because the
    // texts are items of varying length.
    sound =
        inside(texts_at) && texts_.Join(nullptr, file_, texts_at) == 1 && texts_.GetFixStep() == 0;
    for (const auto& entry : indexes) {
      // Once one index fails, sound stays false and the remaining ones are not joined.
      if (!sound || !entry.present) continue;
      sound = inside(entry.at) && entry.index->join_in_file(file_, entry.at);
    }
  }
  // Releases whatever was joined before the failure and clears the two presence flags set above.
  if (!sound) close();
  return sound;
}

void lg2_conds::close() {
  for (ExDataBlock_array_div2* index : {static_cast<ExDataBlock_array_div2*>(&conditions_),
                                        static_cast<ExDataBlock_array_div2*>(&company_conditions_),
                                        static_cast<ExDataBlock_array_div2*>(&condition_users_),
                                        static_cast<ExDataBlock_array_div2*>(&user_conditions_),
                                        static_cast<ExDataBlock_array_div2*>(&usage_)}) {
    // The indexes and the text block are joined to file_, so they are let go before the handle is
    // closed.
    index->release();
  }
  texts_.FreeAndCloseAll(0);
  FileClose(file_);
  file_ = kNoFile;
  has_user_conditions_ = false;
  has_usage_ = false;
  // Forgets the ranges found, so the "_at" methods find no entry until a new lookup succeeds.
  company_first_ = company_last_ = users_first_ = users_last_ = conds_first_ = conds_last_ = -1;
}

// Callers may pass their range members directly: on failure both are set to -1, the empty range
// that range_item recognises.
bool lg2_conds::find_condition_pair(ExDataBlock_array_div2* index, const void* key, int32_t extra,
                                    int32_t* first, int32_t* last) {
  // A file out of order may answer a range upside down: that is none.
  if (index->equal_range(key, first, last, extra) && *first >= 0 && *last >= *first) return true;
  *first = -1;
  *last = -1;
  return false;
}

const char* lg2_conds::range_item(ExDataBlock_array_div2* index, int32_t first, int32_t last,
                                  int32_t i) {
  // With first 10 and last 12, i may be 0 to 2 and gives items 10 to 12. Without the test on
  // first, the empty range -1, -1 would let i = 0 through and ask for item -1.
  if (first < 0 || i < 0 || i > last - first) return nullptr;
  return static_cast<const char*>(index->item(first + i));
}

bool lg2_conds::condition_text(uint8_t* language, char* text, size_t size, int32_t id) {
  // Emptied before any check, so every failure up to the text lookup leaves an empty string when
  // size is above 0.
  if (size > 0) text[0] = '\0';
  if (!is_open()) return false;
  char key[9] = {};
  EncodeInt32(key, id);
  const char* record = static_cast<const char*>(conditions_.find_item(key, nullptr, -1));
  if (record == nullptr) return false;
  // Set before the text is read, so the language may be filled in although the call returns false.
  if (language != nullptr) *language = DecodeFixed8(record + 4);
  return lg2_block_text(&texts_, DecodeInt32(record + 5), text, size);
}

int32_t lg2_conds::company_condition_count(const lg2_company& company) {
  company_first_ = company_last_ = -1;
  if (!is_open()) return -1;
  // A whole 24-byte record with condition id 0; the leading-key search ignores that id.
  char key[24] = {};
  lg2_store_text(key, company.sign, kCondsSignSize);
  EncodeInt32(key + 16, company.number);
  if (!find_condition_pair(&company_conditions_, key, kCondsLeadingKey, &company_first_,
                           &company_last_)) {
    return -1;
  }
  // A range of 10 to 12 returns 2 and a single condition returns 0, so a loop over the entries
  // runs up to and including this value.
  return company_last_ - company_first_;
}

int32_t lg2_conds::company_condition_at(int32_t i) {
  const char* record = range_item(&company_conditions_, company_first_, company_last_, i);
  return record != nullptr ? DecodeInt32(record + 20) : -1;
}

int32_t lg2_conds::find_condition_users(int32_t id) {
  users_first_ = users_last_ = -1;
  if (!is_open()) return -1;
  char key[36] = {};
  EncodeInt32(key, id);
  if (!find_condition_pair(&condition_users_, key, kCondsLeadingKey, &users_first_, &users_last_)) {
    return -1;
  }
  return users_last_ - users_first_;
}

bool lg2_conds::condition_user_at(char* name, int32_t i) {
  name[0] = '\0';
  const char* record = range_item(&condition_users_, users_first_, users_last_, i);
  if (record == nullptr) return false;
  lg2_copy_stored_text(name, record + 4, kCondsUserSize);
  return true;
}

int32_t lg2_conds::user_condition_count(const char* user) {
  conds_first_ = conds_last_ = -1;
  // A file without the user-condition index still opens, so its absence has to be tested here.
  if (!is_open() || !has_user_conditions_ || user == nullptr) return -1;
  char key[36] = {};
  lg2_store_text(key, user, kCondsUserSize);
  if (!find_condition_pair(&user_conditions_, key, kCondsLeadingKey, &conds_first_, &conds_last_)) {
    return -1;
  }
  return conds_last_ - conds_first_;
}

int32_t lg2_conds::user_condition_at(int32_t i) {
  const char* record = range_item(&user_conditions_, conds_first_, conds_last_, i);
  return record != nullptr ? DecodeInt32(record + 32) : -1;
}

int32_t lg2_conds::usage_count() {
  // This is a last index too: entries run from 0 up to and including it.
  return is_open() && has_usage_ ? usage_.LastIndex() : -1;
}

int32_t lg2_conds::usage_at(int32_t i, int32_t* count) {
  // Cleared first, so the caller reads 0 whenever -1 is returned.
  if (count != nullptr) *count = 0;
  if (!is_open() || !has_usage_) return -1;
  const char* record = static_cast<const char*>(usage_.item(i));
  if (record == nullptr) return -1;
  if (count != nullptr) *count = DecodeInt32(record);
  return DecodeInt32(record + 4);
}
