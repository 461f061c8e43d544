// The settings forms of the administration pages (ADMIN_GENERAL to
// ADMIN_DEBUGGING) and the storing of what they post (PROC_GENERAL to
// PROC_DEBUGGING), both by the tables of form_tables.h.
#ifndef TSQ_ENGINE_ADMIN_SETTINGS_FORMS_H
#define TSQ_ENGINE_ADMIN_SETTINGS_FORMS_H

#include <string>

#include "engine/admin/page_html.h"

namespace tsq {

class AdminForm;

// In the order of their pages.
enum class SettingsForm { General, System, Database, Security, Debugging };

// The form, prefilled with the stored values.
std::string SettingsFormText(SettingsForm form, const PageContext& page);

// Stores what `posted` holds for `form`, all values in one step. Returns
// the text the page shows: empty when everything was stored, else why
// nothing was (a field of the form missing from the post, a value holding a
// zero byte or a line end, the store failing), also reported.
std::string StoreSettingsForm(SettingsForm form, const AdminForm& posted);

}  // namespace tsq

#endif
