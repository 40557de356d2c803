// The two text buffers of a user's localised texts.
#include "users/usr_talk_access.h"

#include <cstring>

namespace {

constexpr uint16_t kInitialCapacity = 256;
// The largest value the uint16_t capacity field can hold, so the cast in store_text cannot wrap.
constexpr size_t kMaxCapacity = 65535;

}  // namespace

void talk_breaks_to_lines(char* text) {
  for (char* p = text; p != nullptr && *p != '\0'; ++p) {
    if (*p == '^') *p = '\n';
  }
}

usr_TALK_access::usr_TALK_access() {
  for (text_buffer& buffer : buffers_) {
    buffer.chars.reset(new char[kInitialCapacity]);
    buffer.chars[0] = '\0';
    buffer.capacity = kInitialCapacity;
  }
}

void usr_TALK_access::store_text(int n, const char* text, uint8_t language) {
  text_buffer& buffer = buffers_[n == 0 ? 0 : 1];
  if (text == nullptr) text = "";
  size_t length = std::strlen(text);
  // Leaves room for the terminator: a 70,000-character text is cut to 65,534, which needs 65,535
  // bytes.
  if (length + 1 > kMaxCapacity) length = kMaxCapacity - 1;
  // The buffer grows but never shrinks; growing frees the old array, so pointers got earlier from
  // text1() or text2() for it dangle.
  if (length + 1 > buffer.capacity) {
    buffer.chars.reset(new char[length + 1]);
    buffer.capacity = static_cast<uint16_t>(length + 1);
  }
  std::memcpy(buffer.chars.get(), text, length);
  buffer.chars[length] = '\0';
  talk_breaks_to_lines(buffer.chars.get());
  buffer.language = language;
}
