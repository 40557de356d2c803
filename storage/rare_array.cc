// rare_array: the page directory, inserting with page splits, reading and the two walks.
#include "storage/rare_array.h"

#include <cstring>
#include <new>

#include "platform/sys_message.h"
#include "storage/coding.h"

namespace {

// Largest page: the data set's items are pages, one file holds at least one.
constexpr int64_t kLargestPage = int64_t{1} << 30;

// The offsets 0, 8 and 12 pack the fields without padding into 8 + 4 + 8 = 20 bytes; compare_key,
// GetRecord and ra_Insert decode the same places by hand, so a change here must reach them too.
void EncodeRecord(char* p, const RareArrayPage& r) {
  EncodeInt64(p, r.first);
  EncodeInt32(p + 8, r.count);
  EncodeInt64(p + 12, r.page);
}

}  // namespace

bool rare_array_receive_data::receive_back(void*, void*) { return true; }

rare_array_PgsMgr::rare_array_PgsMgr(log_message* owner, int32_t window)
    : owner_(owner), window_(window) {
  set_name("rare_array_PgsMgr");
}

int rare_array_PgsMgr::compare_key(const void* record, const void* key, void*) {
  const int64_t index = *static_cast<const int64_t*>(key);
  const unsigned char* p = static_cast<const unsigned char*>(record);
  const int64_t first = DecodeInt64(p);
  // The count is stored minus 1, so this sum is the index of the page's last item: first 10 with
  // count 4 covers 10 to 14. An empty page gives last = first - 1, and any index then falls on one
  // side or the other.
  const int64_t last = first + DecodeInt32(p + 8);
  if (index < first) return 1;
  if (index > last) return -1;
  return 0;
}

void rare_array_PgsMgr::message(const char* text) { owner_->message(text); }

void rare_array_PgsMgr::message2(const char* text1, const char* text2) {
  owner_->message2(text1, text2);
}

void rare_array_PgsMgr::message_num(const char* text, int64_t number) {
  owner_->message_num(text, number);
}

// Fills *out before the range checks, so after false it may hold the refused values and must not
// be used.
bool rare_array_PgsMgr::GetRecord(int64_t i, RareArrayPage* out, int forward,
                                  int32_t items_per_page, int64_t last_page) {
  const unsigned char* p = static_cast<const unsigned char*>(fsa_Scan(i, forward));
  if (p == nullptr) return false;
  out->first = DecodeInt64(p);
  out->count = DecodeInt32(p + 8);
  out->page = DecodeInt64(p + 12);
  return out->first >= 0 && out->count >= -1 && out->count < items_per_page && out->page >= 0 &&
         out->page <= last_page;
}

bool rare_array_PgsMgr::PutRecord(int64_t i, const RareArrayPage& record, int forward) {
  char* p = static_cast<char*>(fsa_Scan(i, forward));
  if (p == nullptr) return false;
  EncodeRecord(p, record);
  fsa_SetChanged();
  return true;
}

rare_array::rare_array() { set_name("rare_array"); }

rare_array::~rare_array() { ra_Close(); }

// Gives 0 until ra_Open has set both factors. The product fits an int32_t because ra_Open refuses
// pages above kLargestPage.
int32_t rare_array::item_size() { return record_size_ * items_per_page_; }

// Bounds the record's page number by the data set's last page, so a record that names a page
// beyond the set is refused.
bool rare_array::GetPage(int64_t i, RareArrayPage* out, int forward) {
  return directory_->GetRecord(i, out, forward, items_per_page_, fsa_LastIndex());
}

bool rare_array::ra_Open(const char* folder, const char* name, const char* dir_ext,
                         const char* data_ext, int32_t item_bytes, int32_t items_per_page,
                         int32_t dir_window) {
  ra_Close();
  // The cast comes before the multiplication so that the product cannot wrap: 65536 x 65536 would
  // be 0 in 32 bits and pass the limit.
  if (item_bytes <= 0 || items_per_page <= 0 || dir_window <= 0 ||
      static_cast<int64_t>(item_bytes) * items_per_page > kLargestPage)
    return false;
  record_size_ = item_bytes;
  items_per_page_ = items_per_page;
  // item_size() reads the two sizes set just above. The buffer takes a whole page, more than the
  // upper half a split puts there.
  aside_.reset(new (std::nothrow) char[static_cast<size_t>(item_size())]);
  directory_.reset(new (std::nothrow) rare_array_PgsMgr(this, dir_window));
  if (aside_ == nullptr || directory_ == nullptr || !directory_->fsa_Create(folder, name, dir_ext) ||
      !fsa_Create(folder, name, data_ext)) {
    ra_Close();
    return false;
  }
  // The default record, first 0 and count -1, describes an empty page. Append reads the
  // directory's last record, so the directory must hold one from the start.
  RareArrayPage first;
  first.page = fsa_Append(nullptr);
  char record[kRareArrayRecordSize];
  EncodeRecord(record, first);
  if (first.page < 0 || directory_->fsa_Append(record) < 0) {
    ra_Close();
    return false;
  }
  return true;
}

