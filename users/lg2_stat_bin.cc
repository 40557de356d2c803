// Building the binary form of text day-log records.
#include "users/lg2_stat_bin.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "storage/coding.h"
#include "storage/ex_db_set.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "text/str_number.h"

namespace {

// Stores a text with its NUL as a new variable item; its position, or -1.
int32_t PutText(ExDataBlock* block, const char* text) {
  // The count takes in the NUL, so an empty text still stores one byte and gets a position of its
  // own.
  size_t n = std::strlen(text) + 1;
  int32_t at = block->GetMem(static_cast<uint32_t>(n));
  if (at < 0) return -1;
  std::memcpy(block->CurItemPtr(), text, n);
  return at;
}

}  // namespace

// A null pool, or a block that cannot be lent or reset, leaves both block pointers null. The
// object can still be driven, but on_event_end and on_record_end then return false.
lg2_stat_bin_abs::lg2_stat_bin_abs(users_module_abs* module, ExDBSet* pool, lg2_Events_abs* events)
    : lg2_stat_parse_abs(module), events_(events), pool_(pool) {
  if (pool_ == nullptr) return;
  record_index_ = pool_->OcupateBlock();
  text_index_ = pool_->OcupateBlock();
  records_ = pool_->Block(record_index_);
  texts_ = pool_->Block(text_index_);
  if (records_ == nullptr || texts_ == nullptr || records_->Reset(kLg2RecordSize) != 0 ||
      texts_->Reset(0) != 0) {
    // Both pointers are dropped together, so no method works with half a pair. The indexes stay
    // set, because the destructor gives the blocks back by index.
    records_ = nullptr;
    texts_ = nullptr;
  }
}

lg2_stat_bin_abs::~lg2_stat_bin_abs() {
  if (pool_ == nullptr) return;
  if (record_index_ >= 0) pool_->FreeBlock(record_index_);
  if (text_index_ >= 0) pool_->FreeBlock(text_index_);
}

bool lg2_stat_bin_abs::on_record_start(int16_t year, uint8_t month, uint8_t day, uint8_t hour,
                                       uint8_t minute, uint8_t second, const char* address,
                                       const char* user) {
  std::memset(record_, 0, sizeof record_);
  EncodeInt16(record_ + kLg2YearAt, year);
  const uint8_t parts[5] = {month, day, hour, minute, second};
  std::memcpy(record_ + kLg2MonthAt, parts, sizeof parts);
  StrCheckCopy(address_, address, sizeof address_);
  StrCheckCopy(user_, user, sizeof user_);
  // A position is a failure only when negative, so 0 may be a real one; -1 therefore marks
  // "nothing stored" where the zero fill would not.
  for (int32_t at : {kLg2AddressAt, kLg2UserAt, kLg2LastEventAt, kLg2EventArrayAt}) {
    EncodeInt32(record_ + at, -1);
  }
  // The old entries of positions_ may stay, since last_position_ alone bounds the part that is
  // read.
  last_position_ = -1;
  event_code_ = -1;
  pairs_[0] = '\0';
  pairs_length_ = 0;
  return true;
}

// The texts and the position array go in first and the record last, so a failure on the way leaves
// no record with missing parts. Texts stored before the failure stay in the text block, as do the
// events that on_event_end stored earlier.
bool lg2_stat_bin_abs::on_record_end() {
  if (records_ == nullptr || texts_ == nullptr) return false;
  int32_t address_at = PutText(texts_, address_);
  int32_t user_at = PutText(texts_, user_);
  if (address_at < 0 || user_at < 0) return false;
  EncodeInt32(record_ + kLg2AddressAt, address_at);
  EncodeInt32(record_ + kLg2UserAt, user_at);
  EncodeInt32(record_ + kLg2LastEventAt, last_position_);
  // A record without events keeps -1 both as its last event index and as its array position.
  if (last_position_ >= 0) {
    // last_position_ is an index, not a count: with three events it is 2, which gives 3 * 4 = 12
    // bytes.
    uint32_t n = static_cast<uint32_t>(last_position_ + 1) * 4;
    int32_t array_at = texts_->GetMem(n);
    if (array_at < 0) return false;
    uint8_t* array = reinterpret_cast<uint8_t*>(texts_->CurItemPtr());
    for (int32_t i = 0; i <= last_position_; ++i) EncodeInt32(array + 4 * i, positions_[i]);
    EncodeInt32(record_ + kLg2EventArrayAt, array_at);
  }
  char* item = records_->FixGetMem();
  if (item == nullptr) return false;
  std::memcpy(item, record_, sizeof record_);
  return true;
}

// The scan does not stop at a match, so among equal names the highest code wins. An unknown name
// is no error: the event is still stored, with code -1.
bool lg2_stat_bin_abs::on_event_start(const char* name) {
  event_code_ = -1;
  if (events_ != nullptr && name != nullptr) {
    for (int32_t code = 0; code <= events_->last_event(); ++code) {
      const char* known = events_->event_name(code);
      if (known != nullptr && std::strcmp(known, name) == 0) event_code_ = static_cast<int16_t>(code);
    }
  }
  pairs_[0] = '\0';
  pairs_length_ = 0;
  return true;
}

