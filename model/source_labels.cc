// The table of source-database labels and the order of label texts.
#include "model/source_labels.h"

namespace {

// Row n has code n. 0 and 1: the maker's own register (on disk and on-line); 2: the
// demonstration database; 3 to 71: the national company registers, "REG" and the country code.
constexpr source_label_row kRows[kSourceLabelCount] = {
    {"ZEQ", 0}, {"ZEQI", 1}, {"DEMO", 2}, {"REGAE", 3}, {"REGAM", 4}, {"REGAR", 5}, {"REGAT", 6},
    {"REGAU", 7}, {"REGAZ", 8}, {"REGBA", 9}, {"REGBE", 10}, {"REGBG", 11}, {"REGBR", 12},
    {"REGBY", 13}, {"REGCA", 14}, {"REGCH", 15}, {"REGCN", 16}, {"REGCY", 17}, {"REGCZ", 18},
    {"REGDE", 19}, {"REGDK", 20}, {"REGEE", 21}, {"REGEG", 22}, {"REGES", 23}, {"REGFI", 24},
    {"REGFR", 25}, {"REGGB", 26}, {"REGGE", 27}, {"REGGR", 28}, {"REGHR", 29}, {"REGHU", 30},
    {"REGIE", 31}, {"REGIL", 32}, {"REGIN", 33}, {"REGIR", 34}, {"REGIS", 35}, {"REGIT", 36},
    {"REGJP", 37}, {"REGKG", 38}, {"REGKR", 39}, {"REGKZ", 40}, {"REGLT", 41}, {"REGLU", 42},
    {"REGLV", 43}, {"REGMA", 44}, {"REGMD", 45}, {"REGME", 46}, {"REGMK", 47}, {"REGMN", 48},
    {"REGMT", 49}, {"REGMX", 50}, {"REGNL", 51}, {"REGNO", 52}, {"REGNZ", 53}, {"REGPL", 54},
    {"REGPT", 55}, {"REGRO", 56}, {"REGRS", 57}, {"REGRU", 58}, {"REGSA", 59}, {"REGSE", 60},
    {"REGSG", 61}, {"REGSI", 62}, {"REGSK", 63}, {"REGTJ", 64}, {"REGTM", 65}, {"REGTR", 66},
    {"REGUA", 67}, {"REGUS", 68}, {"REGUZ", 69}, {"REGVN", 70}, {"REGZA", 71},
};

}  // namespace

const source_label_row* source_label_rows() { return kRows; }

int source_label_compare(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a != nullptr ? a : "");
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b != nullptr ? b : "");
  while (*x != 0 && *x == *y) {
    ++x;
    ++y;
  }
  return *x < *y ? -1 : (*x > *y ? 1 : 0);
}
