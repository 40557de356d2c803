// Writers of the maker's product classification "dravent.bin" and of its link file set
// "wf_lnks._ft" (the layouts are described at the top of model/maker_classification.h).
//
// What the files leave to their producer, decided here:
// - A hierarchy item is 8 bytes: {u32 item number, u32 second key}, and the second key is always
//   kDvtAnySecondKey (every bit set), the key for_each_child searches for; so the hierarchy is
//   sorted by number alone and holds each number once.
// - The header bytes that are not read, and the bytes of a link item that are not read (7-15, 17,
//   22-31), are written 0.
// - The text block holds the version table, then the localisation table, then the name texts in
//   name-index order.
#ifndef BRZ_MODEL_MAKER_CLASSIFICATION_WRITER_H_
#define BRZ_MODEL_MAKER_CLASSIFICATION_WRITER_H_

#include <cstdint>
#include <string>
#include <vector>

// One name of an item. The text is a single-byte text in its language's code page.
struct dvt_name {
  uint8_t version = 0;
  uint8_t localisation = 0;
  int32_t number = 0;
  uint8_t level = 0;
  uint8_t language = 0;
  std::string text;
};

struct dravent_contents {
  std::vector<uint8_t> languages;          // the classification's languages (at most 128)
  std::vector<std::string> versions;       // labels of 1 to 7 characters; index 0 the current one
  std::vector<std::string> localisations;  // labels of 1 to 7 characters; index 0 the default
  std::vector<uint32_t> items;             // the hierarchy's item numbers
  std::vector<dvt_name> names;
};

// Longest name text the writer takes (characters).
inline constexpr size_t kDvtNameMax = 1000;

// Writes "<folder>/dravent.bin" (beside under a temporary name, then renamed over it) with work
// files in work_folder (removed afterwards). False with a message for more than 128 languages, a
// label that is empty, longer than 7 characters or repeated, more than 255 labels, an item number
// given twice or not of 8 digits, a name of a version or localisation that is not in the tables,
// two names with one key, an empty or overlong name, or a file that cannot be written.
bool write_dravent(const char* folder, const char* work_folder, const dravent_contents& contents,
                   std::string* error);

// One link: an item of an older version and the current item it became.
struct dvt_link {
  uint8_t version = 0;
  uint8_t localisation = 0;
  int32_t number = 0;
  uint8_t level = 0;
  uint8_t target_version = 0;
  int32_t target_number = 0;
};

// Writes the set "<folder>/wf_lnks._ft", sorted by key (links of one key in the order given),
// under a temporary name then renamed, replacing a set there. False with a message.
bool write_dravent_links(const char* folder, const std::vector<dvt_link>& links,
                         std::string* error);

#endif  // BRZ_MODEL_MAKER_CLASSIFICATION_WRITER_H_
