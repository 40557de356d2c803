// The parts of print_dc that every backend shares.
#include "reports/print_dc.h"

void print_dc::frame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  line(left, top, right, top);
  line(right, top, right, bottom);
  line(right, bottom, left, bottom);
  line(left, bottom, left, top);
}
