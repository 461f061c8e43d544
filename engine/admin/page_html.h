// The HTML pieces the administration pages are built from.
//
// Every text that does not come from the pages themselves (a stored value,
// the engine's address, an Action App's name) goes through EscapeForPage,
// which makes it plain text in an element or a quoted attribute and keeps
// it from ever reading as a macro when the page runs through the template
// processor.
#ifndef TSQ_ENGINE_ADMIN_PAGE_HTML_H
#define TSQ_ENGINE_ADMIN_PAGE_HTML_H

#include <string>
#include <string_view>

namespace tsq {

// What every page of one request needs: where forms post, and the token
// that carries the administrator on.
struct PageContext {
  std::string address;  // the engine's own address (SCRIPT_NAME)
  std::string token;
};

// &, <, >, ", ' and the brackets [ and ] as character references.
std::string EscapeForPage(std::string_view text);

// The answer to a wrong, missing or expired credential.
std::string BadPasswordText(const PageContext& page);

// The title and the menu of eight buttons.
std::string HeadText(const PageContext& page);

// "<form ...>" posting to the engine with the hidden fields template
// (= `next`) and token; FormEnd closes it with a submit button.
std::string FormStart(const PageContext& page, std::string_view next);
std::string FormEnd();

// A table row: the label and a text (or password) field prefilled with
// `value`.
std::string TextRow(std::string_view label, std::string_view field, std::string_view value,
                    bool password = false);

// " CHECKED" when `on`, else nothing.
std::string Checked(bool on);

}  // namespace tsq

#endif
