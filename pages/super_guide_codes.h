// The position codes of the super guide. A group is one letter ('b' products and services, 'c'
// location, 'd' company fields, 'e' employees, 'f' capital, 'g' turnover, 'h' exporters and
// importers, 'i' kinds of contact, 'j' user lists); a position is "<group>.<kind>]<value>"; a user
// value is "<position>.<8 upper-case hex digits>". The level of a code is 1 plus the number of
// '.' in it (at most 24), its parent the code cut before its last '.' (a group has none).
#ifndef BRZ_PAGES_SUPER_GUIDE_CODES_H_
#define BRZ_PAGES_SUPER_GUIDE_CODES_H_

#include <cstddef>
#include <cstdint>
#include <string>

// Size of a code text buffer.
inline constexpr int32_t kSgdCodeSize = 64;
// Longest code the guide database keeps (its keys hold 31 characters).
inline constexpr size_t kSgdStoredCodeMax = 31;
// The value of the sub-group of chosen products (b.b]00000000) or places (c.b]00000000).
inline constexpr char kSgdChosenValue[] = "00000000";

// 1 plus the number of '.' in the code, cut to 24.
int32_t sgd_code_level(const char* code);
// The parent code; false (empty) for a group or an empty code.
bool sgd_parent_code(const char* code, std::string* parent);
// Level 2 or more in the groups 'b', 'c', 'd'.
bool sgd_is_removable(const char* code);
// Level 2 in the groups 'b' to 'j'.
bool sgd_has_checkbox(const char* code);
// "<group>.<kind>]<value>".
std::string sgd_position_code(char group, char kind, const char* value);
// (group, 'd', "%.8d" of the search type).
std::string sgd_type_position(char group, int32_t type);
// "<position>.<%.8X of the suffix>".
std::string sgd_user_value_code(const char* position, uint32_t suffix);
// Whether the code is a company-field position "d.d]" and eight digits of a search type of set 1;
// the type into *type.
bool sgd_field_position(const char* code, int32_t* type);
// Whether the code begins with the prefix (an empty prefix: none does).
bool sgd_code_has_prefix(const char* code, const char* prefix);

#endif  // BRZ_PAGES_SUPER_GUIDE_CODES_H_
