// The writers of DecodInput: the request rebuilt as a query text, the HTML dumps of the fields and of
// the CGI environment (secrets left out), and the error message box.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/decod_input.h"
#include "platform/sys_message.h"

namespace {

// The CGI environment variables of HtmlDump_Env, in their order.
const char* const kEnvironmentNames[] = {
    "AUTH_TYPE",       "GATEWAY_INTERFACE", "HTTP_ACCEPT",          "HTTP_REFER",      "HTTP_ACCEPT_LANGUAGE",
    "HTTP_UA_PIXELS",  "HTTP_UA_COLOR",     "HTTP_UA_OS",           "HTTP_UA_CPU",     "HTTP_UA_AGENT",
    "HTTP_HOST",       "HTTP_CONNECTION",   "HTTP_ACCEPT_ENCODING", "HTTP_AUTHORIZATION", "HTTP_FORM",
    "HTTP_PRAGMA",     "CONTENT_LENGTH",    "PATH_INFO",            "PATH_TRANSLATED", "QUERY_STRING",
    "REMOTE_ADDR",     "REMOTE_HOST",       "REMOTE_USER",          "REQUEST_METHOD",  "SCRIPT_NAME",
    "SERVER_NAME",     "SERVER_PROTOCOL",   "SERVER_PORT",          "SERVER_SOFTWARE", "REMOTE_IDENT",
    "CONTENT_TYPE",    "UNIQUE_ID",
};

// Characters of a session token shown in a dump.
constexpr size_t kTokenShown = 4;

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// True when text holds word, letters compared without case (word in lower case).
bool ContainsNoCase(const char* text, const char* word) {
  size_t n = std::strlen(word);
  for (; *text != '\0'; ++text) {
    size_t i = 0;
    while (i < n && text[i] != '\0' && AsciiLower(text[i]) == word[i]) ++i;
    if (i == n) return true;
  }
  return false;
}

// Names whose values are secrets: never dumped.
bool IsSecretName(const char* name) {
  return ContainsNoCase(name, "pass") || ContainsNoCase(name, "pword") ||
         ContainsNoCase(name, "http_authorization");
}

// Names whose values are session tokens: dumped up to their first characters.
bool IsTokenName(const char* name) { return std::strcmp(name, "SSr") == 0 || std::strcmp(name, "PrimSSr") == 0; }

// A bounded writer into a caller's buffer: the text is cut where the first piece does not fit, nothing
// is written after that, and the text stays terminated.
class TextOut {
 public:
  // Writes from the start of the buffer (append: after the text it already holds).
  TextOut(char* out, int32_t out_size, bool append) : out_(out), size_(out_size > 0 ? out_size : 0) {
    if (size_ == 0 || out_ == nullptr) {
      size_ = 0;
      return;
    }
    if (append) {
      const void* end = std::memchr(out_, '\0', static_cast<size_t>(size_));
      length_ = end != nullptr ? static_cast<int32_t>(static_cast<const char*>(end) - out_) : size_ - 1;
    }
    out_[length_] = '\0';
  }

  // Appends up to n bytes of text.
  void Add(const char* text, size_t n) {
    if (cut_) return;
    for (; n > 0 && *text != '\0'; --n) {
      if (length_ + 1 >= size_) {
        cut_ = true;
        break;
      }
      out_[length_++] = *text++;
    }
    if (size_ > 0) out_[length_] = '\0';
  }
  void Add(const char* text) { Add(text, SIZE_MAX); }

  // Appends text HTML-escaped; an escape that does not fit whole is left out with the rest.
  void AddEscaped(const char* text) {
    for (; !cut_ && *text != '\0'; ++text) {
      const char* piece = Escape(*text);
      size_t n = piece != nullptr ? std::strlen(piece) : 1;
      if (length_ + static_cast<int32_t>(n) >= size_) {
        cut_ = true;
        return;
      }
      Add(piece != nullptr ? piece : text, n);
    }
  }

  // Appends a field value as a dump shows it: secrets as "***", tokens shortened.
  void AddDumpValue(const char* name, const char* value) {
    if (IsSecretName(name) && value[0] != '\0') {
      Add("***");
    } else if (IsTokenName(name) && std::strlen(value) > kTokenShown) {
      char shown[kTokenShown + 1] = {};
      std::memcpy(shown, value, kTokenShown);
      AddEscaped(shown);
      Add("...");
    } else {
      AddEscaped(value);
    }
  }

 private:
  static const char* Escape(char c) {
    switch (c) {
      case '&': return "&amp;";
      case '<': return "&lt;";
      case '>': return "&gt;";
      case '"': return "&#34;";
      case '\'': return "&#39;";
      default: return nullptr;
    }
  }

  char* out_;
  int32_t size_;
  int32_t length_ = 0;
  bool cut_ = false;
};

// Appends "<BR><B>" name "</B>=" and the variable's value as the environment dump shows it.
void DumpVariable(TextOut& text, const char* name) {
  text.Add("<BR><B>");
  text.AddEscaped(name);
  text.Add("</B>=");
  const char* value = std::getenv(name);
  if (value == nullptr) {
    text.Add("NULL");
  } else if (value[0] == '\0') {
    text.Add("<empty>");
  } else {
    text.AddDumpValue(name, value);
  }
}

}  // namespace

void DecodInput::RestorCmdLine(char* out, int32_t out_size) const {
  TextOut text(out, out_size, false);
  if (fields == nullptr) return;
  for (int32_t i = 0; i <= last_index; ++i) {
    if (i > 0) text.Add("&");
    text.Add(fields[i].name);
    text.Add("=");
    text.Add(fields[i].value);
  }
}

void DecodInput::HtmlDump(char* out, int32_t out_size) const {
  TextOut text(out, out_size, false);
  if (fields == nullptr) return;
  for (int32_t i = 0; i <= last_index; ++i) {
    text.Add("<BR><B>");
    text.AddEscaped(fields[i].name);
    text.Add(" = </B><I>");
    text.AddDumpValue(fields[i].name, fields[i].value);
    text.Add("</I>");
  }
}

void DecodInput::HtmlDump_Env(char* out, int32_t out_size) const {
  TextOut text(out, out_size, false);
  for (const char* name : kEnvironmentNames) DumpVariable(text, name);
}

void DecodInput::HtmlDump_Env(char* out, int32_t out_size, const char* name) const {
  if (name == nullptr) return;
  TextOut text(out, out_size, true);
  DumpVariable(text, name);
}

int32_t DecodInput::ProcessError(const char* text) const {
  SysMessageBox(nullptr, text, "", MB_OK | MB_ICONWARNING | MB_TASKMODAL);
  return 0;
}
