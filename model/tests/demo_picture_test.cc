// The demonstration's badge pictures: GIF files whose codes never outgrow 8 bits, holding one
// colour index for every pixel, with the label drawn in ink.
#include "model/demo_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct decoded {
  int width = 0;
  int height = 0;
  std::vector<int> pixels;
  bool sound = false;
};

int U16(const std::string& s, size_t at) {
  return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}

// Reads a picture of the one shape the writer makes: a 128-colour global table, one image of
// minimum code size 7, every code a literal, a clear (128) or the end (129).
decoded Decode(const std::string& gif) {
  decoded d;
  if (gif.size() < 13 + 384 + 11 || gif.compare(0, 6, "GIF89a") != 0) return d;
  d.width = U16(gif, 6);
  d.height = U16(gif, 8);
  size_t at = 13 + 384;
  if (gif[at] != ',' || U16(gif, at + 5) != d.width || U16(gif, at + 7) != d.height || gif[at + 10] != 7) return d;
  at += 11;
  std::string codes;
  while (at < gif.size() && gif[at] != 0) {
    const size_t n = static_cast<unsigned char>(gif[at]);
    codes.append(gif, at + 1, n);
    at += 1 + n;
  }
  if (at + 2 != gif.size() || gif[at + 1] != ';') return d;
  int since_clear = -1;
  for (size_t n = 0; n < codes.size(); ++n) {
    const int code = static_cast<unsigned char>(codes[n]);
    if (code == 128) {
      since_clear = 0;
    } else if (code == 129) {
      d.sound = n + 1 == codes.size();
      break;
    } else if (code < 128 && since_clear >= 0 && ++since_clear < 126) {
      d.pixels.push_back(code);
    } else {
      return d;  // a code that would need the table, or the width grown past 8 bits
    }
  }
  d.sound = d.sound && d.pixels.size() == static_cast<size_t>(d.width) * d.height;
  return d;
}

int Count(const decoded& d, int index) {
  int n = 0;
  for (int p : d.pixels) n += p == index;
  return n;
}

TEST(DemoPictureTest, EverySizeHoldsEveryPixelWithTheLabelInInkInsideAFrame) {
  struct wanted {
    std::string label;
    int width, height;
    int expected_width, expected_height;
  };
  for (const wanted& w : std::vector<wanted>{{"TM1", 120, 60, 120, 60},
                                             {"CARD2", 180, 100, 180, 100},
                                             {"LOGO1", 16, 16, 16, 16},
                                             {"tm?", 5, 2000, 16, 1000},
                                             {"", 333, 77, 333, 77}}) {
    SCOPED_TRACE(w.label);
    const std::string gif = demo_picture_gif(w.label, w.width, w.height, 0x1F3A60);
    EXPECT_EQ(gif, demo_picture_gif(w.label, w.width, w.height, 0x1F3A60));
    const decoded d = Decode(gif);
    ASSERT_TRUE(d.sound);
    EXPECT_EQ(d.width, w.expected_width);
    EXPECT_EQ(d.height, w.expected_height);
    EXPECT_EQ(d.pixels.front(), 1);  // the frame's corner
    EXPECT_EQ(d.pixels[static_cast<size_t>(d.width) * d.height / 2 + d.width / 2 + 3] == 0, false);
    const bool letters = w.label.find_first_of("ABCDEGKLMORT0123456789") != std::string::npos;
    EXPECT_EQ(Count(d, 3) > 0, letters);
    EXPECT_GT(Count(d, 2), Count(d, 3));
  }
}

}  // namespace
