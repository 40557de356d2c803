// Splitting multipart/form-data bodies, saving their uploaded files and converting the other parts
// into a query text.
#include "engine/multipart.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/decod_input.h"
#include "platform/file_system.h"
#include "text/case_conversion.h"
#include "text/log_file.h"

namespace fs = brz::fs;

namespace {

constexpr uint8_t kEnglish = 2;

// The order matters twice: ProcessFiles saves the fields in this order, and UploadFieldName takes
// number - 1 as the index. Part names are compared with these texts exactly, case included.
const char* const kUploadFields[kUploadFieldCount] = {
    "upl_file_Tag1", "upl_file_Tag2", "upl_file_Tag3", "upl_file_Tag4",
    "upl_file_Tag5", "upl_file_Tag6", "upl_file_Tag7", "upl_file_Tag8",
};

// The boundary occurrences of a body: the first line, then every CR LF followed by it.
struct Boundaries {
  int32_t length = 0;  // bytes of the boundary line
  int32_t count = 0;   // occurrences found
  bool more = false;   // the body holds more than kMultipartMaxBoundaries
  bool closed = false; // the last occurrence is the closing one ("--" follows it)
  // Offsets of the boundary lines themselves, past the CR LF before them. Part j lies between
  // at[j] and at[j + 1], so count occurrences enclose count - 1 parts.
  int32_t at[kMultipartMaxBoundaries] = {};
};

// One part between two occurrences: its header block and its content.
struct Part {
  int32_t headers = 0;        // first byte of the header lines
  int32_t headers_end = 0;    // the CR LF CR LF ending them
  int32_t content = 0;        // first content byte
  int32_t content_end = 0;    // the CR LF before the next boundary
  bool sound = false;         // false: no header end or no room for the closing CR LF
};

// What a header parameter search found.
enum class Param { kAbsent, kFound, kBroken };

// Finds the boundary line and its occurrences; false when the body has no CR LF or the line is
// 1 byte or shorter or too long.
bool FindBoundaries(const char* body, int32_t length, Boundaries* b) {
  int32_t line = Search(body, "\r\n", length, 2);
  if (line <= 1 || line >= kMultipartBoundarySize) return false;
  b->length = line;
  b->at[0] = 0;
  b->count = 1;
  // The CR LF in front keeps the same text in the middle of a line from counting as a boundary.
  // Only the start of the line is compared, so the closing line, with its extra "--", is found
  // too.
  std::string delimiter = "\r\n" + std::string(body, static_cast<size_t>(line));
  const int32_t n = static_cast<int32_t>(delimiter.size());
  // Starts at the CR LF that ends the first line, not after it, so a boundary on the very next
  // line is still found.
  int32_t from = line;
  for (;;) {
    int32_t found = Search(body + from, delimiter.data(), length - from, n);
    if (found < 0) break;
    // Tested only after a further occurrence was found, so a body with exactly
    // kMultipartMaxBoundaries of them does not set more, and at[] is never written past its end.
    if (b->count == kMultipartMaxBoundaries) {
      b->more = true;
      break;
    }
    b->at[b->count++] = from + found + 2;
    from += found + n;
  }
  // The length test comes before the two byte reads, so a body that ends right after the boundary
  // text is not read past its end.
  const int32_t last_end = b->at[b->count - 1] + line;
  b->closed = b->count > 1 && last_end + 2 <= length && body[last_end] == '-' && body[last_end + 1] == '-';
  return true;
}

// REQUIRES: j + 1 < b.count. Example: in "--AB", CR LF, "X: y", CR LF CR LF, "hi", CR LF, "--AB--"
// the boundaries stand at 0 and 18. Then start is 4, found 6, the headers run from 6 to 10 and the
// content from 14 to 16. Without a header end the part stays all zero and unsound, so HeaderParam
// finds nothing in it.
Part PartAt(const char* body, const Boundaries& b, int32_t j) {
  Part part;
  const int32_t start = b.at[j] + b.length;
  const int32_t end = b.at[j + 1];
  // The search begins at the CR LF of the boundary line, so a part with no header lines matches at
  // 0; headers_end would then lie before headers and is raised to it below.
  int32_t found = Search(body + start, "\r\n\r\n", end - start, 4);
  if (found < 0) return part;
  part.headers = start + 2;
  part.headers_end = start + found;
  if (part.headers_end < part.headers) part.headers_end = part.headers;
  part.content = start + found + 4;
  part.content_end = end - 2;
  // When the next boundary follows the empty line directly, content is end but content_end is end
  // - 2: the one CR LF cannot serve both as header end and as closing CR LF.
  part.sound = part.content_end >= part.content;
  return part;
}

// Finds `param="value"` in the header bytes (the parameter name in lower case, matched without
// case, standing after ';', a blank, a TAB or at a line start) and gives the value.
Param HeaderParam(const char* body, const Part& part, const char* param, std::string* value) {
  const std::string pattern = std::string(param) + "=\"";
  const int32_t n = static_cast<int32_t>(pattern.size());
  int32_t from = part.headers;
  while (from < part.headers_end) {
    int32_t found = TextSearch(body + from, pattern.c_str(), part.headers_end - from, n);
    if (found < 0) return Param::kAbsent;
    const int32_t at = from + found;
    // The byte before the match tells a whole parameter from the tail of a longer one: a search
    // for "name" also hits inside filename="a", where the byte before is 'e', and goes on one byte
    // later.
    const char before = at > part.headers ? body[at - 1] : '\n';
    if (before == ';' || before == ' ' || before == '\t' || before == '\n') {
      const int32_t first = at + n;
      // The closing quote is looked for only up to headers_end, so a missing one gives kBroken
      // instead of a value that runs on into the content.
      const void* quote = std::memchr(body + first, '"', static_cast<size_t>(part.headers_end - first));
      if (quote == nullptr) return Param::kBroken;
      value->assign(body + first, static_cast<const char*>(quote) - (body + first));
      return Param::kFound;
    }
    from = at + 1;
  }
  return Param::kAbsent;
}

// The error set here also makes the per-field ProcessFiles return at once, so after one refusal no
// further file of the request is saved.
void UploadFailed(DecodInput& input, const std::string& why) {
  input.upload_error = 1;
  Brz_WriteToLogFile(("upload refused: " + why).c_str());
}

// Saves the content of a file part under the plain, lower-cased base name of the sent name.
void SaveUpload(DecodInput& input, const char* body, const Part& part, const std::string& sent) {
  if (sent.size() >= static_cast<size_t>(kUploadFileNameSize)) {
    UploadFailed(input, "file name too long");
    return;
  }
  // The sent name may carry a path with either kind of separator: "C:\docs\A.TXT" becomes "A.TXT"
  // here and "a.txt" below.
  size_t slash = sent.find_last_of("\\/");
  std::string base = slash == std::string::npos ? sent : sent.substr(slash + 1);
  if (base.size() >= static_cast<size_t>(kUploadBaseNameSize)) {
    UploadFailed(input, "base name too long: " + base);
    return;
  }
  // Lower-cased before ResolveInFolder, so the name that is checked is the one the file gets.
  for (char& c : base) c = static_cast<char>(ChrToLower(static_cast<uint8_t>(c), kEnglish));
  std::string path;
  if (!fs::ResolveInFolder(input.upload_folder->chars, base.c_str(), &path)) {
    UploadFailed(input, "not a plain file name: " + base);
    return;
  }
  // Must stand before the size is taken: in an unsound part content_end can be less than content,
  // and the negative difference would become a huge size_t.
  if (!part.sound) {
    UploadFailed(input, "part without its content: " + base);
    return;
  }
  const size_t size = static_cast<size_t>(part.content_end - part.content);
  if (!fs::ReplaceFileContents(path.c_str(), body + part.content, size)) {
    UploadFailed(input, "can't write " + path);
  }
}

}  // namespace

