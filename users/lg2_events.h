// The vocabulary of the day log: lg2_Events_abs, the source of event names, with the
// application's table brz9_Events (codes 0 to 18), and the key table of event values (codes 0 to
// 19).
#ifndef BRZ_USERS_LG2_EVENTS_H_
#define BRZ_USERS_LG2_EVENTS_H_

#include <cstdint>

class lg2_Events_abs {
 public:
  virtual ~lg2_Events_abs() = default;
  // The last valid event code.
  virtual int32_t last_event() = 0;
  // The name of an event code; null when it has none.
  virtual const char* event_name(int32_t code) = 0;
};

// Event codes of the application.
enum brz9_event : int32_t {
  kEvNewSession = 0, kEvExtExec = 1, kEvPg = 2, kEvRgNUser = 3, kEvTblKWSearch = 4,
  kEvSelect = 5, kEvList = 6, kEvCoInList = 7, kEvVCo = 8, kEvCoInfo = 9, kEvEm = 10,
  kEvConsult = 11, kEvSendForm = 12, kEvGrntMsg = 13, kEvAdvView = 14, kEvAdvClick = 15,
  kEvPrint = 16, kEvExport = 17, kEvHtmSwap = 18
};

// The application's events: last code 18, "NewSession" ... "HTM_SWAP"; any other code
// "ev_UNKNOWN!!!".
class brz9_Events : public lg2_Events_abs {
 public:
  int32_t last_event() override { return kEvHtmSwap; }
  const char* event_name(int32_t code) override;
};

// Key codes of event values.
enum lg2_key : int32_t {
  kLgKeyEv = 0, kLgKeySubtype = 1, kLgKeyType = 2, kLgKeyId = 3, kLgKeyXFrom = 4, kLgKeyAccON = 5,
  kLgKeyLogin = 6, kLgKeyLang = 7, kLgKeyCond = 8, kLgKeyZone = 9, kLgKeyAddres = 10, kLgKeySrcBase = 11,
  kLgKeyName = 12, kLgKeyUlOp = 13, kLgKeyStatus = 14, kLgKeyTag = 15, kLgKeyReason = 16, kLgKeyModule = 17,
  kLgKeySite = 18, kLgKeyReferrer = 19
};
inline constexpr int32_t kLg2KeyCount = 20;

// The name of a key code ("ev", "subtype", ... "referrer"); null for a code not in the table.
const char* lg2_key_name(int32_t code);
// The code of a key name; -1 for a name not in the table.
int32_t lg2_key_code(const char* name);

#endif  // BRZ_USERS_LG2_EVENTS_H_
