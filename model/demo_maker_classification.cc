// The demonstration maker's classification: dravent.bin from the industry classification.
#include "model/demo_maker_classification.h"

#include "text/code_page_converter.h"
#include "text/lang_table.h"

// Starts from empty contents and adds one number and one name per item, in the order given. A name
// that fails to convert ends the work at once and leaves the contents partly filled.
bool demo_dravent_contents(const std::vector<demo_maker_item>& items, ConvertText_abs* converter,
                           dravent_contents* contents, std::string* error) {
  *contents = dravent_contents();
  contents->languages = {kLangEnglish};
  contents->versions = {"WF4"};
  contents->localisations = {"KI"};
  for (const demo_maker_item& item : items) {
    dvt_name name;
    name.number = item.number;
    name.language = kLangEnglish;
    // Windows-1252 never needs more bytes than UTF-8: "Café" shrinks from 5 to 4, so the buffer of
    // 6 has room for the terminator.
    name.text.assign(item.name.size() + 1, '\0');
    if (!converter->from_utf8(name.text.data(), static_cast<int32_t>(name.text.size()),
                              item.name.c_str(), kLangEnglish)) {
      *error = "maker's item " + std::to_string(item.number) +
               ": a name outside the Windows-1252 code page";
      return false;
    }
    // Cuts off the terminator and the unused fill, which would otherwise count as part of the
    // name.
    name.text.resize(name.text.find('\0'));
    contents->items.push_back(static_cast<uint32_t>(item.number));
    contents->names.push_back(std::move(name));
  }
  return true;
}

bool write_demo_dravent(const demo_sources& sources, const std::string& edition,
                        const std::string& work, std::string* error) {
  LangManager converter;
  dravent_contents contents;
  // The && keeps the file from being written when a name failed.
  return demo_dravent_contents(demo_maker_classification(sources.industry_titles), &converter,
                               &contents, error) &&
         write_dravent(edition.c_str(), work.c_str(), contents, error);
}
