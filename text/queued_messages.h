// The queued messages of a module: a text with its language, shown on the next page. Error messages
// are a kind of their own with the same shape.
#ifndef BRZ_TEXT_QUEUED_MESSAGES_H_
#define BRZ_TEXT_QUEUED_MESSAGES_H_

#include <cstdint>

#include "text/big_str.h"

class one_SuspendedMessage {
 public:
  // Keeps the language and a copy of text (none for a null text, or one longer than 65,534 characters).
  one_SuspendedMessage(uint8_t language, const char* text);
  ~one_SuspendedMessage();
  one_SuspendedMessage(const one_SuspendedMessage&) = delete;
  one_SuspendedMessage& operator=(const one_SuspendedMessage&) = delete;

  // The text; null when the message holds none.
  const char* text() const { return message_text != nullptr ? message_text->chars : nullptr; }

  uint8_t language;
  BigStr* message_text;
};

class one_ErrorMessage : public one_SuspendedMessage {
 public:
  one_ErrorMessage(uint8_t language, const char* text) : one_SuspendedMessage(language, text) {}
};

#endif  // BRZ_TEXT_QUEUED_MESSAGES_H_
