// Tests of multipart uploads: saved files byte for byte, sent names that must stay inside the
// upload folder, parts that only look like uploads, broken bodies, the query text, the searches
// the CGI road through the decoder, and uploads killed or failing at every write point.
#include "engine/multipart.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/decod_input.h"
#include "engine/tests/module_fixtures.h"
#include "platform/tests/crash_points.h"
#include "text/big_str.h"

namespace {

using module_test::ReadFile;
using module_test::ScopedEnv;
using module_test::TempFolder;
using module_test::WriteFile;
namespace sfs = std::filesystem;

constexpr char kBoundary[] = "----brz7Q";

std::string TextPart(const std::string& name, const std::string& value) {
  return std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
         value + "\r\n";
}

std::string FilePart(const std::string& name, const std::string& file, const std::string& content) {
  return std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name +
         "\"; filename=\"" + file + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n";
}

std::string Closing() { return std::string("--") + kBoundary + "--\r\n"; }

// Binary content with CR LF, NUL bytes, a lone boundary text and high bytes.
std::string BinaryContent() {
  std::string bytes("\x89PNG\r\n\x1a\n", 8);
  bytes += std::string("\0\0\r\n\r\n", 6);
  bytes += std::string("x--") + kBoundary + " not at a line start";
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

class MultipartTest : public testing::Test {
 protected:
  MultipartTest() : folder_("multipart"), uploads_(folder_.Sub("uploads")) {
    sfs::create_directories(uploads_);
    input_.upload_folder = BigStrDup(uploads_.c_str());
  }

  // Puts the body into the decoder as the request text and converts it.
  void Convert(const std::string& body) {
    input_.Free();
    input_.request_text = static_cast<char*>(std::calloc(body.size() + 1, 1));
    std::memcpy(input_.request_text, body.data(), body.size());
    input_.text_length = static_cast<int32_t>(body.size());
    ProcessFiles(input_);
  }

  int FilesIn(const std::string& folder) {
    int n = 0;
    for (const auto& entry : sfs::recursive_directory_iterator(folder)) {
      (void)entry;
      ++n;
    }
    return n;
  }

  TempFolder folder_;
  std::string uploads_;
  DecodInput input_;
};

TEST_F(MultipartTest, TextFieldAndBinaryFileSavedByteForByte) {
  const std::string content = BinaryContent();
  Convert(TextPart("comment", "two words & more") + FilePart("upl_file_Tag1", "C:\\Photos\\Holiday.PNG", content) +
          TextPart("usr_data", "HOME") + Closing());
  EXPECT_EQ(input_.upload_error, 0);
  EXPECT_EQ(ReadFile(uploads_ + "/holiday.png"), content);
  EXPECT_STREQ(input_.request_text, "comment=two+words+%26+more&usr_data=HOME&");
  EXPECT_EQ(input_.text_length, static_cast<int32_t>(std::strlen(input_.request_text)));
  EXPECT_EQ(input_.upload_marks[1], 1);
  EXPECT_EQ(input_.upload_marks[0], 0);
  ASSERT_EQ(input_.DecodeInputBuf(), 1);
  EXPECT_STREQ(input_.Find("comment"), "two words & more");
  EXPECT_STREQ(input_.Find("usr_data"), "HOME");
  EXPECT_EQ(input_.Find("upl_file_Tag1"), nullptr);
}

TEST_F(MultipartTest, SentNamesSaveInsideTheUploadFolderOrNotAtAll) {
  struct Case {
    const char* sent;
    const char* saved;  // null: nothing saved
    int32_t error;
  };
  const Case cases[] = {
      {"../../x", "x", 0},
      {"/etc/passwd", "passwd", 0},
      {"..\\..\\Evil.TXT", "evil.txt", 0},
      {"dir/..", nullptr, 1},
      {".profile", nullptr, 1},
      {"a b.txt", nullptr, 1},
      {"", nullptr, 0},
      {"C:\\dir\\", nullptr, 1},
      {"0123456789012345678901234567890123456789012345678.txt", nullptr, 1},
  };
  for (const Case& c : cases) {
    sfs::remove_all(uploads_);
    sfs::create_directories(uploads_);
    Convert(FilePart("upl_file_Tag2", c.sent, "data") + TextPart("a", "1") + Closing());
    EXPECT_EQ(input_.upload_error, c.error) << c.sent;
    if (c.saved != nullptr) {
      EXPECT_EQ(ReadFile(uploads_ + "/" + c.saved), "data") << c.sent;
      EXPECT_EQ(FilesIn(uploads_), 1) << c.sent;
    } else {
      EXPECT_EQ(FilesIn(uploads_), 0) << c.sent;
    }
    EXPECT_FALSE(sfs::exists(folder_.Sub("x")));
    EXPECT_STREQ(input_.request_text, "a=1&") << c.sent;  // the file part is never a field
  }
}

TEST_F(MultipartTest, LinkInTheUploadFolderIsReplacedNotFollowed) {
  const std::string outside = folder_.Sub("outside.txt");
  WriteFile(outside, "keep");
  sfs::create_symlink(outside, uploads_ + "/photo.jpg");
  Convert(FilePart("upl_file_Tag1", "photo.jpg", "new") + Closing());
  EXPECT_EQ(input_.upload_error, 0);
  EXPECT_EQ(ReadFile(outside), "keep");
  EXPECT_FALSE(sfs::is_symlink(uploads_ + "/photo.jpg"));
  EXPECT_EQ(ReadFile(uploads_ + "/photo.jpg"), "new");
}

TEST_F(MultipartTest, OnlyHeadersMakeAPartAFile) {
  // A text value that holds an upload tag and a file name, and a text field named like an upload.
  const std::string trick = "upl_file_Tag1\"; filename=\"evil.sh\"\r\n";
  Convert(TextPart("note", trick) + TextPart("upl_file_Tag3", "plain text") + Closing());
  EXPECT_EQ(input_.upload_error, 0);
  EXPECT_EQ(FilesIn(uploads_), 0);
  ASSERT_EQ(input_.DecodeInputBuf(), 1);
  EXPECT_STREQ(input_.Find("note"), trick.c_str());
  EXPECT_STREQ(input_.Find("upl_file_Tag3"), "plain text");
}

TEST_F(MultipartTest, BrokenBodiesSetTheUploadError) {
  Convert("no line end at all");
  EXPECT_EQ(input_.upload_error, 1);
  EXPECT_STREQ(input_.request_text, "");

  Convert(TextPart("a", "1") + std::string("--") + kBoundary + "\r\nContent-Disposition: form-data\r\n\r\nx\r\n" +
          Closing());
  EXPECT_EQ(input_.upload_error, 1);
  EXPECT_STREQ(input_.request_text, "a=1&");  // what was converted before the part without a name

  Convert(TextPart("a", "1") + std::string("--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"b\"");
  EXPECT_EQ(input_.upload_error, 1);
  EXPECT_STREQ(input_.request_text, "a=1&");

  Convert(TextPart("big", std::string(40000, 'x')) + Closing());
  EXPECT_EQ(input_.upload_error, 1);
}

TEST_F(MultipartTest, NoUploadFolderSavesNothingButConverts) {
  delete input_.upload_folder;
  input_.upload_folder = nullptr;
  Convert(FilePart("upl_file_Tag1", "x.bin", "data") + TextPart("a", "1") + Closing());
  EXPECT_EQ(input_.upload_error, 0);
  EXPECT_EQ(FilesIn(uploads_), 0);
  // Without an upload folder the file part is not taken as an upload: it is converted as a field.
  EXPECT_STREQ(input_.request_text, "upl_file_Tag1=data&a=1&");
}

TEST_F(MultipartTest, CgiRoadThroughTheDecoder) {
  const std::string body = TextPart("usr_data", "HOME") + FilePart("upl_file_Tag8", "Report.PDF", "%PDF") + Closing();
  const std::string stdin_file = folder_.Sub("stdin.bin");
  WriteFile(stdin_file, body);
  ASSERT_NE(std::freopen(stdin_file.c_str(), "rb", stdin), nullptr);
  ScopedEnv method("REQUEST_METHOD", "POST");
  ScopedEnv length("CONTENT_LENGTH", std::to_string(body.size()).c_str());
  ScopedEnv type("CONTENT_TYPE", (std::string("multipart/form-data; boundary=") + kBoundary).c_str());
  InstallMultipartUploads();
  input_.ReadEnviroment(-1, nullptr, nullptr);
  SetMultipartConverter(nullptr);
  EXPECT_EQ(input_.upload_error, 0);
  EXPECT_STREQ(input_.Find("usr_data"), "HOME");
  EXPECT_EQ(ReadFile(uploads_ + "/report.pdf"), "%PDF");
}

// An upload over an older file of its name, killed at any write point, leaves the old file or the
// whole new one (the disc is looked at at every point of one upload); one failing at a point with
// a full disc or an I/O error sets the upload error and keeps the old file.
TEST_F(MultipartTest, KilledOrFailingUploadsKeepTheOldFileOrTheWholeNewOne) {
  const std::string old_content = "old logo";
  const std::string content = BinaryContent() + std::string(70000, 'z');
  const std::string body = FilePart("upl_file_Tag1", "logo.png", content) + Closing();
  const std::string file = uploads_ + "/logo.png";
  auto upload = [&] {
    Convert(body);
    return input_.upload_error == 0;
  };
  auto whole = [&](int64_t n) {
    const std::string now = ReadFile(file);
    EXPECT_TRUE(now == old_content || now == content) << "point " << n << ": " << now.size() << " bytes";
    return now == old_content || now == content;
  };
  WriteFile(file, old_content);
  const int64_t points = crash_points::ObserveEachPoint(upload, whole);
  EXPECT_GT(points, 0);
  EXPECT_EQ(ReadFile(file), content);
  for (int error : {ENOSPC, EIO}) {
    for (int64_t n = 0; n < points; ++n) {
      WriteFile(file, old_content);
      const crash_points::FailRun run = crash_points::FailingAtPoint(n, error, upload);
      EXPECT_TRUE(run.reached);
      EXPECT_FALSE(run.result) << "an upload failing at point " << n << " was taken";
      EXPECT_EQ(ReadFile(file), old_content) << n;
    }
  }
}

TEST(MultipartSearchTest, SearchTextSearchAndQueryEncoding) {
  const char buffer[] = "ab\0Name=\"x\"";
  const int32_t n = sizeof(buffer) - 1;
  EXPECT_EQ(Search(buffer, "Name", n, 4), 3);
  EXPECT_EQ(Search(buffer, "name", n, 4), -1);
  EXPECT_EQ(TextSearch(buffer, "name", n, 4), 3);
  EXPECT_EQ(Search(buffer, "\"x\"", n, 3), 8);
  EXPECT_EQ(Search(buffer, "\"x\"", n - 1, 3), -1);  // would end past the length
  EXPECT_EQ(Search(buffer, "", n, 0), -1);
  EXPECT_STREQ(UploadFieldName(1), "upl_file_Tag1");
  EXPECT_STREQ(UploadFieldName(8), "upl_file_Tag8");
  EXPECT_EQ(UploadFieldName(9), nullptr);

  char text[32] = "a Z-9.\xE9";
  EXPECT_EQ(http_Cript(text, 7, sizeof(text)), 13);
  EXPECT_STREQ(text, "a+Z%2D9%2E%E9");
  char small[8] = "a-b";
  EXPECT_EQ(http_Cript(small, 3, 5), -1);
  EXPECT_STREQ(small, "a-b");
}

}  // namespace
