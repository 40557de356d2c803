// The records of the yearly event index and the range searches over it.
#include "users/lg2_index.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/date_coding.h"
#include "users/lg2_stat.h"
#include "users/user_services.h"

namespace {

// Packs index records into 84 bytes, orders them, and finds the run of records that share a kind,
// key and number within a range of dates. Encoding, decoding and comparing share the offsets
// below. After open_year succeeds, find_range builds two stored records as the ends of the range,
// and bound searches for each end, first over cached fence posts and then inside one window of 256
// records. The positions found go to read_record. The searches rely on the file being sorted in
// the order of lg2_compare_records.
constexpr int kKindAt = 0;
constexpr int kKeyAt = 1;
constexpr int kNumberAt = 33;
constexpr int kStampAt = 37;
constexpr int kDayRecordAt = 44;
constexpr int kValueAt = 48;
constexpr int kUserAt = 52;

int Sign(int value) {
  return value < 0 ? -1 : value > 0 ? 1 : 0;
}

}  // namespace

void lg2_copy_stored_text(char* out, const char* stored, size_t size) {
  if (size == 0) return;
  const void* end = std::memchr(stored, '\0', size);
  size_t length = end != nullptr ? static_cast<const char*>(end) - stored : size - 1;
  std::memcpy(out, stored, length);
  out[length] = '\0';
}

void lg2_store_text(char* field, const char* text, size_t size) {
  // Clearing first leaves a NUL after a cut text and no stray bytes after a short one.
  std::memset(field, 0, size);
  if (text == nullptr || size == 0) return;
  size_t length = strnlen(text, size - 1);
  std::memcpy(field, text, length);
}

void lg2_encode_record(const lg2_index_record& record, char* out) {
  std::memset(out, 0, kLgyRecordSize);
  EncodeFixed8(out + kKindAt, record.kind);
  lg2_store_text(out + kKeyAt, record.key, kLgyKeySize);
  EncodeInt32(out + kNumberAt, record.number);
  EncodeBrzDateTime(out + kStampAt, record.stamp);
  EncodeInt32(out + kDayRecordAt, record.day_record);
  EncodeInt32(out + kValueAt, record.value);
  lg2_store_text(out + kUserAt, record.user, kLgyUserSize);
}

lg2_index_record lg2_decode_record(const char* bytes) {
  lg2_index_record record;
  record.kind = DecodeFixed8(bytes + kKindAt);
  lg2_copy_stored_text(record.key, bytes + kKeyAt, kLgyKeySize);
  record.number = DecodeInt32(bytes + kNumberAt);
  record.stamp = DecodeBrzDateTime(bytes + kStampAt);
  record.day_record = DecodeInt32(bytes + kDayRecordAt);
  record.value = DecodeInt32(bytes + kValueAt);
  lg2_copy_stored_text(record.user, bytes + kUserAt, kLgyUserSize);
  return record;
}

int lg2_compare_records(const char* left, const char* right, int32_t precision) {
  // Both kinds are widened to int, so the difference cannot wrap: 'C' (67) minus 'U' (85) is -18,
  // which puts company records before user records.
  int order = Sign(static_cast<int>(DecodeFixed8(left + kKindAt)) -
                   static_cast<int>(DecodeFixed8(right + kKindAt)));
  if (order != 0) return order;
  // Bytes compared unsigned up to the first NUL or the end of the field.
  for (size_t i = 0; i < kLgyKeySize; ++i) {
    const int a = static_cast<unsigned char>(left[kKeyAt + i]);
    const int b = static_cast<unsigned char>(right[kKeyAt + i]);
    if (a != b) return a < b ? -1 : 1;
    // Bytes after the NUL do not count. A key that is the start of a longer one sorts before it,
    // since its NUL is the smaller byte.
    if (a == 0) break;
  }
  const int32_t a = DecodeInt32(left + kNumberAt);
  const int32_t b = DecodeInt32(right + kNumberAt);
  // Compared rather than subtracted, because the difference of two 32-bit numbers can overflow.
  if (a != b) return a < b ? -1 : 1;
  const BrzDateTime when_a = DecodeBrzDateTime(left + kStampAt);
  const BrzDateTime when_b = DecodeBrzDateTime(right + kStampAt);
  return Sign(compare_date_time(&when_a, &when_b, precision));
}

