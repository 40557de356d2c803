// htm_FntStyleMgr: a page's style-sheet address, the fixed table of font classes (three sizes by five
// colours) and the writers of font rules, style blocks and the style-sheet link.
#ifndef BRZ_HTML_FONT_STYLES_H_
#define BRZ_HTML_FONT_STYLES_H_

#include <cstddef>

class OutputSream;

class htm_FntStyleMgr {
 public:
  // Size of the style-sheet address buffer.
  static constexpr size_t kAddressSize = 260;

  // The address "base/folder/file"; an empty base or folder (null counts as empty) is left out with
  // its "/". An address that does not fit kAddressSize is refused (logged): the address is empty.
  htm_FntStyleMgr(const char* base, const char* folder, const char* file);

  const char* style_sheet() const { return address_; }

  // The class of the table with that size (0 small, 1 medium, 2 large) and colour (an index of the
  // page colour table); when none matches: "FS" for size 0, "FL" for size 2, "FM" for any other.
  static const char* class_for(int size, int colour);
  // For a class of the table (exact name), the class of the same size in the colour; any other name
  // is given back unchanged.
  static const char* class_in_colour(const char* name, int colour);

  // CR LF and "<style type='text/css'>".
  void open_style(OutputSream* out);
  // "\r\n</style>\r\n".
  void close_style(OutputSream* out);
  // CR LF, the selector, " {", " font-family:face;" and " font-size:size;" for those given (not null,
  // not empty), " }". A face, size or selector holding characters that could leave the rule or the
  // style block (< > { } ; \ " or control characters) is left out (logged); without a selector
  // nothing is written. False when a part was left out for its characters.
  bool write_rule(OutputSream* out, const char* face, const char* size, const char* selector);
  // write_rule for the selector, then for each element of the ";"-separated list the rule
  // "selector element" with the size only. False when a rule left a part out.
  bool write_rules(OutputSream* out, const char* face, const char* size, const char* selector,
                   const char* elements);
  // A style block with the rule of "body".
  void write_body_font(OutputSream* out, const char* face, const char* size);
  // "<link rel='stylesheet' href='address' type='text/css'>\r\n" (the address escaped).
  void write_links(OutputSream* out);

 private:
  char address_[kAddressSize] = {};
};

#endif  // BRZ_HTML_FONT_STYLES_H_