const char* UploadFieldName(int32_t number) {
  return number >= 1 && number <= kUploadFieldCount ? kUploadFields[number - 1] : nullptr;
}

int32_t Search(const char* buffer, const char* pattern, int32_t length, int32_t n) {
  if (buffer == nullptr || pattern == nullptr || n <= 0 || length < n) return -1;
  for (int32_t p = 0; p + n <= length; ++p) {
    // Compares by count, not up to a NUL, so binary content with NUL bytes is searched to its end.
    if (buffer[p] == pattern[0] && std::memcmp(buffer + p, pattern, static_cast<size_t>(n)) == 0) return p;
  }
  return -1;
}

int32_t TextSearch(const char* buffer, const char* pattern, int32_t length, int32_t n) {
  if (buffer == nullptr || pattern == nullptr || n <= 0 || length < n) return -1;
  auto same = [](char c, char want) {
    const int32_t b = static_cast<uint8_t>(c);
    const int32_t w = static_cast<uint8_t>(want);
    return ChrToUpper(b, kEnglish) == w || ChrToLower(b, kEnglish) == w;
  };
  for (int32_t p = 0; p + n <= length; ++p) {
    int32_t i = 0;
    while (i < n && same(buffer[p + i], pattern[i])) ++i;
    if (i == n) return p;
  }
  return -1;
}

