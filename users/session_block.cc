// The session block of the request processor.
#include "users/session_block.h"

#include <cstring>

#include "storage/coding.h"

// Keeps a session's settings in one flat byte block. Integers go through get_i32 and set_i32,
// which refuse an offset outside the block; texts go through set_text and text_at, which check no
// bounds and rely on the header's fixed offsets. The constructor zeroes the block first, since the
// defaults cover only some of its bytes.
brz9x_user_session_data_mng::brz9x_user_session_data_mng() {
  std::memset(block_, 0, sizeof block_);
  for (int32_t at : kIndexAt) set_i32(at, -1);
  reset_state();
  set_run_mode(-1);
  set_i32(kMarkAt, kMark);
}

void brz9x_user_session_data_mng::reset_state() {
  set_i32(kStateWordAt, -1);
  for (int32_t at : kDisplayFlagAt) set_i32(at, 1);
}

int32_t brz9x_user_session_data_mng::get_i32(int32_t offset) const {
  // The last offset allowed is 10669 - 4 = 10665, where the mark fills the block's last four
  // bytes.
  if (offset < 0 || offset > kSize - 4) return 0;
  return DecodeInt32(block_ + offset);
}

void brz9x_user_session_data_mng::set_i32(int32_t offset, int32_t value) {
  if (offset < 0 || offset > kSize - 4) return;
  EncodeInt32(block_ + offset, value);
}

void brz9x_user_session_data_mng::set_text(int32_t offset, int32_t size, const char* text) {
  char* field = reinterpret_cast<char*>(block_ + offset);
  std::memset(field, 0, static_cast<size_t>(size));
  if (text == nullptr) return;
  size_t n = std::strlen(text);
  // A portal origin of 70 characters is cut to 63, so the last zero of the memset still ends it.
  if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
  std::memcpy(field, text, n);
}

void brz9x_user_session_data_mng::set_portal_origin(const char* text) {
  set_text(kPortalOriginAt, kPortalOriginSize, text);
}

void brz9x_user_session_data_mng::set_database_name(const char* text) {
  set_text(kDatabaseNameAt, kDatabaseNameSize, text);
}

const char* brz9x_user_session_data_mng::text_at(int32_t offset, int32_t size) {
  block_[offset + size - 1] = 0;
  return reinterpret_cast<const char*>(block_ + offset);
}

const char* brz9x_user_session_data_mng::portal_origin() {
  return text_at(kPortalOriginAt, kPortalOriginSize);
}

const char* brz9x_user_session_data_mng::database_name() {
  return text_at(kDatabaseNameAt, kDatabaseNameSize);
}
