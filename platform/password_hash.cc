// Password records over libcrypt (crypt_gensalt_rn for yescrypt salts, crypt_r to hash).
#include "platform/password_hash.h"

#include <crypt.h>

#include <atomic>
#include <cstring>
#include <memory>

namespace {

std::atomic<int> g_cost{0};

constexpr char kYescryptPrefix[] = "$y$";
constexpr size_t kHashLength = 43;

bool IsCryptChar(char c) {
  return c == '.' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

// Length of the run of crypt characters starting at text.
size_t CryptRun(const char* text) {
  size_t n = 0;
  while (IsCryptChar(text[n])) ++n;
  return n;
}

// Hashes the password with the setting into data->output; null when the library refuses.
const char* Hash(const char* password, const char* setting, crypt_data* data) {
  std::memset(data, 0, sizeof *data);
  const char* out = crypt_r(password, setting, data);
  if (out == nullptr || out[0] == '*') return nullptr;
  return out;
}

}  // namespace

void SetPasswordHashCost(int cost) { g_cost.store(cost < 0 || cost > 11 ? 0 : cost); }

namespace {

// The parameters of the library's lowest cost ("j75": N = 1024, r = 8, a block of 1 MiB) and of a
// quick record ("j/.": N = 4, r = 1, a block of 512 bytes, the smallest the library takes), which
// crypt reads back from the record itself.
constexpr char kLowestCostParameters[] = "$y$j75$";
constexpr char kQuickParameters[] = "$y$j/.$";

// A record of the password at the cost; with `quick`, with the quick parameters in place of the
// lowest cost's.
bool MakeRecordOfCost(const char* password, int cost, bool quick, std::string* record) {
  record->clear();
  if (password == nullptr) return false;
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  if (crypt_gensalt_rn(kYescryptPrefix, cost, nullptr, 0, setting, sizeof setting) ==
      nullptr) {
    return false;
  }
  const size_t parameters = sizeof kLowestCostParameters - 1;
  if (quick && std::strncmp(setting, kLowestCostParameters, parameters) == 0) {
    std::memcpy(setting, kQuickParameters, parameters);
  }
  auto data = std::make_unique<crypt_data>();
  const char* out = Hash(password, setting, data.get());
  if (out == nullptr || !IsPasswordRecord(out)) return false;
  record->assign(out);
  std::memset(data.get(), 0, sizeof *data);
  return true;
}

}  // namespace

bool MakePasswordRecord(const char* password, std::string* record) {
  return MakeRecordOfCost(password, g_cost.load(), false, record);
}

bool MakeQuickPasswordRecord(const char* password, std::string* record) {
  return MakeRecordOfCost(password, 1, true, record);
}

bool IsPasswordRecord(const char* text) {
  if (text == nullptr || std::strlen(text) > kPasswordRecordMax) return false;
  if (std::strncmp(text, kYescryptPrefix, 3) != 0) return false;
  const char* p = text + 3;
  size_t parameters = CryptRun(p);
  if (parameters == 0 || p[parameters] != '$') return false;
  p += parameters + 1;
  size_t salt = CryptRun(p);
  if (salt == 0 || p[salt] != '$') return false;
  p += salt + 1;
  return CryptRun(p) == kHashLength && p[kHashLength] == '\0';
}

bool PasswordMatchesRecord(const char* password, const char* record) {
  if (password == nullptr || !IsPasswordRecord(record)) return false;
  auto data = std::make_unique<crypt_data>();
  const char* out = Hash(password, record, data.get());
  bool equal = out != nullptr && SecretsEqual(out, std::strlen(out), record, std::strlen(record));
  std::memset(data.get(), 0, sizeof *data);
  return equal;
}

bool SecretsEqual(const void* a, size_t a_size, const void* b, size_t b_size) {
  if (a_size != b_size) return false;
  const volatile unsigned char* x = static_cast<const unsigned char*>(a);
  const volatile unsigned char* y = static_cast<const unsigned char*>(b);
  unsigned char diff = 0;
  for (size_t i = 0; i < a_size; ++i) diff = static_cast<unsigned char>(diff | (x[i] ^ y[i]));
  return diff == 0;
}
