// tsqreg's commands that know the engine's settings (the settings table of
// engine/core/settings_table.h).
#ifndef TSQ_TOOLS_TSQREG_CONFIG_COMMANDS_H
#define TSQ_TOOLS_TSQREG_CONFIG_COMMANDS_H

#include <string>

#include "platform/store.h"

namespace tsqreg {

// True when KEY names HKEY_LOCAL_MACHINE\SOFTWARE\Tessarine\Config, the key
// the engine loads its settings from (written in any case and any of the
// accepted forms).
bool IsConfigKey(const std::string& key);

// For `set` and `import` on the configuration key: writes "tsqreg: warning: ..." to
// standard error when the engine does not read NAME (a name no program
// knows, or one only the administration tools keep), or reads DATA other
// than it looks (a number that is not a plain number, a switch that is
// neither on nor off, a text too long to load). Never changes the outcome.
void WarnAboutSetting(const std::string& name, const std::string& data);

// Prints every setting of the table, one "NAME<tab>STORED<tab>EFFECTIVE"
// line each in the table's order: STORED is the stored text or
// "(not stored)", EFFECTIVE what the engine makes of it (the default when
// nothing is stored, or when loading stops before the value; "(not read by
// the engine)" for a setting only the administration tools keep). Passwords
// are shown as "(hidden)". Then one line for each stored value of a name no
// program knows, with "(not read by the engine)". A missing store or key shows
// the defaults.
int ShowConfig(platform::Store& store);

}  // namespace tsqreg

#endif
