// DecodInput: the fields of one request. A request is a text of pairs of a name, '=' and a value,
// joined by '&' and URL-encoded, handed over by the window or read from the CGI environment.
// The text is copied into one buffer and decoded in place; a table of up to 256 (name, value)
// pointers into that buffer answers the lookups until the next request replaces it.
#ifndef BRZ_ENGINE_DECOD_INPUT_H_
#define BRZ_ENGINE_DECOD_INPUT_H_

#include <cstdint>

#include "text/big_str.h"

class DecodInput {
 public:
  static constexpr int32_t kMaxFields = 256;        // fields a request; later ones are dropped and logged
  static constexpr int32_t kUploadMarks = 256;      // bytes of the upload marks
  static constexpr int32_t kDefaultBodyLimit = 16 * 1024 * 1024;  // largest CGI body read

  // One decoded field; both pointers lie inside the request text.
  struct Field {
    char* name;
    char* value;
  };

  // Called by scan_all for every field; false stops the walk.
  using ScanCallback = bool (*)(const char* name, const char* value, void* user);

  // An empty decoder: no text, no table, no marks, no upload folder, last index -1.
  DecodInput();
  // Free, then deletes the upload folder text.
  ~DecodInput();
  DecodInput(const DecodInput&) = delete;
  DecodInput& operator=(const DecodInput&) = delete;

  // Frees the request text, the field table and the upload marks; afterwards there are no fields.
  void Free();

  // Reads and decodes one request, freeing the previous one first. With a text, that text is the
  // request. With none (the CGI road): REQUEST_METHOD "GET" takes QUERY_STRING; "POST" reads up to
  // CONTENT_LENGTH bytes of standard input (what was really read is used; a length above the body
  // limit is refused and logged), and a CONTENT_TYPE of multipart/form-data goes through the
  // multipart converter first. Anything else gives no fields. The first two arguments are not used.
  void ReadEnviroment(int32_t argc, char** argv, const char* text);

  // Splits and decodes the request text into the field table: 1 when decoded, 0 when there is no
  // request text or it is empty (or the table cannot be allocated).
  int32_t DecodeInputBuf();

  // The filter applied while decoding: false only for the raw name "referrer".
  bool use_this_variable(const char* name) const;

  // The value of the first field whose name equals name byte for byte; null when there is none.
  // The value of a field sent without '=' or with nothing after it is the empty text.
  const char* Find(const char* name) const;
  char* Find(const char* name);
  // As Find, but default_text when the field is missing or its value is empty.
  const char* Find(const char* name, const char* default_text) const;
  // The value of the first field whose name, taken up to its first '.', equals name (btn.x answers
  // btn); null when there is none.
  const char* ExFind(const char* name) const;
  // The value of the first field whose name begins with text; default_text when there is none.
  const char* ExFind2(const char* text, const char* default_text) const;
  // True when there is no request text, no field table or no field.
  bool IsNoValid() const;
  // Calls callback(name, value, user) for every field in table order until it gives false.
  // False when a callback stopped the walk, else true.
  bool scan_all(void* user, ScanCallback callback) const;

  // The output writers below write at most out_size bytes, the NUL included, and cut what does not fit.
  // Writes every field as name=value, the fields joined by '&', the values decoded as they stand.
  void RestorCmdLine(char* out, int32_t out_size) const;
  // Writes "<BR><B>" name " = " "</B>" "<I>" value "</I>" for every field, names and values
  // HTML-escaped; secrets are left out (see HtmlDump_Env) and the session token is shortened.
  void HtmlDump(char* out, int32_t out_size) const;
  // Writes the 32 CGI environment variables of the dump list, each by the one-variable form.
  void HtmlDump_Env(char* out, int32_t out_size) const;
  // Appends "<BR><B>" name "</B>=" and the variable's value HTML-escaped, "NULL" when it is not set,
  // "<empty>" when it is empty. The value of HTTP_AUTHORIZATION and of any name that holds "pass" or
  // "pword" (in any case) is written as "***".
  void HtmlDump_Env(char* out, int32_t out_size, const char* name) const;
  // Shows the text in a task-modal warning message box with no caption; gives 0.
  int32_t ProcessError(const char* text) const;

  // The largest CGI body that ReadEnviroment reads (kDefaultBodyLimit until set; at least 0).
  void SetBodyLimit(int32_t bytes);
  int32_t body_limit() const { return body_limit_; }

  int32_t text_length;     // bytes of the request text as read
  char* request_text;      // text_length + 1 bytes (std::malloc family), decoded in place
  uint8_t* upload_marks;   // kUploadMarks bytes (std::calloc) or null; byte j = 1: part j was a file
  Field* fields;           // kMaxFields entries or null
  int32_t last_index;      // index of the last field; -1 when there is none
  BigStr* upload_folder;   // folder for uploaded files, set by its owner; null by default
  int32_t upload_error;    // 1 when an upload or the multipart conversion failed

 private:
  // Allocates the zero-filled request text of length + 1 bytes; logs "InputBuf == NULL" on failure.
  bool AllocateText(int32_t length);
  // Decodes the request text (converting a multipart body first when asked); frees it when that fails.
  void DecodeText(bool multipart);
  // Reads the CGI request of the environment.
  void ReadCgiRequest();

  int32_t body_limit_;
};

// Converts a multipart/form-data request text (text_length bytes, NUL bytes allowed) into a query
// text in place: it may replace the request text and raise text_length, uses the upload marks and
// sets upload_error on failure. Installed by the upload code.
using MultipartConverter = void (*)(DecodInput& input);
// Installs the converter (null: none); gives the one installed before. Without a converter a
// multipart body is refused and logged.
MultipartConverter SetMultipartConverter(MultipartConverter converter);

#endif  // BRZ_ENGINE_DECOD_INPUT_H_
