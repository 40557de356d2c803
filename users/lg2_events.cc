// The event names of the application and the key table of the day log.
#include "users/lg2_events.h"

#include <cstring>

namespace {

// Turns event and key codes into names by using the code as the array index, and key names back
// into codes by a linear search, so the order of both tables must match the enums brz9_event and
// lg2_key.
constexpr const char* kEventNames[] = {
    "NewSession", "ExtExec", "Pg",       "RgNUser",  "TblKWSearch", "Select",   "List!",
    "CoInList",   "VCo",     "CoInfo",   "em",       "consult",     "SendForm", "GrntMsg",
    "adv_View",   "adv_Click", "print",  "export",   "HTM_SWAP"};

constexpr const char* kKeyNames[kLg2KeyCount] = {
    "ev",   "subtype", "type",   "id",  "XFrom",  "AccON", "Login",  "Lang",   "Cond",  "_Zone",
    "Addres", "SrcBase", "name", "UlOp", "Status", "Tag",  "Reason", "module", "site", "referrer"};

}  // namespace

const char* brz9_Events::event_name(int32_t code) {
  // Gives a printable text for a bad code, where lg2_key_name gives null.
  if (code < 0 || code > kEvHtmSwap) return "ev_UNKNOWN!!!";
  return kEventNames[code];
}

const char* lg2_key_name(int32_t code) {
  if (code < 0 || code >= kLg2KeyCount) return nullptr;
  return kKeyNames[code];
}

int32_t lg2_key_code(const char* name) {
  if (name == nullptr) return -1;
  for (int32_t i = 0; i < kLg2KeyCount; ++i) {
    // The match is case-sensitive: "Login" gives 6, "login" gives -1.
    if (std::strcmp(kKeyNames[i], name) == 0) return i;
  }
  return -1;
}
