// TRegistry: the program's registry over one settings file of the user,
// $XDG_CONFIG_HOME/brazenhall/registry.ini (mode 0600), one section a key path below its root
// ("[HKEY_CURRENT_USER/Software/brz9]"). A string value is kept as its text ("Path=/home/u/brz9"),
// any other type, and a string that could not stand as a line, as "<type>:<hex of the bytes>", so
// that GetValue gives back the type and bytes PutValue was given. Every call re-reads the file
// under an exclusive lock and writes it beside and renames it, so two programs never lose each
// other's values. SysErrorMessage shows the system's text of an error number.
#ifndef BRZ_SHELL_T_REGISTRY_H_
#define BRZ_SHELL_T_REGISTRY_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Root keys.
using HKEY = const char*;
inline constexpr HKEY HKEY_CURRENT_USER = "HKEY_CURRENT_USER";
inline constexpr HKEY HKEY_LOCAL_MACHINE = "HKEY_LOCAL_MACHINE";

// Value types.
enum : uint32_t { REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4 };

class TRegistry {
 public:
  // With a root key, connects (a machine name is refused: there is no remote registry).
  TRegistry(HKEY root, const char* machine);
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // The file the registry is kept in (XDG config folder; "" when none can be had). Tests set it.
  static std::string file_path();

  bool Connect(HKEY root, const char* machine);
  void UnConnect();
  bool KeyExist(const char* sub_key);
  bool NewKey(const char* sub_key);
  bool DeleteKey(const char* sub_key);
  // Only for an existing sub-key.
  bool PutValue(const char* name, uint32_t type, const void* data, uint32_t size, const char* sub_key);
  // *size in: the room of data; out: the value's size. Every out argument is required.
  bool GetValue(const char* name, uint32_t* type, void* data, uint32_t* size, const char* sub_key);
  bool ClassExist(const char* name, const char* sub_key);
  bool DeleteValue(const char* name, const char* sub_key);

 private:
  struct value {
    uint32_t type = REG_SZ;
    std::vector<uint8_t> bytes;
  };
  using key_values = std::vector<std::pair<std::string, value>>;
  using tree = std::map<std::string, key_values>;

  // The section name of a sub-key ("\Software\brz9" -> "<root>/Software/brz9"); "" for null.
  std::string section_of(const char* sub_key) const;
  // Reads the file under the lock, lets change() alter the tree, writes it when change() says so.
  // False (errno-like code in *error) when the file cannot be read or written.
  template <typename Change>
  bool update(Change change, int* error);

  std::string root_;
};

// Shows the system's text of an error number in an error box with the caption; 0 shows nothing.
void SysErrorMessage(const char* caption, int code);

#endif  // BRZ_SHELL_T_REGISTRY_H_
