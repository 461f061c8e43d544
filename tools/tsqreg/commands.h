// The commands of tsqreg. Each works on the store it is given, writes its
// results to standard output and its complaints, prefixed "tsqreg: ", to
// standard error, and returns the program's exit status.
//
// A KEY argument is a path such as "SOFTWARE\Tessarine\Config" in
// HKEY_LOCAL_MACHINE; a leading HKEY_LOCAL_MACHINE\ or HKLM\ says so
// explicitly, HKEY_CURRENT_USER\ or HKCU\ names the per-user hive, and a bare
// hive name names the hive itself.
#ifndef TSQ_TOOLS_TSQREG_COMMANDS_H
#define TSQ_TOOLS_TSQREG_COMMANDS_H

#include <optional>
#include <string>

#include "platform/store.h"

namespace tsqreg {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // something missing, unreadable or unwritable
constexpr int kExitUsage = 2;

// Creates the store file, its folder and the keys an installation has.
// Running it on a complete store changes nothing.
int InitStore(platform::Store& store);

// Sets NAME in KEY, creating the store file and the key as needed.
int SetValue(platform::Store& store, const std::string& key, const std::string& name,
             const std::string& data);
// Prints the value's data and a line feed.
int GetValue(platform::Store& store, const std::string& key, const std::string& name);
// One "NAME<tab>DATA" line per value, in creation order.
int ListValues(platform::Store& store, const std::string& key);
// One line per direct subkey, in creation order.
int ListSubkeys(platform::Store& store, const std::string& key);
// Deletes the value NAME, or without a name the key, which must have no
// subkeys.
int Delete(platform::Store& store, const std::string& key, const std::optional<std::string>& name);

// Reads a new administration password from standard input (one line, not
// echoed on a terminal) and stores its salted hash as AdminPassword in
// SOFTWARE\Tessarine\Config, creating the store and the key as needed. An
// empty line, or a password the hash refuses, stores nothing.
int SetAdminPassword(platform::Store& store);

// The key used by export when none is named.
inline constexpr const char* kDefaultExportKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessarine";
// REGEDIT4 text of KEY and all keys below it.
int Export(platform::Store& store, const std::string& key);
// Applies a REGEDIT4 file ("-": standard input). Nothing is applied when the
// file cannot be read whole.
int Import(platform::Store& store, const std::string& file);

}  // namespace tsqreg

#endif
