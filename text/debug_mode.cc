// The extended debug mode switch and trace buffer copies.
#include "text/debug_mode.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "text/log_file.h"

namespace {

std::atomic<int> g_debug_mode{0};

}  // namespace

int Brz_GetDebugMode() { return g_debug_mode.load(); }

void Brz_SetDebugMode(int mode) {
  g_debug_mode.store(mode);
  Brz_WriteToLogFile(mode != 0 ? "Extended debug mode ON!" : "Extended debug mode OFF!");
}

void CopyMessageLimited(char* buffer, const char* message) {
  if (message == nullptr) message = "";
  size_t i = 0;
  for (; i < static_cast<size_t>(kTraceKeep) && message[i] != '\0'; ++i) buffer[i] = message[i];
  if (i < static_cast<size_t>(kTraceKeep)) {
    buffer[i] = '\0';
    return;
  }
  size_t total = i + strlen(message + i);
  // 200 + 13 + at most 20 digits + NUL stays inside the 257 bytes.
  snprintf(buffer + kTraceKeep, kTraceBufferSize - kTraceKeep, " ... total = %zu", total);
}
