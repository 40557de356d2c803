// The on-line start address.
#include "online/online_start_url.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/url_coding.h"
#include "platform/clock.h"
#include "storage/priv_ini_file_abs.h"
#include "text/lang_names.h"

namespace {

// Writes its own leading '&', so *out must already hold the '?' and a first field. The name goes
// in unencoded.
void AddField(std::string* out, const char* name, const std::string& value) {
  // Three bytes for each byte of the value in case all become %XX, plus the terminator: "a b" gets
  // 10.
  std::vector<char> encoded(value.size() * 3 + 1);
  UrlEncode(encoded.data(), static_cast<int32_t>(encoded.size()), value.c_str());
  *out += std::string("&") + name + "=" + encoded.data();
}

// Counts bytes, not characters.
std::string Cut(std::string text, size_t limit) {
  if (text.size() > limit) text.resize(limit);
  return text;
}

}  // namespace

bool build_online_start_url(std::string* out, PrivIniFile_abs* setup, const char* database_id, const char* product,
                            bool removable, online_start_user_abs* user) {
  char base[256];
  // The default stands when there is no setup file or no database id.
  std::snprintf(base, sizeof base, "%s", kMasterDefault);
  if (setup != nullptr && database_id != nullptr && database_id[0] != 0) {
    setup->GetString("masters", database_id, base, sizeof base, kMasterDefault);
  }
  char l1[kLangShortNameSize], l2[kLangShortNameSize], rnd[16];
  GetLangShortName(user->shell_language(), l1);
  GetLangShortName(user->data_language(), l2);
  std::snprintf(rnd, sizeof rnd, "%.8X", GetTickCount());
  *out = std::string(base) + "/cgi-bin/brz9?XFrom=$CDROM$&_BRZ=$CDROM$";
  AddField(out, "_l1", l1);
  AddField(out, "_l2", l2);
  AddField(out, "_RT", removable ? "1" : "0");
  AddField(out, "_Pr", product == nullptr ? "" : product);
  std::string editions;
  // Keys "A" and "B" give "A;B"; no separator is written while the list is still empty.
  for (const std::string& key : user->edition_keys()) editions += (editions.empty() ? "" : ";") + Cut(key, 31);
  AddField(out, "edts", editions);
  AddField(out, "_Name", user->user_name());
  AddField(out, "_Password", user->session_password());
  AddField(out, "_Region", Cut(user->user_setting("Region", "XX:XX"), 31));
  AddField(out, "rnd", rnd);
  for (const char* key : {"Company", "FullAddress", "Person", "Titul", "Phone", "Fax", "EMail", "URL"}) {
    // Both cuts come before the encoding, so they cannot split a %XX sequence.
    AddField(out, (std::string("_") + key).c_str(), Cut(user->translate(Cut(user->user_setting(key, ""), 255)), 1023));
  }
  // A missing setting counts as 1; text that does not start with a number counts as 0.
  AddField(out, "_OpenMyData", std::atoi(user->user_setting("OpenMyData", "1").c_str()) != 0 ? "1" : "0");
  // The limit applies to the encoded address, and the fields added last are lost first.
  if (out->size() > kStartUrlMax) out->resize(kStartUrlMax);
  return true;
}