bool lg2_month_valid(int32_t month, int32_t year) {
  return month >= 1 && month <= 12 && year >= 1 && year <= 9999;
}

int lg2_index::compare(const void* left, const void* right, void*) {
  return lg2_compare_records(static_cast<const char*>(left), static_cast<const char*>(right), 0);
}

// Both ends of the range are inclusive. For 5 to 9 March compared to the day, a record of 4 March
// gives -1, one of 9 March at 23:59 gives 0 and one of 10 March gives 1.
int lg2_index::compare_key(const void* item, const void* key, void*) {
  const auto* range = static_cast<const lg2_index_range*>(key);
  const char* record = static_cast<const char*>(item);
  if (lg2_compare_records(record, range->from, range->precision) < 0) return -1;
  if (lg2_compare_records(record, range->to, range->precision) > 0) return 1;
  return 0;
}

lg2_info::lg2_info(users_module_abs* module) : module_(module) {}

lg2_info::~lg2_info() {
  close();
}

bool lg2_info::open_year(int32_t year) {
  if (index_ != nullptr && year_ == year) return true;
  // From here on a failure leaves no year open, even if another one was open before the call.
  close();
  char root[kUsersBufferSize] = {};
  // The root must be filled in before day_log_on reads it. Month 1 is passed only so that the year
  // gets checked.
  if (module_ == nullptr || !module_->day_log_folder(root) || !lg2_stat::day_log_on(root) ||
      !lg2_month_valid(1, year)) {
    return false;
  }
  char folder[kFileSetFolderSize];
  char name[8];
  // A result as large as the buffer means the path was cut, and a cut path could name another
  // folder.
  if (std::snprintf(folder, sizeof folder, "%s/day_log", root) >= static_cast<int>(sizeof folder)) {
    return false;
  }
  std::snprintf(name, sizeof name, "%.4d", static_cast<int>(year));
  // A set without its first file opens empty: a missing year is none.
  char first_file[kFileSetPathSize];
  auto index = std::make_unique<lg2_index>();
  if (!FileSet_array::FileSetFileName(folder, name, "lgy", 0, first_file) ||
      !brz::fs::ExistsExact(first_file) || !index->fsa_Init() ||
      index->fsa_Open(folder, name, "lgy", kFileSetReadShared) != 1) {
    return false;
  }
  index_ = std::move(index);
  year_ = year;
  // A last index of 600 gives 3 posts, at 0, 256 and 512. A last index of -1 still gives one post,
  // but bound returns before reading it.
  const size_t posts = static_cast<size_t>(index_->fsa_LastIndex() / kFenceStep + 1);
  fence_.assign(posts, {});
  fence_read_.assign(posts, false);
  return true;
}

void lg2_info::close() {
  if (index_ != nullptr) index_->fsa_Close();
  index_.reset();
  year_ = -1;
  fence_.clear();
  fence_read_.clear();
}

const char* lg2_info::fence(int64_t j) {
  if (j < 0 || static_cast<size_t>(j) >= fence_.size()) return nullptr;
  if (!fence_read_[static_cast<size_t>(j)]) {
    const void* item = index_->fsa_Get(j * kFenceStep);
    if (item == nullptr) return nullptr;
    std::memcpy(fence_[static_cast<size_t>(j)].data(), item, kLgyRecordSize);
    // Set only after a successful read, so a post that failed is tried again at the next search.
    fence_read_[static_cast<size_t>(j)] = true;
  }
  return fence_[static_cast<size_t>(j)].data();
}

