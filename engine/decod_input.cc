// Reading, decoding and looking up the fields of one request.
#include "engine/decod_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/url_coding.h"
#include "text/log_file.h"
#include "text/str_primitives.h"

namespace {

// Takes one request from a caller's text or the CGI environment and turns it into name and value
// pointers that the lookups search in arrival order. ReadEnviroment drops the old request,
// AllocateText supplies the buffer, and DecodeText runs the installed converter for a multipart
// body before DecodeInputBuf splits the buffer and decodes it in place. Text, table and last_index
// belong together: Free resets them as one, and field pointers handed out by the lookups die with
// it. The converter is shared by all DecodInput objects, so it must be installed before a
// multipart body arrives.
MultipartConverter g_multipart_converter = nullptr;

// True when an environment CONTENT_TYPE, cut at its first ';', is "multipart/form-data".
bool IsMultipart(const char* content_type) {
  static const char kMultipart[] = "multipart/form-data";
  const size_t n = sizeof(kMultipart) - 1;
  if (content_type == nullptr || std::strncmp(content_type, kMultipart, n) != 0) return false;
  // The first n characters matched, so index n is at most the terminating zero and can be read.
  // "multipart/form-data; boundary=x" passes, "multipart/form-data2" does not.
  return content_type[n] == '\0' || content_type[n] == ';';
}

// CONTENT_LENGTH as a decimal number: -1 when missing, not a number or not above 0. Lengths beyond
// the 64-bit range read as the largest value, which the body limit refuses.
long long ContentLength(const char* text) {
  if (text == nullptr) return -1;
  char* end = nullptr;
  long long value = std::strtoll(text, &end, 10);
  // strtoll leaves end at text when it found no digits. Trailing characters are tolerated, so
  // "12abc" gives 12.
  if (end == text || value <= 0) return -1;
  return value;
}

void LogLine(const char* format, long long a, long long b) {
  char line[160];
  // A format may use at most two %lld arguments; a line beyond 159 characters is cut.
  std::snprintf(line, sizeof(line), format, a, b);
  Brz_WriteToLogFile(line);
}

}  // namespace

MultipartConverter SetMultipartConverter(MultipartConverter converter) {
  MultipartConverter previous = g_multipart_converter;
  g_multipart_converter = converter;
  return previous;
}

DecodInput::DecodInput()
    : text_length(0),
      request_text(nullptr),
      upload_marks(nullptr),
      fields(nullptr),
      last_index(-1),
      upload_folder(nullptr),
      upload_error(0),
      body_limit_(kDefaultBodyLimit) {}

DecodInput::~DecodInput() {
  Free();
  // Free leaves the folder alone because it outlasts single requests, so it is released only here.
  delete upload_folder;
  upload_folder = nullptr;
}

void DecodInput::Free() {
  std::free(request_text);
  std::free(fields);
  std::free(upload_marks);
  request_text = nullptr;
  fields = nullptr;
  upload_marks = nullptr;
  text_length = 0;
  last_index = -1;
}

void DecodInput::SetBodyLimit(int32_t bytes) { body_limit_ = bytes < 0 ? 0 : bytes; }

bool DecodInput::AllocateText(int32_t length) {
  // The length is widened before 1 is added, so INT32_MAX cannot overflow. The zero fill
  // terminates the text even when fewer bytes than announced arrive.
  request_text = static_cast<char*>(std::calloc(static_cast<size_t>(length) + 1, 1));
  if (request_text == nullptr) {
    Brz_WriteToLogFile("InputBuf == NULL");
    text_length = 0;
    return false;
  }
  text_length = length;
  return true;
}

void DecodInput::DecodeText(bool multipart) {
  if (multipart) {
    if (g_multipart_converter == nullptr) {
      Brz_WriteToLogFile("DecodInput: multipart/form-data body refused (no converter)");
      Free();
      return;
    }
    g_multipart_converter(*this);
  }
  // The converter may have replaced request_text, so decoding starts from the member again.
  // Freeing on 0 keeps no text around without a field table.
  if (DecodeInputBuf() == 0) Free();
}

void DecodInput::ReadEnviroment(int32_t, char**, const char* text) {
  // Runs before the copy, so text must not point into this object's own buffer. An empty text ends
  // with no fields and does not fall back to CGI.
  Free();
  if (text == nullptr) {
    ReadCgiRequest();
    return;
  }
  size_t length = std::strlen(text);
  if (length == 0) return;
  if (length > static_cast<size_t>(INT32_MAX - 1)) {
    Brz_WriteToLogFile("DecodInput: request text too long, refused");
    return;
  }
  if (!AllocateText(static_cast<int32_t>(length))) return;
  std::memcpy(request_text, text, length);
  DecodeText(false);
}