// Also runs on a list that was not opened, since ra_Open calls it first and again on failure.
// Resetting last_item_ to -1 makes ra_LastIndex report an empty list.
void rare_array::ra_Close() {
  if (directory_ != nullptr) directory_->fsa_CloseEx(1);
  directory_.reset();
  fsa_CloseEx(1);
  aside_.reset();
  last_item_ = -1;
}

// Works on the last page alone. A full one is left as it is and a new page is added after it, so
// appending in sequence fills pages completely instead of halving them.
bool rare_array::Append(const void* item) {
  int64_t d = directory_->fsa_LastIndex();
  RareArrayPage record;
  if (!GetPage(d, &record, 1)) return false;
  // With 4 items a page, a full page has count 3 and 3 + 1 = 4; the fifth item, index 4, then
  // opens a page whose first is 4.
  if (record.count + 1 == items_per_page_) {
    RareArrayPage next;
    next.first = last_item_ + 1;
    next.page = fsa_Append(nullptr);
    if (next.page < 0) return false;
    char bytes[kRareArrayRecordSize];
    EncodeRecord(bytes, next);
    d = directory_->fsa_Append(bytes);
    if (d < 0) return false;
    record = next;
  }
  char* page = static_cast<char*>(fsa_Get(record.page));
  if (page == nullptr) return false;
  // Raised before the copy because count is also the slot of the last item: an empty page goes
  // from -1 to slot 0.
  ++record.count;
  std::memcpy(page + static_cast<int64_t>(record.count) * record_size_, item, record_size_);
  fsa_SetChanged();
  if (!directory_->PutRecord(d, record, 1)) return false;
  ++last_item_;
  return true;
}

// Keeps the lower h items in page i and moves the other k - h to a new page at the end of the data
// set, whose record goes in at i + 1. Five items starting at index 10 give k = 5 and h = 2: 10 and
// 11 stay (count 1), 12 to 14 move (first 12, count 2).
bool rare_array::ra_SplitPage(int64_t i) {
  RareArrayPage old;
  if (!GetPage(i, &old, 1)) return false;
  const int64_t k = static_cast<int64_t>(old.count) + 1;
  const int64_t h = k / 2;
  const char* page = static_cast<const char*>(fsa_Get(old.page));
  if (page == nullptr) return false;
  // The data set's window holds one page, so the upper half is saved before the new page is loaded
  // in its place.
  std::memcpy(aside_.get(), page + h * record_size_, (k - h) * record_size_);

  RareArrayPage upper;
  upper.first = old.first + h;
  upper.count = static_cast<int32_t>(k - h - 1);
  upper.page = fsa_Append(nullptr);
  old.count = static_cast<int32_t>(h - 1);
  // The blank record makes the directory one longer; the shift below or the record of the new page
  // overwrites it.
  char empty[kRareArrayRecordSize] = {};
  const int64_t last = directory_->fsa_Append(empty);
  if (upper.page < 0 || last < 0 || !directory_->PutRecord(i, old, 1)) return false;
  // Records i + 1 .. last - 1 move one place up, from the top down.
  for (int64_t j = last - 1; j > i; --j) {
    RareArrayPage moved;
    // Loads the window backwards, in the direction of the loop.
    if (!GetPage(j, &moved, 0) || !directory_->PutRecord(j + 1, moved, 0)) return false;
  }
  if (!directory_->PutRecord(i + 1, upper, 1)) return false;
  char* fresh = static_cast<char*>(fsa_Get(upper.page));
  if (fresh == nullptr) return false;
  std::memcpy(fresh, aside_.get(), (k - h) * record_size_);
  fsa_SetChanged();
  return true;
}

