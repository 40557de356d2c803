// Reading records and events of binary day files.
#include "users/lg2_process.h"

#include <cstring>

#include "storage/coding.h"
#include "text/str_copy.h"

namespace {

// The bytes at a position of a variable-item block when count of them lie inside its page.
const uint8_t* BlockBytes(ExDataBlock* block, int32_t position, uint32_t count) {
  if (block == nullptr || block->GetPageSize() == 0 || position < 0) return nullptr;
  uint32_t at = static_cast<uint32_t>(position) % block->GetPageSize();
  // Subtracting from the page size avoids an overflow of at + count. With 1000-byte pages,
  // position 1990 has room for 10 bytes but not 11.
  if (count > block->GetPageSize() - at) return nullptr;
  return reinterpret_cast<const uint8_t*>(block->JmpTo(position));
}

}  // namespace

lg2_process::lg2_process(lg2_Events_abs* events)
    : events_(events), text_(new char[kTextSize]) {
  text_[0] = '\0';
}

void lg2_process::attach(ExDataBlock* records, ExDataBlock* texts) {
  records_ = records;
  texts_ = texts;
  last_event_ = -1;
  current_event_ = -1;
}

int16_t lg2_process::year() const { return DecodeInt16(record_ + kLg2YearAt); }

bool lg2_process::read_record(int32_t index) {
  // Cleared before any check, so a failed read leaves no events from the record before. The date
  // fields may already be those of the new record.
  last_event_ = -1;
  current_event_ = -1;
  address_[0] = '\0';
  user_[0] = '\0';
  if (records_ == nullptr || records_->GetFixStep() != kLg2RecordSize) return false;
  const char* item = records_->FixJumpTo(index);
  if (item == nullptr) return false;
  std::memcpy(record_, item, sizeof record_);
  int32_t address_at = DecodeInt32(record_ + kLg2AddressAt);
  int32_t user_at = DecodeInt32(record_ + kLg2UserAt);
  int32_t last = DecodeInt32(record_ + kLg2LastEventAt);
  int32_t array_at = DecodeInt32(record_ + kLg2EventArrayAt);
  if (address_at != -1 && !lg2_block_text(texts_, address_at, address_, sizeof address_)) return false;
  if (user_at != -1 && !lg2_block_text(texts_, user_at, user_, sizeof user_)) return false;
  // This limit keeps the positions within positions_ and count * 4 at 4096 or less.
  if (last < -1 || last >= kLg2MaxEvents) return false;
  if (last >= 0) {
    uint32_t count = static_cast<uint32_t>(last + 1);
    const uint8_t* array = BlockBytes(texts_, array_at, count * 4);
    if (array == nullptr) return false;
    for (uint32_t i = 0; i < count; ++i) positions_[i] = DecodeInt32(array + 4 * i);
  }
  last_event_ = last;
  return true;
}

int16_t lg2_process::event_code(int32_t i, int32_t* position) {
  if (i < 0 || i > last_event_) return -1;
  const uint8_t* item = BlockBytes(texts_, positions_[i], 2);
  if (item == nullptr) return -1;
  current_event_ = i;
  if (position != nullptr) *position = positions_[i];
  return DecodeInt16(item);
}

const char* lg2_process::event_name_at(int32_t i) {
  int16_t code = event_code(i);
  if (code < 0 || events_ == nullptr) return nullptr;
  return events_->event_name(code);
}

const char* lg2_process::read_pair(char* pair, char* key_name) {
  if (pair == nullptr) return nullptr;
  char* equals = std::strchr(pair, '=');
  if (equals == nullptr) return nullptr;
  *equals = '\0';
  bool digits = pair[0] != '\0';
  int32_t code = 0;
  for (const char* p = pair; *p != '\0' && digits; ++p) {
    // The limit on code stops a long run of digits before it can overflow. "7=en" gives code 7, so
    // the name is "Lang" and the value "en"; "7x=en" gives the value but no name.
    digits = *p >= '0' && *p <= '9' && code < 1000;
    code = code * 10 + (*p - '0');
  }
  const char* name = digits ? lg2_key_name(code) : nullptr;
  if (name != nullptr && key_name != nullptr) StrCheckCopy(key_name, name, kLg2KeyNameSize);
  // The value points into text_ and is overwritten by the next first_pair.
  return equals + 1;
}

const char* lg2_process::first_pair(int32_t i, char* key_name) {
  int32_t position = -1;
  text_[0] = '\0';
  splitter_ = StrTokState{};
  // A code of -1 alone is no failure, since an unknown event is stored that way; position stays -1
  // only when the item could not be read.
  if (event_code(i, &position) < 0 && position < 0) return nullptr;
  // The pairs start after the 2-byte code, and the first test keeps position + 2 from overflowing.
  if (position > INT32_MAX - 2 || !lg2_block_text(texts_, position + 2, text_.get(), kTextSize)) {
    return nullptr;
  }
  return read_pair(StrTokFirst(&splitter_, text_.get(), ";"), key_name);
}

const char* lg2_process::next_pair(char* key_name) {
  // Continues in the text that first_pair loaded, so first_pair must come first for each event.
  return read_pair(StrTokNext(&splitter_, ";"), key_name);
}
