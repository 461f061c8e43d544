// The ADMIN_ACTION_APPS page's lists: the available and the installed
// Action Apps as they are recorded in the store, side by side. Names and
// data longer than 255 characters are not shown; the page changes nothing.
#ifndef TSQ_ENGINE_ADMIN_ACTION_APPS_PAGE_H
#define TSQ_ENGINE_ADMIN_ACTION_APPS_PAGE_H

#include <cstddef>
#include <string>

namespace tsq {

// The table of both lists; at most `limit` characters of rows in all, the
// rest left out with a row that says so.
std::string ActionAppsText(size_t limit);

}  // namespace tsq

#endif
