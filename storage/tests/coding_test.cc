// Tests of the little-endian byte helpers.
#include "storage/coding.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CodingTest, BytesAreLittleEndian) {
  unsigned char b[8];
  EncodeFixed16(b, 0x1234);
  EXPECT_EQ(0, std::memcmp(b, "\x34\x12", 2));
  EncodeFixed32(b, 0x89ABCDEFu);
  EXPECT_EQ(0, std::memcmp(b, "\xEF\xCD\xAB\x89", 4));
  EncodeFixed64(b, 0x0102030405060708ull);
  EXPECT_EQ(0, std::memcmp(b, "\x08\x07\x06\x05\x04\x03\x02\x01", 8));
  // -2 is 0xFFFFFFFE in two's complement, so its low byte FE comes first.
  EncodeInt32(b, -2);
  EXPECT_EQ(0, std::memcmp(b, "\xFE\xFF\xFF\xFF", 4));
  std::string s;
  PutFixed16(&s, 0xBEEF);
  PutFixed32(&s, 120);
  PutFixed64(&s, 1);
  // The three calls append 2 + 4 + 8 = 14 bytes. The length is given because the literal contains
  // NUL bytes, which would otherwise end the string early.
  EXPECT_EQ(s, std::string("\xEF\xBE\x78\0\0\0\x01\0\0\0\0\0\0\0", 14));
}

TEST(CodingTest, RoundTripsAtAnyAlignment) {
  // Twelve bytes leave room for an 8-byte value at the last offset, 3.
  unsigned char b[12] = {};
  for (int at = 0; at < 4; ++at) {
    EncodeFixed16(b + at, 0xFFFE);
    EXPECT_EQ(DecodeFixed16(b + at), 0xFFFE);
    // The same two bytes read as 65534 unsigned and as -2 signed.
    EXPECT_EQ(DecodeInt16(b + at), -2);
    EncodeFixed32(b + at, 0xFFFFFFFFu);
    EXPECT_EQ(DecodeInt32(b + at), -1);
    EncodeInt32(b + at, INT32_MIN);
    EXPECT_EQ(DecodeInt32(b + at), INT32_MIN);
    EncodeInt64(b + at, -5);
    EXPECT_EQ(DecodeInt64(b + at), -5);
    EncodeFixed64(b + at, 0x8000000000000001ull);
    EXPECT_EQ(DecodeFixed64(b + at), 0x8000000000000001ull);
    EncodeFixed8(b + at, 0xAB);
    EXPECT_EQ(DecodeFixed8(b + at), 0xAB);
  }
}

}  // namespace
