// The map section: entries, the ID search, saving and joining.
#include "storage/brz_map.h"

#include <cstring>

#include "storage/coding.h"
#include "text/log_file.h"

namespace {

const char kLabelNotFound[] = "BRZ Map Label NOT found!";

// The result must fit in 16 bits, as must a page of 16 entries: 1019 extra values give 4094 bytes
// and a page of 65504, while 1020 would give 65568.
uint16_t EntrySize(uint16_t orders) { return static_cast<uint16_t>(4 * orders + 18); }

}  // namespace

// Fields go to fixed byte offsets, independent of the struct's padding. The extra values behind
// byte 17 are left alone, so the caller must set them.
void _BRZMpItemStru::Encode(void* entry) const {
  unsigned char* b = static_cast<unsigned char*>(entry);
  EncodeInt32(b, id);
  EncodeInt32(b + 4, spare);
  EncodeInt32(b + 8, position);
  EncodeInt32(b + 12, length);
  EncodeFixed8(b + 16, spare_byte);
  EncodeFixed8(b + 17, flag);
}

_BRZMpItemStru _BRZMpItemStru::Decode(const void* entry) {
  const unsigned char* b = static_cast<const unsigned char*>(entry);
  _BRZMpItemStru item;
  item.id = DecodeInt32(b);
  item.spare = DecodeInt32(b + 4);
  item.position = DecodeInt32(b + 8);
  item.length = DecodeInt32(b + 12);
  item.spare_byte = DecodeFixed8(b + 16);
  item.flag = DecodeFixed8(b + 17);
  return item;
}

BRZMap::BRZMap()
    : reserved_(-1), block_offset_(-1), sequential_(0), orders_(0), item_size_(0) {
  std::memset(label_, 0, sizeof label_);
  std::memcpy(label_, kBRZMapLabel, sizeof kBRZMapLabel - 1);
}

BRZMap::~BRZMap() = default;

int BRZMap::CreateNewMap(WindowHandle owner, const char* name, uint16_t n) {
  if (n > kBRZMapMaxOrders) {
    Brz_WriteToLogFile("BRZMap::CreateNewMap -> too many extra values for an entry page");
    return 0;
  }
  orders_ = n;
  item_size_ = EntrySize(n);
  // An empty map counts as sequential. AddItem can only clear the flag; a later matching ID does
  // not set it again.
  sequential_ = 1;
  return block_.Create(owner, kBRZMapEntriesOnPage * item_size_, item_size_, name) == 1 ? 1 : 0;
}

int32_t BRZMap::AddItem(const void* entry) {
  char* place = block_.FixGetMem();
  if (place == nullptr) return -1;
  std::memcpy(place, entry, item_size_);
  // Read after FixGetMem, so this is the new entry's own index. IDs 0, 1, 2 keep the flag; an ID
  // of 5 at index 2 clears it.
  const int32_t index = block_.FixGetMaxUsedNum();
  if (static_cast<uint32_t>(index) != DecodeFixed32(place)) sequential_ = 0;
  return index;
}

char* BRZMap::GetMapItem(int32_t index) { return block_.FixJumpTo(index); }

uint32_t BRZMap::GetID(int32_t index) {
  const char* entry = GetMapItem(index);
  return entry != nullptr ? DecodeFixed32(entry) : 0xFFFFFFFFu;
}

int32_t BRZMap::GetHandler(uint32_t id) {
  // An ID past the last entry comes back as an index for which GetMapItem gives null, so the
  // caller has to check the entry.
  if (sequential_ != 0) return static_cast<int32_t>(id);
  int32_t low = 0;
  int32_t high = block_.FixGetMaxUsedNum();
  while (low <= high) {
    // For IDs 10, 20, 30, 40 and a search for 30, the middle is 1 (20, too small), then low = 2
    // and the middle is 2, the answer. Among equal IDs the one probed first is given, not
    // necessarily the lowest index.
    const int32_t middle = low + (high - low) / 2;
    const char* entry = GetMapItem(middle);
    if (entry == nullptr) return -1;
    const uint32_t probe = DecodeFixed32(entry);
    if (probe == id) return middle;
    if (probe < id) low = middle + 1;
    else high = middle - 1;
  }
  return -1;
}

void BRZMap::EncodeHeader(unsigned char* out) const {
  std::memcpy(out, label_, kBRZMapLabelSize);
  EncodeInt32(out + 32, reserved_);
  EncodeInt32(out + 36, block_offset_);
  EncodeFixed8(out + 40, sequential_);
  EncodeFixed16(out + 41, orders_);
}

bool BRZMap::WriteHeaderAt(FileHandle file, int32_t offset) const {
  unsigned char header[kBRZMapHeaderSize];
  EncodeHeader(header);
  return FileSeek(file, offset) == offset &&
         FileWrite(file, header, kBRZMapHeaderSize) == kBRZMapHeaderSize;
}

int32_t BRZMap::SaveMap(FileHandle file) {
  const int32_t start = FileSeekEnd(file);
  // The first header takes up its 43 bytes so that the block is saved behind it; the second write
  // fills in the block's offset, which only Save can give.
  if (start < 0 || !WriteHeaderAt(file, start)) return -1;
  reserved_ = 0;
  block_offset_ = block_.Save(file);
  if (!WriteHeaderAt(file, start)) return -1;
  return block_offset_ < 0 ? -1 : start;
}

int BRZMap::JoinMap(WindowHandle owner, FileHandle file, int32_t offset) {
  unsigned char header[kBRZMapHeaderSize];
  if (offset < 0 || FileSeek(file, offset) != offset ||
      FileRead(file, header, kBRZMapHeaderSize) != kBRZMapHeaderSize ||
      std::memcmp(header, kBRZMapLabel, sizeof kBRZMapLabel) != 0) {
    current_SysMessage()->StopMessage(owner, kLabelNotFound);
    return 0;
  }
  std::memcpy(label_, header, kBRZMapLabelSize);
  reserved_ = DecodeInt32(header + 32);
  block_offset_ = DecodeInt32(header + 36);
  sequential_ = DecodeFixed8(header + 40);
  orders_ = DecodeFixed16(header + 41);
  // The entry size stays 0 until the block has joined and its step agrees with the header.
  item_size_ = 0;
  if (block_.Join(owner, file, block_offset_) != 1) return 0;
  // The limit is tested first because EntrySize wraps at 16 bits: 16384 extra values would give
  // 18, the size of an entry with none.
  if (orders_ > kBRZMapMaxOrders || block_.GetFixStep() != EntrySize(orders_)) {
    Brz_WriteToLogFile("BRZMap::JoinMap -> the saved entries do not have the size of the header");
    block_.FreeAndCloseAll(0);
    return 0;
  }
  item_size_ = EntrySize(orders_);
  return 1;
}
