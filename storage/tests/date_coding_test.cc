// Tests of the stored form of a date-time stamp.
#include "storage/date_coding.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BrzDateTime, StoresSevenLittleEndianBytes) {
  const BrzDateTime stamp{2008, 3, 15, 10, 20, 30};
  char bytes[kBrzDateTimeSize];
  EncodeBrzDateTime(bytes, stamp);
  // 2008 is 0x07D8, stored low byte first; the other five fields take one byte each.
  const unsigned char expected[kBrzDateTimeSize] = {0xD8, 0x07, 3, 15, 10, 20, 30};
  EXPECT_EQ(memcmp(bytes, expected, sizeof(expected)), 0);
  BrzDateTime back = DecodeBrzDateTime(bytes);
  EXPECT_EQ(compare_date_time(&back, &stamp, 0), 0);

  // Year and month must be widened with their sign when decoded, or -1 would come back as 65535
  // and 255.
  const BrzDateTime negative{-1, -1, 0, 0, 0, 0};
  EncodeBrzDateTime(bytes, negative);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(DecodeBrzDateTime(bytes).year, -1);
  EXPECT_EQ(DecodeBrzDateTime(bytes).month, -1);
}

}  // namespace
