// The queued messages of a module.
#include "text/queued_messages.h"

one_SuspendedMessage::one_SuspendedMessage(uint8_t language, const char* text)
    : language(language), message_text(BigStrDup(text)) {}

one_SuspendedMessage::~one_SuspendedMessage() { delete message_text; }