int rare_array::ra_Insert(const void* item, int64_t n) {
  if (directory_ == nullptr || item == nullptr || n < -1) return 0;
  if (last_item_ < 0 || n == -1 || n > last_item_) return Append(item) ? 1 : 0;
  int64_t d = directory_->fsa_FindFirst(&n, nullptr);
  RareArrayPage record;
  if (d < 0 || !GetPage(d, &record, 1)) return 0;
  if (record.count + 1 == items_per_page_) {
    if (!ra_SplitPage(d)) return 0;
    message_num("divide: max=", last_item_);
    // The split may have put n into the new page at d + 1, so both the position and the record are
    // looked up again.
    d = directory_->fsa_FindFirst(&n, nullptr);
    if (d < 0 || !GetPage(d, &record, 1)) return 0;
  }
  char* page = static_cast<char*>(fsa_Get(record.page));
  if (page == nullptr) return 0;
  const int64_t at = n - record.first;
  const int64_t used = static_cast<int64_t>(record.count) + 1;
  // The ranges overlap, hence memmove. With first 10, five items and n = 12, at is 2 and the three
  // items in slots 2 to 4 move to 3 to 5.
  std::memmove(page + (at + 1) * record_size_, page + at * record_size_,
               (used - at) * record_size_);
  std::memcpy(page + at * record_size_, item, record_size_);
  fsa_SetChanged();
  ++record.count;
  if (!directory_->PutRecord(d, record, 1)) return 0;
  // Every following page starts one item later.
  const int64_t last_page = directory_->fsa_LastIndex();
  // Touches the directory records behind d, so the cost of an insert grows with the number of
  // pages after it. The first index sits at offset 0, and the count and page number stay as they
  // are.
  for (int64_t j = d + 1; j <= last_page; ++j) {
    char* p = static_cast<char*>(directory_->fsa_Scan(j, 1));
    if (p == nullptr) return 0;
    EncodeInt64(p, DecodeInt64(p) + 1);
    directory_->fsa_SetChanged();
  }
  ++last_item_;
  return 1;
}

// Finds the page through the directory, then steps to the slot: n = 12 in a page starting at 10 is
// slot 2. The page is not marked as changed here.
void* rare_array::ra_Get(int64_t n) {
  if (directory_ == nullptr || n < 0 || n > last_item_) return nullptr;
  const int64_t d = directory_->fsa_FindFirst(&n, nullptr);
  RareArrayPage record;
  if (d < 0 || !GetPage(d, &record, 1)) return nullptr;
  char* page = static_cast<char*>(fsa_Get(record.page));
  if (page == nullptr) return nullptr;
  return page + (n - record.first) * record_size_;
}

void rare_array::ra_ForEach(rare_array_receive_data* receiver, void* extra) {
  if (directory_ == nullptr || receiver == nullptr) return;
  const int64_t pages = directory_->fsa_LastIndex() + 1;
  SysMessage* progress = status_output() != 0 ? current_SysMessage() : nullptr;
  if (progress != nullptr) progress->PROGRESS_BAR_SET_total(static_cast<uint64_t>(pages));
  for (int64_t i = 0; i < pages; ++i) {
    if (progress != nullptr) progress->PROGRESS_BAR_SET_cur(static_cast<uint64_t>(i));
    RareArrayPage record;
    if (!GetPage(i, &record, 1)) return;
    // An empty page has count -1 and the loop body is skipped.
    for (int64_t slot = 0; slot <= record.count; ++slot) {
      // The page is fetched again for each item: the receiver may have moved the window.
      char* page = static_cast<char*>(fsa_Get(record.page));
      if (page == nullptr || !receiver->receive(page + slot * record_size_, extra)) return;
    }
  }
}

void rare_array::ra_ForEachBack(rare_array_receive_data* receiver, void* extra) {
  if (directory_ == nullptr || receiver == nullptr) return;
  for (int64_t i = directory_->fsa_LastIndex(); i >= 0; --i) {
    RareArrayPage record;
    if (!GetPage(i, &record, 0)) return;
    for (int64_t slot = record.count; slot >= 0; --slot) {
      char* page = static_cast<char*>(fsa_Get(record.page));
      if (page == nullptr) return;
      // The answer is kept until the page is marked, so a change made by the call that stops the
      // walk counts as well.
      const bool go_on = receiver->receive_back(page + slot * record_size_, extra);
      fsa_SetChanged();
      if (!go_on) return;
    }
  }
}