bool lg2_stat_bin_abs::on_event_value(const char* key, const char* value) {
  // The event's name is already held as event_code_, so an "ev" pair would only repeat it.
  if (key == nullptr || std::strcmp(key, "ev") == 0) return true;
  char code_text[16];
  int32_t code = lg2_key_code(key);
  const char* key_text = key;
  // A negative code means that the key has no number; its own text is then written instead.
  if (code >= 0) {
    std::snprintf(code_text, sizeof code_text, "%d", code);
    key_text = code_text;
  }
  // For a key with code 7 and the value "abc", the first pair gives "7=abc" and a later one
  // ";7=abc". A null value leaves nothing after the "=".
  const char* parts[] = {pairs_length_ > 0 ? ";" : "", key_text, "=", value != nullptr ? value : ""};
  for (const char* part : parts) {
    // The bound keeps the last byte for the NUL. A cut may fall inside a key or a value, and the
    // call still returns true.
    for (const char* p = part; *p != '\0' && pairs_length_ < kPairsSize - 1; ++p) {
      pairs_[pairs_length_++] = *p;
    }
  }
  pairs_[pairs_length_] = '\0';
  return true;
}

bool lg2_stat_bin_abs::on_event_end() {
  if (texts_ == nullptr) return false;
  // Two bytes for the event code and one for the NUL: the pairs "7=abc" take 5 + 3 = 8 bytes.
  uint32_t n = static_cast<uint32_t>(pairs_length_) + 3;
  int32_t at = texts_->GetMem(n);
  if (at < 0) return false;
  uint8_t* item = reinterpret_cast<uint8_t*>(texts_->CurItemPtr());
  EncodeInt16(item, event_code_);
  std::memcpy(item + 2, pairs_, static_cast<size_t>(pairs_length_) + 1);
  // The event's text is already stored here. When the array is full, last_position_ stays at its
  // end and the event that held the last slot remains in the text block with no position leading
  // to it.
  if (last_position_ + 1 >= kLg2MaxEvents) {
    Brz_WriteToLogFile("EventArray OWERFLOW!!!");
    positions_[kLg2MaxEvents - 1] = at;
  } else {
    positions_[++last_position_] = at;
  }
  return true;
}

bool lg2_stat_bin_abs::save_day_file(const char* path) {
  return lg2_save_day_file(path, records_, texts_);
}

brz9x_lg2::brz9x_lg2(users_module_abs* module, ExDBSet* pool)
    : lg2_stat_bin_abs(module, pool, nullptr) {
  // The base class is built before names_ exists, so it is given null and the pointer is set only
  // here.
  events_ = &names_;
}

void brz9x_lg2::reset_sources() {
  source_base_[0] = '\0';
  company_ = -1;
  xfrom_[0] = '\0';
  // Resetting the two indexes is enough to empty the list; the entries themselves are overwritten
  // as new ones are added.
  last_source_ = -1;
  next_source_ = 0;
}

// Repeated keys overwrite each other, so the last value counts. Other keys are ignored, and so is
// "XFrom" with a nonzero flag.
void brz9x_lg2::take_pair(int32_t flag, const char* key, const char* value) {
  if (key == nullptr) return;
  if (std::strcmp(key, "SrcBase") == 0) {
    StrCheckCopy(source_base_, value, sizeof source_base_);
  } else if (std::strcmp(key, "id") == 0) {
    company_ = text_to_long(value);
  } else if (flag == 0 && std::strcmp(key, "XFrom") == 0) {
    StrCheckCopy(xfrom_, value, sizeof xfrom_);
  }
}

void brz9x_lg2::add_source(char kind, const char* text) {
  // Entries beyond kMaxSources are dropped without a sign to the caller.
  if (last_source_ + 1 >= kMaxSources) return;
  source_entry& entry = sources_[++last_source_];
  entry.kind = kind;
  StrCheckCopy(entry.text, text, sizeof entry.text);
}

// Entries are appended to those already held, so reset_sources has to come before each new
// collection or the earlier sources are given again. A source base "abc" with number 12 becomes
// kind 'C', text "abc:12".
bool brz9x_lg2::collect_sources(char* kind, char* text) {
  if (source_base_[0] != '\0' && company_ != -1) {
    char entry[kSourceTextSize * 2];
    std::snprintf(entry, sizeof entry, "%s:%d", source_base_, company_);
    add_source('C', entry);
  }
  if (xfrom_[0] != '\0') add_source('X', xfrom_);
  next_source_ = 0;
  return next_source(kind, text);
}

bool brz9x_lg2::next_source(char* kind, char* text) {
  if (next_source_ > last_source_) return false;
  const source_entry& entry = sources_[next_source_++];
  // Either output may be null; the iteration moves on all the same.
  if (kind != nullptr) *kind = entry.kind;
  if (text != nullptr) StrCheckCopy(text, entry.text, kSourceTextSize);
  return true;
}
