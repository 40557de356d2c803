// The copy/download form as the copies and the download see it: two path labels and a bar. The
// window's form implements it; tests record what it is told.
#ifndef BRZ_ONLINE_COPY_FORM_H_
#define BRZ_ONLINE_COPY_FORM_H_

#include <cstdint>

class copy_form_abs {
 public:
  virtual ~copy_form_abs() = default;
  // Shows the form (and repaints it).
  virtual void show() = 0;
  // The two path labels, "From:" and "To:".
  virtual void set_paths(const char* from, const char* to) = 0;
  // The bar runs from 0 to maximum in steps of `step`.
  virtual void set_range(int64_t maximum, int64_t step) = 0;
  // Moves the bar on by an amount.
  virtual void step_by(int64_t amount) = 0;
  // Closes the form.
  virtual void close() = 0;
};

#endif  // BRZ_ONLINE_COPY_FORM_H_
