// The demonstration's badge pictures, written as GIF files whose image data needs no compression
// table: every code is a literal of 8 bits, with a clear code often enough that the code width
// never grows.
#include "model/demo_picture.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Glyphs of 5 x 7 dots, a row a byte (the high five bits of the low byte, left to right).
struct glyph {
  char letter;
  std::array<uint8_t, 7> rows;
};

constexpr glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
};

const glyph* find_glyph(char c) {
  for (const glyph& g : kGlyphs) {
    if (g.letter == c) return &g;
  }
  return nullptr;
}

// Colour indexes of the picture.
enum : uint8_t { kWhite = 0, kFrame = 1, kFill = 2, kInk = 3 };

void put16(std::string* out, int value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put_rgb(std::string* out, uint32_t rgb) {
  out->push_back(static_cast<char>((rgb >> 16) & 0xFF));
  out->push_back(static_cast<char>((rgb >> 8) & 0xFF));
  out->push_back(static_cast<char>(rgb & 0xFF));
}

// A lighter shade: halfway to white.
uint32_t lighter(uint32_t rgb) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const uint32_t c = (rgb >> shift) & 0xFF;
    out |= ((c + 0xFF) / 2) << shift;
  }
  return out;
}

std::vector<uint8_t> draw(const std::string& label, int width, int height) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, kFill);
  const int frame = std::max(2, std::min(width, height) / 20);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool edge = x < frame || y < frame || x >= width - frame || y >= height - frame;
      if (edge) pixels[static_cast<size_t>(y) * width + x] = kFrame;
    }
  }
  std::vector<const glyph*> letters;
  for (char c : label) {
    if (const glyph* g = find_glyph(c)) letters.push_back(g);
  }
  if (letters.empty()) return pixels;
  // Each letter takes 6 dot columns (one of space); the text fills at most 3/4 of the width and
  // half of the height.
  const int columns = static_cast<int>(letters.size()) * 6 - 1;
  const int dot = std::max(1, std::min(width * 3 / 4 / columns, height / 2 / 7));
  const int left = (width - columns * dot) / 2;
  const int top = (height - 7 * dot) / 2;
  for (size_t n = 0; n < letters.size(); ++n) {
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        if ((letters[n]->rows[row] & (0x10 >> col)) == 0) continue;
        for (int dy = 0; dy < dot; ++dy) {
          for (int dx = 0; dx < dot; ++dx) {
            const int x = left + (static_cast<int>(n) * 6 + col) * dot + dx;
            const int y = top + row * dot + dy;
            if (x >= 0 && x < width && y >= 0 && y < height) pixels[static_cast<size_t>(y) * width + x] = kInk;
          }
        }
      }
    }
  }
  return pixels;
}

}  // namespace

std::string demo_picture_gif(const std::string& label, int width, int height, uint32_t colour) {
  width = std::clamp(width, 16, 1000);
  height = std::clamp(height, 16, 1000);
  constexpr int kMinCodeSize = 7;  // 128 colours, codes of 8 bits
  constexpr uint8_t kClear = 1 << kMinCodeSize;
  constexpr uint8_t kEnd = kClear + 1;
  // After a clear code the table grows by one entry a code; 100 codes stay well below the 128
  // entries at which the width would grow to 9 bits.
  constexpr int kCodesBetweenClears = 100;
  std::string out = "GIF89a";
  put16(&out, width);
  put16(&out, height);
  out.push_back(static_cast<char>(0xF6));  // a global table of 128 colours, 8 bits a colour
  out.push_back(0);
  out.push_back(0);
  put_rgb(&out, 0xFFFFFF);
  put_rgb(&out, colour);
  put_rgb(&out, lighter(colour));
  put_rgb(&out, 0x202020);
  out.append((128 - 4) * 3, '\0');
  out.push_back(',');
  put16(&out, 0);
  put16(&out, 0);
  put16(&out, width);
  put16(&out, height);
  out.push_back(0);
  out.push_back(static_cast<char>(kMinCodeSize));
  std::string codes;
  int since_clear = kCodesBetweenClears;
  for (uint8_t pixel : draw(label, width, height)) {
    if (since_clear == kCodesBetweenClears) {
      codes.push_back(static_cast<char>(kClear));
      since_clear = 0;
    }
    codes.push_back(static_cast<char>(pixel));
    ++since_clear;
  }
  codes.push_back(static_cast<char>(kEnd));
  for (size_t at = 0; at < codes.size(); at += 255) {
    const size_t piece = std::min<size_t>(255, codes.size() - at);
    out.push_back(static_cast<char>(piece));
    out.append(codes, at, piece);
  }
  out.push_back(0);
  out.push_back(';');
  return out;
}
