// usr_TALK_access: the localised texts of a user in two buffers, each with the language its
// text came in. The user object (usr_http) looks the texts up in the module's talk tables.
#ifndef BRZ_USERS_USR_TALK_ACCESS_H_
#define BRZ_USERS_USR_TALK_ACCESS_H_

#include <cstdint>
#include <memory>

class usr_TALK_access {
 public:
  usr_TALK_access();
  virtual ~usr_TALK_access() = default;

  // Copies the text of id into buffer (size bytes): the interface language's, else another's,
  // else the default; '^' becomes a line feed. *language is the text's language. Gives its length.
  virtual int32_t talk_text(const char* id, uint8_t* language, char* buffer, int32_t size,
                            uint8_t default_language, const char* default_text) = 0;
  // Looks id up into buffer 1 (grown to fit, up to 65,534 characters), '^' becoming a line feed;
  // gives the text.
  virtual const char* load_text1(const char* id, uint8_t default_language,
                                 const char* default_text) = 0;
  virtual uint8_t text1_language() { return buffers_[0].language; }
  virtual const char* text1() { return buffers_[0].chars.get(); }
  // The same into buffer 2.
  virtual const char* load_text2(const char* id, uint8_t default_language,
                                 const char* default_text) = 0;
  virtual uint8_t text2_language() { return buffers_[1].language; }
  virtual const char* text2() { return buffers_[1].chars.get(); }

  // Whether missing texts are recorded (1 by default).
  uint8_t record_missing() const { return record_missing_; }
  void set_record_missing(uint8_t flag) { record_missing_ = flag; }

 protected:
  // Copies text into buffer n (0 or 1) with its language, '^' becoming a line feed.
  void store_text(int n, const char* text, uint8_t language);

 private:
  struct text_buffer {
    uint8_t language = 0;
    std::unique_ptr<char[]> chars;
    uint16_t capacity = 0;
  };
  uint8_t record_missing_ = 1;
  text_buffer buffers_[2];
};

// Replaces every '^' of the text by a line feed, in place.
void talk_breaks_to_lines(char* text);

#endif  // BRZ_USERS_USR_TALK_ACCESS_H_
