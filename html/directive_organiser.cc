// The directive organiser's parsing and running of directives, its events and the call table.
#include "html/directive_organiser.h"

#include <cstring>
#include <string>
#include <vector>

#include "html/htm_bin_processor.h"
#include "text/log_file.h"
#include "text/str_copy.h"

onCall_functions::onCall_functions() : BigStr(kTextSize) {}

onCall_functions::~onCall_functions() { clear(); }

// Builds the text in a string and cuts it once on copying. For arguments "menu", "include", "a",
// "b" and last 3, the name is "menu" and the text "include,a,b"; a null argument leaves an empty
// piece between its commas.
void onCall_functions::register_call(int32_t last, const char* const* arguments) {
  StrCheckCopy(name_, arguments[0], sizeof name_);
  std::string text;
  for (int32_t i = 1; i <= last; ++i) {
    if (i > 1) text += ',';
    text += arguments[i] != nullptr ? arguments[i] : "";
  }
  StrCheckCopy(chars, text.c_str(), capacity());
  set_value(name_, chars);
}

// Splits at commas without trimming blanks. "f(a,,b)" gives "a", "" and "b" with last 2, while
// "f()" gives one empty argument, so last is 0 and not -1.
bool htm_bin_organiser_abs::on_call(const char* text) {
  if (text == nullptr) return false;
  std::string all = text;
  size_t open = all.find('(');
  size_t close = open == std::string::npos ? std::string::npos : all.find(')', open + 1);
  if (close == std::string::npos) return run_directive(text, -1, nullptr);
  std::string name = all.substr(0, open);
  std::string inside = all.substr(open + 1, close - open - 1);
  std::vector<std::string> pieces;
  size_t from = 0;
  for (;;) {
    size_t comma = inside.find(',', from);
    // Tested before the push, so there are never more than kArguments pieces and the pointer array
    // below cannot overflow.
    if (static_cast<int32_t>(pieces.size()) == kArguments) {
      Brz_WriteToLogFile("htm_bin_organiser_abs: directive arguments beyond 128 dropped");
      break;
    }
    pieces.push_back(inside.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  // The pointers lead into pieces and end with this call, so a directive that keeps its arguments
  // must copy them, as register_call does.
  const char* arguments[kArguments];
  for (size_t i = 0; i < pieces.size(); ++i) arguments[i] = pieces[i].c_str();
  return run_directive(name.c_str(), static_cast<int32_t>(pieces.size()) - 1, arguments);
}

// The order decides who wins: a derived organiser comes first, then the built-in directives, then
// registered calls. A call registered as "include" is therefore reached only when include is run
// without arguments.
bool htm_bin_organiser_abs::run_directive(const char* name, int32_t last,
                                          const char* const* arguments) {
  if (custom_directive(name, last, arguments)) return true;
  if (std::strcmp(name, "include") == 0 && last >= 0) {
    if (last == 0) return insert_block(arguments[0], this, false);
    if (finder_ == nullptr) return false;
    htm_bin_processor_abs* other = finder_->find_template(arguments[1]);
    OutputSream* page = output_stream();
    if (other == nullptr || page == nullptr) return false;
    bool inner = last >= 2 && std::strcmp(arguments[2], "inner") == 0;
    // The other template writes its block to this organiser's page and gets this organiser passed
    // along.
    return other->write_part(page, arguments[0], this, inner);
  }
  if (std::strcmp(name, "onCall") == 0 && last >= 1) {
    calls_.register_call(last, arguments);
    return true;
  }
  const char* call = calls_.call_text(name);
  if (call == nullptr) return false;
  // A registered call may lead back to itself through on_call. At the limit the marker goes into
  // the page and the call counts as handled, which ends the recursion.
  if (call_depth_ >= kMaxCallDepth) {
    write_text((std::string(kHtmUnhandledOpen) + kHtmNestingMarker + kHtmUnhandledClose).c_str());
    return true;
  }
  std::string text = call;
  // Turns the stored form back into directive form: "include,a,b" becomes "include(a,b)". Only the
  // first comma is replaced; text without a comma runs as a bare name.
  size_t comma = text.find(',');
  if (comma != std::string::npos) {
    text[comma] = '(';
    text += ')';
  }
  ++call_depth_;
  bool handled = on_call(text.c_str());
  --call_depth_;
  return handled;
}

void htm_bin_organiser_abs::on_tag(const char* tag, const char* id) {
  if (tag[0] == '/') return;
  if (!on_event(kStartTag, tag, id, nullptr, 0, nullptr))
    on_unhandled(kStartTag, tag, id, nullptr, 0, nullptr);
}

void htm_bin_organiser_abs::after_tag(const char* tag, const char* id) {
  int32_t event = tag[0] == '/' ? kAfterEndTag : kAfterStartTag;
  if (!on_event(event, tag, id, nullptr, 0, nullptr)) on_unhandled(event, tag, id, nullptr, 0, nullptr);
}

// Here the answer of on_unhandled is returned to the caller, while the two tag hooks drop it.
bool htm_bin_organiser_abs::on_span_text(const char* id, char* text, int32_t size, uint8_t* mode) {
  if (on_event(kSpanText, "span", id, text, size, mode)) return true;
  return on_unhandled(kSpanText, "span", id, text, size, mode);
}

bool htm_bin_organiser_abs::custom_directive(const char* /*name*/, int32_t /*last*/,
                                             const char* const* /*arguments*/) {
  return false;
}

bool htm_bin_organiser_abs::on_event(int32_t /*event*/, const char* /*tag*/, const char* /*id*/,
                                     char* /*text*/, int32_t /*size*/, uint8_t* /*mode*/) {
  return false;
}

bool htm_bin_organiser_abs::on_unhandled(int32_t /*event*/, const char* /*tag*/,
                                         const char* /*id*/, char* /*text*/, int32_t /*size*/,
                                         uint8_t* /*mode*/) {
  return false;
}
