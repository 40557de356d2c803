// Parsing and printing font texts.
#include "reports/brz_font_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

// Converts between a font record and its comma-separated text. parse starts from these defaults,
// overwrites them item by item and fills the record even when the text is malformed, which it
// reports only through its result. print writes the fields in the same order, so its text can be
// parsed again.
constexpr int32_t kDefaults[13] = {-13, 0, 0, 0, 700, 0, 0, 0, 0, 3, 2, 1, 34};

// A whole item as a number of the range; *value 0 when it is none (the item is then malformed).
bool item_number(const std::string& item, int64_t low, int64_t high, int32_t* value) {
  // Blanks around the number are allowed; an empty or all-blank item finds no start and counts as
  // malformed.
  size_t start = item.find_first_not_of(' ');
  size_t end = item.find_last_not_of(' ');
  int64_t number = 0;
  bool ok = start != std::string::npos;
  if (ok) {
    const char* first = item.data() + start;
    const char* last = item.data() + end + 1;
    // from_chars accepts a minus sign but no plus sign, so the plus is stepped over here.
    if (*first == '+') ++first;
    auto result = std::from_chars(first, last, number);
    // The end check refuses trailing characters, as in "12pt". The 64-bit number lets a value just
    // outside 32 bits reach the range test.
    ok = result.ec == std::errc() && result.ptr == last && number >= low && number <= high;
  }
  *value = ok ? static_cast<int32_t>(number) : 0;
  return ok;
}

}  // namespace

bool BrzFontText::parse(const char* text, brz_font_record* font) {
  int32_t numbers[13];
  std::memcpy(numbers, kDefaults, sizeof(numbers));
  std::string face = "Courier";
  bool ok = true;
  std::string rest = text != nullptr ? text : "";
  int32_t index = 0;
  size_t at = 0;
  // The test includes at == size so that a trailing comma yields one last empty item: "-13," sets
  // the width to 0 and makes the result false, whereas "-13" alone keeps the default width.
  while (!rest.empty() && at <= rest.size()) {
    size_t comma = rest.find(',', at);
    std::string item = rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (index < 13) {
      bool byte_field = index >= 5;
      // item_number stands before the && so that it still runs after an earlier bad item. An
      // italic of "300" is stored as 0.
      ok = item_number(item, byte_field ? 0 : INT32_MIN, byte_field ? 255 : INT32_MAX,
                       &numbers[index]) && ok;
    } else if (index == 13) {
      face = item;
    } else {
      ok = false;
    }
    ++index;
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  if (face.size() > kFontFaceMax) {
    ok = false;
    face.resize(kFontFaceMax);
  }
  *font = brz_font_record{};
  font->height = numbers[0];
  font->width = numbers[1];
  font->escapement = numbers[2];
  font->orientation = numbers[3];
  font->weight = numbers[4];
  font->italic = static_cast<uint8_t>(numbers[5]);
  font->underline = static_cast<uint8_t>(numbers[6]);
  font->strike_out = static_cast<uint8_t>(numbers[7]);
  font->char_set = static_cast<uint8_t>(numbers[8]);
  font->out_precision = static_cast<uint8_t>(numbers[9]);
  font->clip_precision = static_cast<uint8_t>(numbers[10]);
  font->quality = static_cast<uint8_t>(numbers[11]);
  font->pitch_and_family = static_cast<uint8_t>(numbers[12]);
  std::memcpy(font->face, face.data(), face.size());
  return ok;
}

std::string BrzFontText::print(const brz_font_record& font) {
  std::string out;
  const int32_t numbers[13] = {font.height, font.width, font.escapement, font.orientation,
                               font.weight, font.italic, font.underline, font.strike_out,
                               font.char_set, font.out_precision, font.clip_precision,
                               font.quality, font.pitch_and_family};
  for (int32_t number : numbers) {
    // The longest 32-bit number, -2147483648, takes 11 characters, so 16 are enough.
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof(digits), number);
    out.append(digits, result.ptr);
    out += ',';
  }
  out.append(font.face, strnlen(font.face, sizeof(font.face)));
  return out;
}
