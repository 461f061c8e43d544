// The engine's built-in page names and their texts: the web administration.
//
// A request whose template name equals one of the sixteen names (without
// regard to case) runs the page's text from the engine instead of a file,
// through the ordinary template processor. Pages 1 to 15 open with the
// guard (admin_guard.h): a request it does not let in gets only the Bad
// Password answer, and nothing is stored. A request it lets in gets the
// title and menu, then the page's own part: a settings form, the Action
// Apps lists, or the storing of a posted form. Every stored or request
// text in a page is escaped for its place and cannot act as a macro.
#ifndef TSQ_ENGINE_ADMIN_BUILTIN_PAGES_H
#define TSQ_ENGINE_ADMIN_BUILTIN_PAGES_H

#include <string>
#include <string_view>

namespace tsq {

// The page's number (1 to 16), or 0 for a name that is not built in.
int BuiltInTemplateNumber(std::string_view name);
// Puts the text of page `number` (1 to 15) into `text` and returns 0; -1
// with no text for any other number (16, BAD_PASSWORD, has none). The
// PROC_ pages store the posted values while the text is made.
int BuiltInTemplateText(int number, std::string* text);

}  // namespace tsq

#endif
