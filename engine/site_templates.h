// Site templates, patterns folders and languages: the name tests for template and image names.
// The site's services built on them (patterns folders and their address, template sets and their
// blocks, the keyword users that mark found words, the search text, the talk-table rebuild and the
// language list) are members of brz_abs2 (engine/brz_abs2.h), defined in site_templates.cc.
//
// The talk-table rebuild imports "<mount_pt_talk>/talk/sorce/<module>_<ll>.txt" of languages 2 and
// 18 (text/talk_import.h). A table is rebuilt only from its own source: the table of a language
// whose source is present is set aside, the import builds it anew from the source, and the old
// table comes back when its source could not be imported; tables without a source stay as they are.
#ifndef BRZ_ENGINE_SITE_TEMPLATES_H_
#define BRZ_ENGINE_SITE_TEMPLATES_H_

// The folder of the page templates below a patterns root.
inline constexpr char kPatternsFolderName[] = "patrns";
// What the template-block writer puts into the page when a template or a block fails.
inline constexpr char kTemplateErrorStart[] = "Error! file = '";
inline constexpr char kTemplateErrorBlock[] = "' & others; id ='";
inline constexpr char kTemplateErrorEnd[] = "'";

// True when the text is not empty and holds only the letters A-Z and a-z, digits and '_'.
bool IsWordName(const char* text);

// True for the image extensions "jpg", "jpeg", "gif" and "png" (exactly, lower case).
bool IsImageExtension(const char* text);

#endif  // BRZ_ENGINE_SITE_TEMPLATES_H_
