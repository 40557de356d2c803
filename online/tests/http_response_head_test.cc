// Tests of reading an answer's head.
#include "online/http_response_head.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HttpResponseHeadTest, ReadsStatusFramingAndFieldsWithoutRegardToCase) {
  HttpResponseHead head;
  std::string error;
  // The value is trimmed on both sides and names match in either case. The length is read as
  // decimal, so "0012" is 12, while HeadField gives the field's text as it was sent, zeros
  // included.
  ASSERT_TRUE(ParseResponseHead("HTTP/1.1 301 Moved\r\nLOCATION:  http://h/x \r\ncontent-length: 0012", &head, &error));
  EXPECT_EQ(head.status, 301);
  EXPECT_EQ(head.location, "http://h/x");
  EXPECT_EQ(head.content_length, 12);
  EXPECT_EQ(HeadField(head.text, "Content-Length"), "0012");
  // Chunked, here last in the list and with a capital, overrides the length: content_length
  // becomes -1 although the head says 5 and the reused object still held 12.
  ASSERT_TRUE(ParseResponseHead("HTTP/1.0 200\nTransfer-Encoding: gzip, Chunked\nContent-Length: 5", &head, &error));
  EXPECT_TRUE(head.chunked);
  EXPECT_EQ(head.content_length, -1);
  // The largest length taken is 2^31 - 1; one more is refused in the next test.
  ASSERT_TRUE(ParseResponseHead("HTTP/1.1 200 OK\r\nContent-Length: 2147483647", &head, &error));
  EXPECT_EQ(head.content_length, 2147483647);
}

TEST(HttpResponseHeadTest, RefusesBrokenStatusLinesAndLengths) {
  HttpResponseHead head;
  std::string error;
  // Status codes of four and of two digits, another protocol name, then lengths that are signed,
  // one too large, split in two, contradictory or empty.
  for (const char* text : {"HTTP/1.1 2000 OK", "HTTP/1.1 20", "ICY 200 OK", "HTTP/1.1 200 OK\r\nContent-Length: -1",
                           "HTTP/1.1 200 OK\r\nContent-Length: 2147483648", "HTTP/1.1 200 OK\r\nContent-Length: 1 2",
                           "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6",
                           "HTTP/1.1 200 OK\r\nContent-Length:"}) {
    EXPECT_FALSE(ParseResponseHead(text, &head, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

TEST(HttpResponseHeadTest, RefusesLengthsOfMoreDigitsThanANumberHolds) {
  // Read digit by digit, such a length must be refused before it is computed.
  HttpResponseHead head;
  std::string error;
  for (const std::string& value :
       {std::string(30, '8'), std::string("65.99999999999999999999"), std::string(25, '9') + "x"}) {
    const std::string text = "HTTP/1.1 200 OK\r\nContent-Length: " + value;
    EXPECT_FALSE(ParseResponseHead(text, &head, &error)) << text;
    EXPECT_NE(error.find("unusable length"), std::string::npos) << error;
  }
}

TEST(HttpResponseHeadTest, FindsTheEmptyLine) {
  const std::string crlf = "HTTP/1.1 200 OK\r\nA: b\r\n\r\nbody";
  // The result is the offset just past the empty line: 17 bytes of status line, 6 of field and 2
  // of empty line make 25 of the 29 bytes.
  EXPECT_EQ(FindHeadEnd(crlf.data(), crlf.size()), crlf.size() - 4);
  const std::string lf = "HTTP/1.1 200 OK\nA: b\n\nbody";
  EXPECT_EQ(FindHeadEnd(lf.data(), lf.size()), lf.size() - 4);
  // The first 20 bytes end inside "A: b", so there is no empty line yet and the answer is 0.
  EXPECT_EQ(FindHeadEnd(crlf.data(), 20), 0u);
}

}  // namespace