// Example with last index 600 and a range covering positions 300 to 520: for the first position,
// post 256 is before the range and post 512 is not, so 256 to 511 is searched and gives 300. For
// the last, post 512 is not after the range, so 512 to 600 is searched and gives 520.
int64_t lg2_info::bound(const lg2_index_range& range, bool last) {
  const int64_t last_index = index_->fsa_LastIndex();
  if (last_index < 0) return -1;
  // `outside` is the side of the range a record must not lie on: before it for the first
  // position, after it for the last.
  const int outside = last ? 1 : -1;
  // In sorted order this is false and then true when searching the first position, and true and
  // then false when searching the last, so each search has a single change to find.
  auto inside = [&](const void* item) { return index_->compare_key(item, &range, nullptr) != outside; };
  // The fence posts on the outside side come first when searching the first position (and last
  // when searching the last); find the post where the side changes.
  int64_t low = 0;
  int64_t high = static_cast<int64_t>(fence_.size()) - 1;
  int64_t change = last ? -1 : static_cast<int64_t>(fence_.size());
  while (low <= high) {
    const int64_t mid = low + (high - low) / 2;
    const char* post = fence(mid);
    if (post == nullptr) return -1;
    const bool in = inside(post);
    if (last ? in : !in) {
      low = mid + 1;
      if (last) change = mid;
    } else {
      high = mid - 1;
      if (!last) change = mid;
    }
  }
  // The answer lies in the window after the last outside post (first position) or after the last
  // inside post (last position).
  const int64_t window_post = last ? change : change - 1;
  // Here post 0 already decides: record 0 is the first one not before the range, or it lies after
  // the range and no last position exists.
  if (window_post < 0) return last ? -1 : 0;
  const int64_t from = window_post * kFenceStep;
  const int64_t to = std::min(from + kFenceStep - 1, last_index);
  // Holds if the loop finds nothing better: the post itself for the last position, or the record
  // after the window for the first, which may lie past the end and then becomes -1.
  int64_t result = last ? from : to + 1;
  for (int64_t a = from + (last ? 1 : 0), b = to; a <= b;) {
    const int64_t mid = a + (b - a) / 2;
    const void* item = index_->fsa_Jmp(mid, from, to);
    if (item == nullptr) return -1;
    const bool in = inside(item);
    if (last ? in : !in) {
      a = mid + 1;
      if (last) result = mid;
    } else {
      b = mid - 1;
      if (!last) result = mid;
    }
  }
  return result <= last_index ? result : -1;
}

bool lg2_info::find_range(int64_t* first, int64_t* last, int32_t month_from, int32_t day_from,
                          int32_t month_to, int32_t day_to, uint8_t kind, const char* key,
                          int32_t number) {
  *first = -1;
  *last = -1;
  if (index_ == nullptr || key == nullptr) return false;
  lg2_index_record from;
  from.kind = kind;
  // Cut in the same way as stored keys, so an overlong key still matches its stored form.
  lg2_store_text(from.key, key, kLgyKeySize);
  from.number = number;
  lg2_index_record to = from;
  // Limits the value to the int8_t field, where 300 would otherwise wrap to 44 and pass for a real
  // day.
  auto clamp = [](int32_t value) {
    return static_cast<int8_t>(value < -1 ? -1 : value > 127 ? 127 : value);
  };
  from.stamp = {static_cast<int16_t>(year_), clamp(month_from), clamp(day_from), 0, 0, 0};
  to.stamp = {static_cast<int16_t>(year_), clamp(month_to), clamp(day_to), 0, 0, 0};
  lg2_index_range range;
  lg2_encode_record(from, range.from);
  lg2_encode_record(to, range.to);
  // Only day_from chooses the precision; when it is -1, day_to has no effect. The zero times in
  // both stamps do not shorten the last day, as neither precision looks at the time.
  range.precision = day_from != -1 ? kCompareToDay : kCompareToMonth;
  *first = bound(range, false);
  if (*first >= 0) *last = bound(range, true);
  // bound does not promise a match: if the range falls between records 40 and 41, first is 41 and
  // last is 40, which means none.
  if (*first < 0 || *last < *first) {
    *first = -1;
    *last = -1;
    return false;
  }
  return true;
}

bool lg2_info::read_record(int64_t position, lg2_index_record* out) {
  if (index_ == nullptr || position < 0 || position > index_->fsa_LastIndex()) return false;
  // Records are read in runs: a window forward from the position.
  const char* bytes = static_cast<const char*>(index_->fsa_Scan(position, 1));
  if (bytes == nullptr) return false;
  *out = lg2_decode_record(bytes);
  return true;
}
