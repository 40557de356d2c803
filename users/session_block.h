// brz9x_user_session_data_mng: the 10,669-byte session block of the request processor, saved as
// the second part of session.bin. Offsets in the block (little-endian):
//   0 i32 state word (-1); 2052, 4104, 6156, 8208, 10260 i32 indices of the request processor
//   (-1); 10264, 10268, 10272 i32 display flags (1); 10276 byte request-processor flag (0);
//   10277 i32 run mode of the session (-1); 10281 char[64] portal origin (XFrom); 10345 text the
//   name of the open database (up to 10665); 10665 i32 mark 9876511. Other bytes are zero.
#ifndef BRZ_USERS_SESSION_BLOCK_H_
#define BRZ_USERS_SESSION_BLOCK_H_

#include <cstddef>
#include <cstdint>

class brz9x_user_session_data_mng {
 public:
  static constexpr int32_t kSize = 10669;
  static constexpr int32_t kStateWordAt = 0;
  static constexpr int32_t kIndexAt[5] = {2052, 4104, 6156, 8208, 10260};
  static constexpr int32_t kDisplayFlagAt[3] = {10264, 10268, 10272};
  static constexpr int32_t kProcessorFlagAt = 10276;
  static constexpr int32_t kRunModeAt = 10277;
  static constexpr int32_t kPortalOriginAt = 10281;
  static constexpr int32_t kPortalOriginSize = 64;
  static constexpr int32_t kDatabaseNameAt = 10345;
  static constexpr int32_t kMarkAt = 10665;
  static constexpr int32_t kDatabaseNameSize = kMarkAt - kDatabaseNameAt;
  static constexpr int32_t kMark = 9876511;

  // A zeroed block with the defaults.
  brz9x_user_session_data_mng();
  virtual ~brz9x_user_session_data_mng() = default;

  // 10669.
  virtual int32_t session_size() { return kSize; }
  // State word -1 and the three display flags 1.
  void reset_state();

  uint8_t* block() { return block_; }
  const uint8_t* block() const { return block_; }

  int32_t get_i32(int32_t offset) const;
  void set_i32(int32_t offset, int32_t value);
  uint8_t processor_flag() const { return block_[kProcessorFlagAt]; }
  void set_processor_flag(uint8_t flag) { block_[kProcessorFlagAt] = flag; }
  int32_t run_mode() const { return get_i32(kRunModeAt); }
  void set_run_mode(int32_t mode) { set_i32(kRunModeAt, mode); }
  // The portal origin (at most 63 characters); the field's last byte is zeroed first, so a block
  // read from a file always gives a terminated text.
  const char* portal_origin();
  void set_portal_origin(const char* text);
  // The name of the open database (at most 319 characters), terminated the same way.
  const char* database_name();
  void set_database_name(const char* text);

 private:
  // Copies text into a field of size bytes, cut and terminated.
  void set_text(int32_t offset, int32_t size, const char* text);
  // The field as a text, its last byte zeroed.
  const char* text_at(int32_t offset, int32_t size);
  uint8_t block_[kSize];
};

#endif  // BRZ_USERS_SESSION_BLOCK_H_
