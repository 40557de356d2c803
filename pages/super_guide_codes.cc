// The position codes of the super guide.
#include "pages/super_guide_codes.h"

#include <cstdio>
#include <cstring>

#include "pages/guide_line.h"
#include "pages/zeq_search_fields.h"

// Builds position codes and takes them apart as plain text, with no state of its own. The dots
// carry the hierarchy: the level counts them, and the parent is found by cutting at the last one.
// The builders and sgd_field_position must agree on the fixed eight-digit form of a type.
int32_t sgd_code_level(const char* code) {
  int32_t dots = 0;
  for (const char* c = code; c != nullptr && *c != '\0'; ++c) dots += *c == '.' ? 1 : 0;
  return guide_level(1 + dots);
}

bool sgd_parent_code(const char* code, std::string* parent) {
  // Cleared before code is read, so code must not point into *parent. Example: b.b]01.0000000A
  // gives b.b]01.
  parent->clear();
  const char* dot = code != nullptr ? std::strrchr(code, '.') : nullptr;
  if (dot == nullptr) return false;
  parent->assign(code, static_cast<size_t>(dot - code));
  return true;
}

bool sgd_is_removable(const char* code) {
  // strchr also finds the terminating NUL, so an empty code needs its own test.
  return code != nullptr && std::strchr("bcd", code[0]) != nullptr && code[0] != '\0' && sgd_code_level(code) >= 2;
}

bool sgd_has_checkbox(const char* code) {
  return code != nullptr && code[0] >= 'b' && code[0] <= 'j' && sgd_code_level(code) == 2;
}

std::string sgd_position_code(char group, char kind, const char* value) {
  std::string code;
  code += group;
  code += '.';
  code += kind;
  code += ']';
  code += value != nullptr ? value : "";
  return code;
}

std::string sgd_type_position(char group, int32_t type) {
  char value[16];
  std::snprintf(value, sizeof value, "%.8d", static_cast<int>(type));
  return sgd_position_code(group, 'd', value);
}

std::string sgd_user_value_code(const char* position, uint32_t suffix) {
  char value[16];
  // Suffix 255 gives ".000000FF"; the added dot puts the value one level below its position.
  std::snprintf(value, sizeof value, ".%.8X", static_cast<unsigned>(suffix));
  return std::string(position != nullptr ? position : "") + value;
}

bool sgd_field_position(const char* code, int32_t* type) {
  // The length 12 is the 4-character prefix plus 8 digits, so the value stays at or below 99999999
  // and cannot overflow.
  if (code == nullptr || std::strncmp(code, "d.d]", 4) != 0 || std::strlen(code) != 12) return false;
  int32_t value = 0;
  for (const char* c = code + 4; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + (*c - '0');
  }
  zeq_search_fields fields(1);
  for (int32_t one = 0; fields.next(&one);) {
    if (one == value) {
      *type = value;
      return true;
    }
  }
  return false;
}

bool sgd_code_has_prefix(const char* code, const char* prefix) {
  // Comparing zero characters would match every code, so an empty prefix is turned down first.
  if (code == nullptr || prefix == nullptr || prefix[0] == '\0') return false;
  return std::strncmp(code, prefix, std::strlen(prefix)) == 0;
}
