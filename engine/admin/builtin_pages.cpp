#include "engine/admin/builtin_pages.h"

#include "engine/core/text_util.h"

namespace tsq {

namespace {
const char* const kPageNames[] = {
    "ADMIN_MAIN",     "ADMIN_GENERAL",   "ADMIN_SYSTEM",      "ADMIN_DATABASE",
    "ADMIN_SECURITY", "ADMIN_DEBUGGING", "ADMIN_ACTION_APPS", "ADMIN_ISP",
    "PROC_GENERAL",   "PROC_SYSTEM",     "PROC_DATABASE",     "PROC_SECURITY",
    "PROC_DEBUGGING", "PROC_ACTION_APPS", "PROC_ISP",         "BAD_PASSWORD",
};
}  // namespace

int BuiltInTemplateNumber(std::string_view name) {
  int number = 1;
  for (const char* page : kPageNames) {
    if (EqualsNoCase(name, page)) return number;
    ++number;
  }
  return 0;
}

int BuiltInTemplateText(int number, std::string* text) {
  // The administration pages' texts come with the web administration.
  text->clear();
  return -1;
}

}  // namespace tsq
