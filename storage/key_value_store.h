// Key-value stores: a named settings file "<folder>/<name>.edb" with the one section [STORE] of
// key=value lines, opened into a work block "<folder>/<name>.$$$" (4096-byte pages), changed in
// memory and written back when closed. udb_control_* describes the folder of the stores,
// udb_DataContainer_* is one store. Store names are plain names (letters, digits, `_`, `-`, `.`).
#ifndef BRZ_STORAGE_KEY_VALUE_STORE_H_
#define BRZ_STORAGE_KEY_VALUE_STORE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class ExDataBlock;
class PrivIniFile;

// The section of every store.
inline constexpr char kStoreSection[] = "STORE";
// Page size of a store's work block.
inline constexpr uint32_t kStorePageSize = 4096;

// The description of a store folder: a name, the folder that holds the .edb files and a third
// text, each a copy ("" when none is given).
class udb_control_abs {
 public:
  udb_control_abs(const char* name, const char* folder, const char* param);
  virtual ~udb_control_abs() = default;

  virtual bool is_ready() = 0;
  virtual const char* name() = 0;
  virtual const char* folder() = 0;
  virtual const char* param() = 0;
  virtual void reserved_hook4() = 0;
  virtual int reserved_hook5() = 0;
  // Renames the store `old_name` to `new_name` in the folder; true when renamed.
  virtual bool rename_store(const char* old_name, const char* new_name) = 0;
  virtual bool reserved_hook7() = 0;
  virtual bool reserved_hook8() = 0;

 protected:
  std::string name_;
  std::string folder_;
  std::string param_;
};

class udb_control_easy : public udb_control_abs {
 public:
  udb_control_easy(const char* name, const char* folder, const char* param)
      : udb_control_abs(name, folder, param) {}

  // True.
  bool is_ready() override { return true; }
  const char* name() override { return name_.c_str(); }
  const char* folder() override { return folder_.c_str(); }
  const char* param() override { return param_.c_str(); }
  // Does nothing.
  void reserved_hook4() override {}
  // Gives 0.
  int reserved_hook5() override { return 0; }
  // Renames "<folder>/<old>.edb" to "<folder>/<new>.edb". False for names that are not plain,
  // a missing store, or an existing store of the new name (which stays as it is).
  bool rename_store(const char* old_name, const char* new_name) override;
  // True.
  bool reserved_hook7() override { return true; }
  bool reserved_hook8() override { return true; }
};

// A named key-value store. The two numbers are kept for derived classes (a table of names passes
// its key and value sizes).
class udb_DataContainer_abs {
 public:
  udb_DataContainer_abs(int32_t param1, int32_t param2) : param1_(param1), param2_(param2) {}
  virtual ~udb_DataContainer_abs() = default;

  virtual int kind_code() = 0;
  // Opens the store `name` of the control's folder, writable or (read_only) only for reading.
  // Gives 1 when open, else 0 (the store is closed).
  virtual int open_store(udb_control_abs* control, const char* name, bool read_only) = 0;
  // open_store, writable.
  int open_store(udb_control_abs* control, const char* name) {
    return open_store(control, name, false);
  }
  // Writes a writable store back and closes it; false when the file could not be written.
  virtual bool close_store() = 0;
  // Sets the key's value (null deletes the key); false when not stored.
  virtual bool set_value(const char* key, const char* value) = 0;
  // Copies the key's value into buffer (cut to size - 1 characters); gives true when it is not
  // empty. Without a buffer only that is learned.
  virtual bool get_value(const char* key, char* buffer, size_t size) = 0;
  virtual bool put_value(const char* key, const char* value) = 0;
  virtual int delete_value(const char* key) = 0;
  // Removes every key; false when the store is not open for writing.
  virtual bool clear_store() = 0;


 protected:
  int32_t param1_;
  int32_t param2_;
};

class udb_DataContainer_easy : public udb_DataContainer_abs {
 public:
  udb_DataContainer_easy(int32_t param1, int32_t param2);
  // close_store().
  ~udb_DataContainer_easy() override;
  udb_DataContainer_easy(const udb_DataContainer_easy&) = delete;
  udb_DataContainer_easy& operator=(const udb_DataContainer_easy&) = delete;

  using udb_DataContainer_abs::open_store;

  // Gives 12.
  int kind_code() override { return 12; }
  // Closes an open store first, then creates the work block (not shared, so a store open in one
  // process or object cannot be opened by another) and loads "<folder>/<name>.edb" (a missing
  // file gives an empty store). Gives 0, store closed, for a null control, a name that is not
  // plain, a work block that cannot be created or a file that cannot be read.
  int open_store(udb_control_abs* control, const char* name, bool read_only) override;
  // A writable store is written back without a backup; the work block and its file go.
  // True also when no store is open.
  bool close_store() override;
  // SetString in [STORE]. False when the store is closed or read-only, and for texts the file
  // could not read back: CR or LF in key or value, "=" in the key, a key starting with '[', a
  // blank or a comment character.
  bool set_value(const char* key, const char* value) override;
  // GetString from [STORE] with the default ""; false when the store is closed.
  bool get_value(const char* key, char* buffer, size_t size) override;
  // set_value.
  bool put_value(const char* key, const char* value) override { return set_value(key, value); }
  // set_value with a null value; gives 0.
  int delete_value(const char* key) override;
  // Deletes the section; true unless the store is closed or read-only.
  bool clear_store() override;

 private:
  std::unique_ptr<ExDataBlock> block_;
  std::unique_ptr<PrivIniFile> ini_;
  bool read_only_ = false;
};

#endif  // BRZ_STORAGE_KEY_VALUE_STORE_H_
