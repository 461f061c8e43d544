// The store keys (below HKEY_LOCAL_MACHINE) that the engine and the tools
// share, by name, in one place. kRoot holds them all.
#ifndef TSQ_ENGINE_CORE_STORE_KEYS_H
#define TSQ_ENGINE_CORE_STORE_KEYS_H

namespace tsq::keys {

inline constexpr char kRoot[] = "SOFTWARE\\Tessarine";

// The settings (settings_table.h).
inline constexpr char kConfig[] = "SOFTWARE\\Tessarine\\Config";
// The variables: the request's own below kVariable, those of a group in a
// key of the group's name below kGlobalVariables.
inline constexpr char kVariable[] = "SOFTWARE\\Tessarine\\Variable";
inline constexpr char kGlobalVariables[] = "SOFTWARE\\Tessarine\\Variable\\Global";
// The administration pages' own values, kept out of kConfig so that the
// CONFIG value function (open to every template) cannot read them.
inline constexpr char kAdmin[] = "SOFTWARE\\Tessarine\\Admin";
// Action Apps offered on this machine (value name = key name, data = macro
// name), each with a key of its own below, and those installed for
// templates (value name = macro name, data = key name).
inline constexpr char kActionApps[] = "SOFTWARE\\Tessarine\\Action Apps";
inline constexpr char kInstalledApps[] = "SOFTWARE\\Tessarine\\Action Apps\\Installed";

}  // namespace tsq::keys

#endif
