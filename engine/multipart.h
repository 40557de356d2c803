// Multipart uploads: a multipart/form-data request body is split at its boundary; the parts of the
// file fields "upl_file_Tag1" to "upl_file_Tag8" whose headers carry a file name are saved into the
// decoder's upload folder, and the other parts are rewritten as a query text (name=value pairs,
// each followed by '&') that the decoder then splits as usual.
//
// Limits: at most 256 boundary lines (255 parts; the rest of a longer body is left out and the
// conversion fails), a boundary line of 2 to 127 bytes, a sent file name (with its path) below
// 256 bytes and its base name below 48 bytes (longer ones are refused), at most 32,000 bytes of
// converted text for one part (a longer part fails the conversion).
// A part's name and file name are read only from its headers (the lines before its first empty
// line). A saved file takes the plain base name of the sent one, lower-cased, inside the upload
// folder; a name that is not plain (empty after the path, "..", a leading '.', other characters)
// is refused. The file is written beside and renamed over an older one of that name.
#ifndef BRZ_ENGINE_MULTIPART_H_
#define BRZ_ENGINE_MULTIPART_H_

#include <cstddef>
#include <cstdint>

class DecodInput;

inline constexpr int32_t kMultipartMaxBoundaries = 256;
inline constexpr int32_t kMultipartBoundarySize = 128;
inline constexpr int32_t kUploadFileNameSize = 256;
inline constexpr int32_t kUploadBaseNameSize = 48;
inline constexpr int32_t kMultipartPartTextSize = 32000;
inline constexpr int32_t kUploadFieldCount = 8;

// The name of upload field 1..8 ("upl_file_Tag1" ...); null outside.
const char* UploadFieldName(int32_t number);

// Saves the uploads and rewrites the multipart request text of the input (text_length bytes, NUL
// bytes allowed) as a query text: clears the upload error, makes and zeroes the upload marks,
// saves the eight upload fields in order, converts the other parts; a failed conversion sets the
// upload error (the request text then holds what was converted so far).
void ProcessFiles(DecodInput& input);

// Saves the upload of one field from the body (length bytes): nothing while the upload error is
// set or without an upload folder; a body without a boundary line sets the upload error; a field
// without a part, or whose part carries no file name in its headers, saves nothing; an empty file
// name marks the part and saves nothing. The part of a file is marked in the upload marks. A
// refused name, a file that cannot be written or a part without its end sets the upload error.
void ProcessFiles(DecodInput& input, const char* field, const char* body, int32_t length);

// Appends "name=<http_Cript value>&" to output (capacity bytes) for every part of the body whose
// upload mark is 0. 1 when every part was converted; 0 when the body has no boundary line, a part
// lacks its name or header end, the body ends without its closing boundary, a part's text is over
// the limit or the output is full (output keeps what was appended before).
int32_t ConvertToCGIString(DecodInput& input, char* output, size_t capacity, const char* body, int32_t length);

// Encodes the first length bytes of buffer in place for a query string: A-Z, a-z, 0-9 kept, a
// blank as '+', every other byte as '%' and two upper-case hexadecimal digits; then a NUL. Gives
// the encoded length, or -1 (buffer unchanged) when it does not fit in capacity bytes.
int32_t http_Cript(char* buffer, int32_t length, size_t capacity);

// The first position p below length at which the n bytes of pattern stand wholly inside the
// length bytes of buffer; -1 when there is none.
int32_t Search(const char* buffer, const char* pattern, int32_t length, int32_t n);
// As Search with letters compared without case: a byte matches a pattern byte when its upper- or
// lower-case form (English) equals it. REQUIRES: the pattern is in lower case.
int32_t TextSearch(const char* buffer, const char* pattern, int32_t length, int32_t n);

// Installs ProcessFiles as the decoder's multipart converter.
void InstallMultipartUploads();

#endif  // BRZ_ENGINE_MULTIPART_H_
