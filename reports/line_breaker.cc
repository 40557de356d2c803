// Breaking texts into lines.
#include "reports/line_breaker.h"

#include <vector>

#include "reports/print_dc.h"

// Walks the characters by index, with start as the first of the current line; a line's width is
// the edge at k less the edge before start, so no line is measured separately. With edges 10, 20,
// 30, 40, 50 for "ab cd" and width 35, c reaches 40, "ab" is stored and the walk resumes at c, now
// 10 wide.
int32_t brz_break_lines(print_dc* dc, const char* text, int32_t bytes, int32_t width,
                        brz_text_line* table, int32_t table_size, int32_t* count) {
  std::vector<int32_t> offsets;  // byte offset of each character
  for (int32_t i = 0; i < bytes; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) offsets.push_back(i);
  }
  const int32_t n = static_cast<int32_t>(offsets.size());
  std::vector<double> edges;
  if (n > 0) dc->character_edges(text, bytes, &edges);
  // Missing edges repeat the last one, so that each character's index has an edge.
  edges.resize(n, edges.empty() ? 0.0 : edges.back());
  auto byte_of = [&](int32_t character) { return character < n ? offsets[character] : bytes; };
  int32_t lines = 0;
  auto store = [&](int32_t first, int32_t end) {
    if (lines < table_size) table[lines] = {text + byte_of(first), byte_of(end) - byte_of(first)};
    ++lines;
  };
  int32_t start = 0;
  int32_t blank_resume = -1;  // the character after the last blank of the line, -1 when none
  int32_t blank_end = 0;      // the line's end before that blank
  bool stopped = false;
  for (int32_t k = 0; k < n;) {
    char c = text[offsets[k]];
    if (c == '\n') {
      store(start, k);
      start = k + 1;
      blank_resume = -1;
      ++k;
      continue;
    }
    if (c == ' ') {
      blank_resume = k + 1;
      blank_end = k;
    }
    double left = start > 0 ? edges[start - 1] : 0.0;
    if (edges[k] - left < width) {
      ++k;
      continue;
    }
    if (k == start) {
      stopped = true;
      break;
    }
    if (blank_resume >= 0) {
      store(start, blank_end);
      // Goes back to the character after the blank, since those already passed belong to the next
      // line.
      start = k = blank_resume;
      blank_resume = -1;
      continue;
    }
    store(start, k);
    start = k;
  }
  // A text ending in a line feed leaves start at n, so no empty line is added after it.
  if (!stopped && start < n) store(start, n);
  if (count != nullptr) *count = lines;
  return (lines < table_size ? lines : table_size) - 1;
}
