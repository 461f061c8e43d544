// The engine's built-in page names. A request whose template name equals one
// of them (without regard to case) runs the page's text from the engine
// instead of a file.
#ifndef TSQ_ENGINE_ADMIN_BUILTIN_PAGES_H
#define TSQ_ENGINE_ADMIN_BUILTIN_PAGES_H

#include <string>
#include <string_view>

namespace tsq {

// The page's number (1 to 16), or 0 for a name that is not built in.
int BuiltInTemplateNumber(std::string_view name);
// Puts the text of page `number` into `text`; -1 when the number has no text.
int BuiltInTemplateText(int number, std::string* text);

}  // namespace tsq

#endif
