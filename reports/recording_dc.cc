// The record of the recording device.
#include "reports/recording_dc.h"

// Keeps the log in a function-local static that all devices share, and grows it at its end:
// start_doc adds a document, start_page adds a page to the last document, and the drawing calls
// pass items in millimetres through add to the last page. Nothing here clears the record, so
// documents of earlier runs stay in front of new ones.
std::vector<recorded_document>& print_recording() {
  static std::vector<recorded_document> record;
  return record;
}

bool recording_dc::start_doc(const char* name) {
  recorded_document document;
  document.name = name;
  print_recording().push_back(document);
  return true;
}

bool recording_dc::start_page() {
  if (print_recording().empty()) return false;
  print_recording().back().pages.emplace_back();
  in_page_ = true;
  return true;
}

bool recording_dc::end_page() {
  in_page_ = false;
  return !print_recording().empty();
}

bool recording_dc::end_doc() {
  if (print_recording().empty()) return false;
  recorded_document& document = print_recording().back();
  // As on paper: a last page without a mark is not emitted.
  if (!document.pages.empty() && document.pages.back().items.empty() && document.pages.size() > 1) {
    // Only one page goes: item counts 3, 0, 0 leave 3, 0, while a lone empty page stays.
    document.pages.pop_back();
  }
  document.ended = true;
  return true;
}

void recording_dc::add(recorded_item item) {
  // Marks drawn before the first start_page of a document are dropped.
  if (print_recording().empty() || print_recording().back().pages.empty()) return;
  print_recording().back().pages.back().items.push_back(item);
}

void recording_dc::draw_text(int32_t left, int32_t top, int32_t right, int32_t bottom,
                             const char* text, int32_t bytes, brz_rgb) {
  if (bytes <= 0) return;
  add({recorded_item::text, mm(left), mm(top), mm(right), mm(bottom), std::string(text, bytes)});
}

void recording_dc::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  add({recorded_item::line, mm(x1), mm(y1), mm(x2), mm(y2), ""});
}

void recording_dc::frame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  add({recorded_item::frame, mm(left), mm(top), mm(right), mm(bottom), ""});
}
