#include "engine/admin/builtin_pages.h"

#include <ctime>

#include "engine/admin/action_apps_page.h"
#include "engine/admin/admin_form.h"
#include "engine/admin/admin_guard.h"
#include "engine/admin/page_html.h"
#include "engine/admin/settings_forms.h"
#include "engine/core/text_util.h"
#include "platform/environment.h"

namespace tsq {

namespace {

const char* const kPageNames[] = {
    "ADMIN_MAIN",     "ADMIN_GENERAL",   "ADMIN_SYSTEM",      "ADMIN_DATABASE",
    "ADMIN_SECURITY", "ADMIN_DEBUGGING", "ADMIN_ACTION_APPS", "ADMIN_ISP",
    "PROC_GENERAL",   "PROC_SYSTEM",     "PROC_DATABASE",     "PROC_SECURITY",
    "PROC_DEBUGGING", "PROC_ACTION_APPS", "PROC_ISP",         "BAD_PASSWORD",
};

// The settings forms are pages 2 to 6 and their storing pages 9 to 13, both
// in the order of SettingsForm.
constexpr int kAdminGeneral = 2;
constexpr int kAdminDebugging = 6;
constexpr int kAdminActionApps = 7;
constexpr int kProcGeneral = 9;
constexpr int kProcDebugging = 13;
constexpr int kLastPageWithText = 15;

// Room the page leaves for the Action App rows in the processor's window.
constexpr size_t kActionAppRowsLimit = 24000;

const char kPageEnd[] = "</body></html>\n";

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
  text->clear();
  if (number < 1 || number > kLastPageWithText) return -1;

  AdminForm form = AdminForm::FromRequest();
  // Security: once read, the administration password and the database
  // password leave the request, so that nothing later in the run (the debug
  // screen lists the variables passed) can show them.
  std::string query = platform::GetEnvOr("QUERY_STRING");
  for (const char* secret : {"password", "sqlpword"}) query = AdminForm::Masked(query, secret);
  platform::SetEnv("QUERY_STRING", query);
  AdminAccess access = CheckAdminAccess(form, static_cast<int64_t>(std::time(nullptr)));
  PageContext page{platform::GetEnvOr("SCRIPT_NAME"), access.token};
  if (!access.granted) {
    *text = BadPasswordText(page);
    return 0;
  }

  *text = HeadText(page);
  if (number >= kAdminGeneral && number <= kAdminDebugging) {
    *text += SettingsFormText(static_cast<SettingsForm>(number - kAdminGeneral), page);
  } else if (number == kAdminActionApps) {
    *text += ActionAppsText(kActionAppRowsLimit);
  } else if (number >= kProcGeneral && number <= kProcDebugging) {
    *text += StoreSettingsForm(static_cast<SettingsForm>(number - kProcGeneral), form);
  }
  *text += kPageEnd;
  return 0;
}

}  // namespace tsq