int32_t http_Cript(char* buffer, int32_t length, size_t capacity) {
  static const char kHex[] = "0123456789ABCDEF";
  if (buffer == nullptr || length < 0) return -1;
  // Built in a separate string because one byte can become three, and writing in place would
  // overwrite input not yet read. Example: "a b&" gives "a+b%26", length 6, which needs a capacity
  // of 7.
  std::string out;
  out.reserve(static_cast<size_t>(length) * 3);
  for (int32_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(buffer[i]);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  // Tested before the copy, which is what leaves the buffer unchanged on -1.
  if (out.size() + 1 > capacity) return -1;
  std::memcpy(buffer, out.c_str(), out.size() + 1);
  return static_cast<int32_t>(out.size());
}

void ProcessFiles(DecodInput& input, const char* field, const char* body, int32_t length) {
  if (input.upload_error != 0 || input.upload_folder == nullptr || input.upload_folder->chars == nullptr ||
      input.upload_folder->chars[0] == '\0' || field == nullptr || body == nullptr) {
    return;
  }
  Boundaries b;
  if (!FindBoundaries(body, length, &b)) {
    UploadFailed(input, "no boundary line");
    return;
  }
  // The last occurrence opens no part, so the loop stops one before it. The first part with the
  // field's name decides; later ones of that name are not looked at.
  for (int32_t j = 0; j + 1 < b.count; ++j) {
    Part part = PartAt(body, b, j);
    std::string name;
    if (HeaderParam(body, part, "name", &name) != Param::kFound || name != field) continue;
    std::string sent;
    Param file = HeaderParam(body, part, "filename", &sent);
    if (file == Param::kAbsent) return;  // a text field of that name: no file
    // Marked before the file name is judged, so the part stays out of the query text even when the
    // name is broken, empty or refused. ConvertToCGIString splits the same body the same way, so j
    // means the same part there.
    if (input.upload_marks != nullptr) input.upload_marks[j] = 1;
    if (file == Param::kBroken) {
      UploadFailed(input, std::string("file name without its closing quote in ") + field);
      return;
    }
    if (sent.empty()) return;  // no file chosen
    SaveUpload(input, body, part, sent);
    return;
  }
}

int32_t ConvertToCGIString(DecodInput& input, char* output, size_t capacity, const char* body, int32_t length) {
  if (output == nullptr || capacity == 0 || body == nullptr) return 0;
  Boundaries b;
  if (!FindBoundaries(body, length, &b)) return 0;
  // Appending starts at the NUL already in output, so the caller must pass a terminated text, if
  // only an empty one.
  size_t used = std::strlen(output);
  for (int32_t j = 0; j + 1 < b.count; ++j) {
    if (input.upload_marks != nullptr && input.upload_marks[j] != 0) continue;
    Part part = PartAt(body, b, j);
    std::string name;
    if (!part.sound || HeaderParam(body, part, "name", &name) != Param::kFound) {
      Brz_WriteToLogFile("multipart: a part without its name or end");
      return 0;
    }
    const int32_t value_length = part.content_end - part.content;
    // Also keeps the copy into encoded within its size and the capacity given to http_Cript from
    // wrapping below zero.
    if (name.size() + 2 + static_cast<size_t>(value_length) > static_cast<size_t>(kMultipartPartTextSize)) {
      Brz_WriteToLogFile(("multipart: part too long: " + name).c_str());
      return 0;
    }
    std::string value(body + part.content, static_cast<size_t>(value_length));
    std::string encoded(static_cast<size_t>(kMultipartPartTextSize), '\0');
    std::memcpy(encoded.data(), value.data(), value.size());
    // Leaves room for the name, '=' and '&': with a name of 4 bytes the capacity is 31,995, so the
    // encoded value has at most 31,994 bytes and the whole pair 32,000.
    int32_t n = http_Cript(encoded.data(), value_length,
                           static_cast<size_t>(kMultipartPartTextSize) - name.size() - 1);
    if (n < 0) {
      Brz_WriteToLogFile(("multipart: part too long: " + name).c_str());
      return 0;
    }
    const std::string pair = name + "=" + encoded.substr(0, static_cast<size_t>(n)) + "&";
    // The 1 is for the NUL, which is copied with each pair and overwritten by the next, so output
    // is a terminated text at whatever point the loop gives up.
    if (used + pair.size() + 1 > capacity) return 0;
    std::memcpy(output + used, pair.c_str(), pair.size() + 1);
    used += pair.size();
  }
  // Judged only after the loop, so the parts within the limit are already in output when the
  // conversion fails.
  if (b.more) {
    Brz_WriteToLogFile("multipart: more than 256 boundary lines, the rest left out");
    return 0;
  }
  if (!b.closed) {
    Brz_WriteToLogFile("multipart: the body ends without its closing boundary");
    return 0;
  }
  return 1;
}

void ProcessFiles(DecodInput& input) {
  input.upload_error = 0;
  if (input.upload_marks == nullptr) {
    input.upload_marks = static_cast<uint8_t*>(std::calloc(DecodInput::kUploadMarks, 1));
  } else {
    // Marks left from an earlier request would make ConvertToCGIString skip parts of this one.
    std::memset(input.upload_marks, 0, DecodInput::kUploadMarks);
  }
  if (input.upload_marks == nullptr || input.request_text == nullptr || input.text_length < 0) {
    input.upload_error = 1;
    return;
  }
  // Must run before the conversion, which leaves out the parts marked here.
  for (const char* field : kUploadFields) ProcessFiles(input, field, input.request_text, input.text_length);
  // A byte of the body grows to at most three, plus the NUL: 1,000 bytes give 3,001. The calloc
  // below also provides the empty text that the appending needs.
  const size_t capacity = static_cast<size_t>(input.text_length) * 3 + 1;
  char* output = static_cast<char*>(std::calloc(capacity, 1));
  if (output == nullptr) {
    input.upload_error = 1;
    return;
  }
  if (ConvertToCGIString(input, output, capacity, input.request_text, input.text_length) == 0) {
    input.upload_error = 1;
  }
  const size_t out_length = std::strlen(output);
  // The request text is taken to hold text_length + 1 bytes, so it is enlarged only for a longer
  // result. It must come from malloc or calloc, as realloc is used on it; when that fails, the old
  // block stays with the input.
  if (out_length > static_cast<size_t>(input.text_length)) {
    char* grown = static_cast<char*>(std::realloc(input.request_text, out_length + 1));
    if (grown == nullptr) {
      std::free(output);
      input.upload_error = 1;
      return;
    }
    input.request_text = grown;
  } else {
    // Wipes the old body, so none of it remains behind a shorter query text.
    std::memset(input.request_text, 0, static_cast<size_t>(input.text_length) + 1);
  }
  std::memcpy(input.request_text, output, out_length + 1);
  input.text_length = static_cast<int32_t>(out_length);
  std::free(output);
}

void InstallMultipartUploads() {
  // The cast picks the one-argument overload of ProcessFiles.
  SetMultipartConverter(static_cast<void (*)(DecodInput&)>(&ProcessFiles));
}