void DecodInput::ReadCgiRequest() {
  const char* method = std::getenv("REQUEST_METHOD");
  if (method == nullptr || method[0] == '\0') return;
  if (std::strcmp(method, "GET") == 0) {
    const char* query = std::getenv("QUERY_STRING");
    if (query == nullptr || query[0] == '\0') return;
    size_t length = std::strlen(query);  // environment strings are far below 2 GiB
    if (!AllocateText(static_cast<int32_t>(length))) return;
    std::memcpy(request_text, query, length);
    DecodeText(false);
    return;
  }
  if (std::strcmp(method, "POST") != 0) return;
  long long length = ContentLength(std::getenv("CONTENT_LENGTH"));
  if (length <= 0) return;
  if (length > body_limit_) {
    LogLine("DecodInput: CONTENT_LENGTH = %lld over the limit of %lld, refused", length, body_limit_);
    return;
  }
  if (!AllocateText(static_cast<int32_t>(length))) return;
  size_t got = 0;
  // fread may return less than asked for, so reading goes on until the length is reached; a count
  // of 0 means end of input or an error.
  while (got < static_cast<size_t>(length)) {
    size_t n = std::fread(request_text + got, 1, static_cast<size_t>(length) - got, stdin);
    if (n == 0) break;
    got += n;
  }
  if (got < static_cast<size_t>(length)) {
    LogLine("DecodInput: CONTENT_LENGTH = %lld, body read = %lld bytes", length, static_cast<long long>(got));
  }
  // The converter goes by text_length, as a multipart body may hold zero bytes, so this must be
  // the count received and not the one announced.
  text_length = static_cast<int32_t>(got);
  if (got == 0) {
    Free();
    return;
  }
  DecodeText(IsMultipart(std::getenv("CONTENT_TYPE")));
}

bool DecodInput::use_this_variable(const char* name) const {
  return name == nullptr || std::strcmp(name, "referrer") != 0;
}

int32_t DecodInput::DecodeInputBuf() {
  if (request_text == nullptr || request_text[0] == '\0') return 0;
  std::free(fields);
  fields = static_cast<Field*>(std::calloc(kMaxFields, sizeof(Field)));
  last_index = -1;
  if (fields == nullptr) {
    Brz_WriteToLogFile("DecodInput: field table == NULL");
    return 0;
  }
  // Names and values are decoded to the write offset, which never passes the token being read:
  // decoded text is never longer than its source.
  size_t write = 0;
  int32_t dropped = 0;
  StrTokState state;
  for (char* token = StrTokFirst(&state, request_text, "&"); token != nullptr;
       token = StrTokNext(&state, "&")) {
    char* equals = std::strchr(token, '=');
    if (equals != nullptr) *equals = '\0';
    if (!use_this_variable(token)) continue;
    // Tokens past the limit are still walked so that the log can give a total: 300 accepted fields
    // fill indexes 0 to 255 and report 44 dropped.
    if (last_index + 1 >= kMaxFields) {
      ++dropped;
      continue;
    }
    Field& field = fields[++last_index];
    // In "a%20b=1&c" the name becomes "a b" at offset 0 and the value "1" goes to offset 4, so
    // write becomes 6; "c", read from offset 8, is then stored at 6.
    field.name = request_text + write;
    UrlDecode(field.name, token);
    size_t name_length = std::strlen(field.name);
    if (equals == nullptr) {
      // No value: the name's own terminating zero is the empty value, so the next token stays intact.
      field.value = field.name + name_length;
      write += name_length + 1;
    } else {
      field.value = field.name + name_length + 1;
      UrlDecode(field.value, equals + 1);
      write += name_length + 1 + std::strlen(field.value) + 1;
    }
  }
  if (dropped > 0) {
    LogLine("DecodInput: more than %lld fields, %lld dropped", static_cast<long long>(kMaxFields), dropped);
  }
  return 1;
}

const char* DecodInput::Find(const char* name) const {
  // The other overload changes nothing, so casting const away here is harmless.
  return const_cast<DecodInput*>(this)->Find(name);
}

char* DecodInput::Find(const char* name) {
  if (fields == nullptr || name == nullptr) return nullptr;
  for (int32_t i = 0; i <= last_index; ++i) {
    if (std::strcmp(fields[i].name, name) == 0) return fields[i].value;
  }
  return nullptr;
}

const char* DecodInput::Find(const char* name, const char* default_text) const {
  const char* value = Find(name);
  return value != nullptr && value[0] != '\0' ? value : default_text;
}

const char* DecodInput::ExFind(const char* name) const {
  if (fields == nullptr || name == nullptr) return nullptr;
  size_t n = std::strlen(name);
  for (int32_t i = 0; i <= last_index; ++i) {
    const char* field = fields[i].name;
    // The prefix test comes first so that field[n] lies within the name. memchr rejects a name
    // that itself holds a '.': "btn" finds "btn.x", but asking for "btn.x" finds nothing.
    if (std::strncmp(field, name, n) == 0 && (field[n] == '\0' || field[n] == '.') &&
        std::memchr(field, '.', n) == nullptr) {
      return fields[i].value;
    }
  }
  return nullptr;
}

const char* DecodInput::ExFind2(const char* text, const char* default_text) const {
  if (fields == nullptr || text == nullptr) return default_text;
  size_t n = std::strlen(text);
  for (int32_t i = 0; i <= last_index; ++i) {
    // An empty text has n = 0 and therefore matches the first field.
    if (std::strncmp(fields[i].name, text, n) == 0) return fields[i].value;
  }
  return default_text;
}

bool DecodInput::IsNoValid() const { return request_text == nullptr || fields == nullptr || last_index < 0; }

bool DecodInput::scan_all(void* user, ScanCallback callback) const {
  if (fields == nullptr || callback == nullptr) return true;
  for (int32_t i = 0; i <= last_index; ++i) {
    if (!callback(fields[i].name, fields[i].value, user)) return false;
  }
  return true;
}
