// The settings texts of an export: writing, reading, the defaults.
#include "reports/export_settings.h"

#include <charconv>
#include <cstring>

namespace {

// Turns export settings into a text of name(hex) pairs and back. put_text and put_number write the
// pairs; next_pair walks them with cursor_, and read_pairs hands each to the lambda of a derived
// class, which picks out the names it knows. Since values travel as hexadecimal digits, they may
// hold brackets or tabs without upsetting the syntax. parse starts from the defaults, so settings
// not reached in a broken text keep them.
constexpr size_t kNameMax = 31;

// Gives -1 for the terminating zero too, which is how next_pair stops at a value that is cut
// short.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value cut to the room of its buffer (size bytes with the terminating zero).
std::string Bounded(const std::string& value, size_t size) {
  return value.size() < size ? value : value.substr(0, size - 1);
}

}  // namespace

void zeq_exp_setup_data_abs::put_text(std::string* out, const char* name, const char* text) {
  static const char kDigits[] = "0123456789ABCDEF";
  out->append(name);
  out->push_back('(');
  for (const char* p = text; *p != '\0'; ++p) {
    // Unsigned, because a negative char would give a negative index into kDigits.
    const unsigned char byte = static_cast<unsigned char>(*p);
    out->push_back(kDigits[byte >> 4]);
    out->push_back(kDigits[byte & 0x0F]);
  }
  out->push_back(')');
}

void zeq_exp_setup_data_abs::put_number(std::string* out, const char* name, int64_t number) {
  char text[24];
  // to_chars writes no terminating zero, so one byte is kept back for it. The longest 64-bit
  // number takes 20 characters.
  const auto result = std::to_chars(text, text + sizeof text - 1, number);
  *result.ptr = '\0';
  put_text(out, name, text);
}

bool zeq_exp_setup_data_abs::next_pair(std::string* name, std::string* value) {
  if (cursor_ == nullptr || *cursor_ == '\0') return false;
  const char* open = std::strchr(cursor_, '(');
  if (open == nullptr) {
    // A null cursor makes each later call return false until set_cursor is called again.
    cursor_ = nullptr;
    return false;
  }
  name->assign(cursor_, static_cast<size_t>(open - cursor_));
  if (name->size() > kNameMax) name->resize(kNameMax);
  value->clear();
  const char* p = open + 1;
  while (*p != ')') {
    const int high = HexDigit(p[0]);
    // The second digit is read only after a valid first one, so reading never passes the
    // terminating zero.
    const int low = high < 0 ? -1 : HexDigit(p[1]);
    if (low < 0) {
      cursor_ = nullptr;
      return false;
    }
    // "2D" gives 2 * 16 + 13 = 45, the minus sign.
    value->push_back(static_cast<char>(high * 16 + low));
    p += 2;
  }
  cursor_ = p + 1;
  return true;
}

void zeq_exp_setup_data_abs::read_pairs(
    const char* text, const std::function<void(const std::string&, const std::string&, int32_t)>& take) {
  set_cursor(text);
  std::string name;
  std::string value;
  while (next_pair(&name, &value)) take(name, value, static_cast<int32_t>(ExportSettingNumber(value)));
}

int64_t ExportSettingNumber(const std::string& value) {
  int64_t number = 0;
  const char* end = value.data() + value.size();
  const auto result = std::from_chars(value.data(), end, number);
  // The whole value must be a number: "12a", an empty value and one too large for 64 bits all give
  // 0.
  return result.ec == std::errc() && result.ptr == end ? number : 0;
}

void zeq_export_setup::set_defaults() {
  layout_type = 0;
  fields.clear();
  max_field_size = -1;
  text_code = 1;
  with_names = 0;
  one_row = 1;
  quotes = 0;
  delimiter = "\t";
}

// parse matches by name, so the order here doesn't matter for reading back; if a name comes twice,
// the later value wins.
void zeq_export_setup::serialize(std::string* out) const {
  out->clear();
  put_number(out, "tp", layout_type);
  put_text(out, "ef", fields.c_str());
  put_number(out, "mfs", max_field_size);
  put_number(out, "tc", text_code);
  put_number(out, "wn", with_names);
  put_number(out, "brs", quotes);
  put_text(out, "tdl", delimiter.c_str());
  put_number(out, "orw", one_row);
}

bool zeq_export_setup::parse(const char* text) {
  set_defaults();
  read_pairs(text, [this](const std::string& name, const std::string& value, int32_t number) {
    if (name == "tp") {
      layout_type = number;
    } else if (name == "ef") {
      fields = Bounded(value, kFieldsSize);
    } else if (name == "mfs") {
      max_field_size = number;
    } else if (name == "tc") {
      text_code = number;
    } else if (name == "wn") {
      with_names = static_cast<uint8_t>(number);
    } else if (name == "orw") {
      one_row = static_cast<uint8_t>(number);
    } else if (name == "brs") {
      quotes = static_cast<uint8_t>(number);
    } else if (name == "tdl") {
      delimiter = Bounded(value, kDelimiterSize);
    }
  });
  return true;
}

// Both ends count, so this default stands for the first company of the list alone.
void zeq_exp_setup_diapasone::set_defaults() {
  kind = kRange;
  from = 0;
  to = 0;
}

void zeq_exp_setup_diapasone::serialize(std::string* out) const {
  out->clear();
  put_number(out, "exp_diap", kind);
  put_number(out, "zfrom", from);
  put_number(out, "zto", to);
}

// The numbers are stored unchecked; export_list::build refuses an unknown kind or a bad range.
bool zeq_exp_setup_diapasone::parse(const char* text) {
  set_defaults();
  read_pairs(text, [this](const std::string& name, const std::string&, int32_t number) {
    if (name == "exp_diap") {
      kind = number;
    } else if (name == "zfrom") {
      from = number;
    } else if (name == "zto") {
      to = number;
    }
  });
  return true;
}
