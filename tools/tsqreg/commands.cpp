/*
 * Carries out the command-line operations on the key/value store: setting up an installation,
 * setting, reading, listing and deleting values and keys, and exporting or importing trees as
 * REGEDIT4 text. ParseKeyName turns each key argument into a hive and a backslash path without
 * empty parts, which every command passes to the Store. Failures are reported on standard error
 * through Complain, which returns kExitFailed, and commands that print check standard output once
 * at the end. Import parses the whole file before it touches the store, then applies the steps in
 * order, each create-key step choosing the key that the following value steps write to.
 */
#include "tools/tsqreg/commands.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/core/settings_table.h"
#include "engine/core/store_keys.h"
#include "platform/files.h"
#include "platform/password_hash.h"
#include "platform/terminal.h"
#include "tools/tsqreg/config_commands.h"
#include "tools/tsqreg/regedit_format.h"

namespace tsqreg {
namespace {

using platform::Hive;
using platform::Store;
using platform::StoreKey;

// The keys a Tessarine installation starts with, parents first.
constexpr const char* kInstallationKeys[] = {
    tsq::keys::kRoot,
    tsq::keys::kConfig,
    tsq::keys::kVariable,
    tsq::keys::kGlobalVariables,
    tsq::keys::kActionApps,
    tsq::keys::kInstalledApps,
};

// A key split into its hive and the path below it; an empty path names the hive itself.
struct KeyName {
  Hive hive;
  std::string path;  // below the hive, components joined by single backslashes
};

// Reads a KEY argument or a key name of a REGEDIT4 file.
KeyName ParseKeyName(std::string_view text) {
  // The added separator lets a bare hive name ("HKCU") match its prefix; an
  // empty trailing component means nothing to the store.
  std::string withSeparator = std::string(text) + "\\";
  std::string_view rest;
  Hive hive = platform::SplitHive(withSeparator, &rest);
  KeyName name{hive, {}};
  // With the argument HKCU\SOFTWARE\\X, the added separator gives HKCU\SOFTWARE\\X\, SplitHive
  // returns CurrentUser with rest SOFTWARE\\X\, and the loop drops the empty parts, leaving the
  // path SOFTWARE\X.
  while (!rest.empty()) {
    size_t cut = rest.find('\\');
    std::string_view part = rest.substr(0, cut);
    if (!part.empty()) {
      if (!name.path.empty()) name.path += '\\';
      name.path += part;
    }
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return name;
}

// Builds the long hive name used in exports; an empty path gives the bare hive name.
std::string FullName(const KeyName& key) {
  std::string full = key.hive == Hive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
  if (!key.path.empty()) full += "\\" + key.path;
  return full;
}

// An empty parent means the child sits directly under the hive.
std::string ChildPath(const std::string& parent, const std::string& child) {
  return parent.empty() ? child : parent + "\\" + child;
}

int Complain(const std::string& message) {
  std::fprintf(stderr, "tsqreg: %s\n", message.c_str());
  return kExitFailed;
}

// Writes the raw bytes with no added newline; write errors are only noticed later by Flushed.
void Print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Standard output is checked once at the end: a full disk or closed pipe
// must not pass for a successful export.
int Flushed() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return Complain("cannot write the output");
  return kExitOk;
}

// A write to a store file that does not exist yet first creates it.
bool EnsureStoreFile(Store& store) {
  if (platform::FileExists(store.Path())) return true;
  return store.Create();
}

// Fails when the store file or any part of the key is missing; it creates nothing.
bool OpenExisting(Store& store, const std::string& keyArgument, StoreKey* key) {
  KeyName name = ParseKeyName(keyArgument);
  return store.OpenKey(name.hive, name.path, key);
}

std::vector<RegeditValue> ValuesOf(Store& store, StoreKey key) {
  std::vector<RegeditValue> values;
  RegeditValue value;
  // The one value object is overwritten by each call and copied into the vector; SIZE_MAX lets
  // names and data of any length through.
  for (int i = 0; store.EnumValue(key, i, &value.name, SIZE_MAX, &value.data, SIZE_MAX); ++i) {
    values.push_back(value);
  }
  return values;
}

std::vector<std::string> SubkeysOf(Store& store, StoreKey key) {
  std::vector<std::string> names;
  std::string name;
  for (int i = 0; store.EnumKey(key, i, &name); ++i) names.push_back(name);
  return names;
}

// Writes the key's own block first and then recurses into each child in creation order, so every
// parent comes before its children in the text.
void ExportTree(Store& store, const KeyName& name, std::string* text) {
  StoreKey key;
  if (!store.OpenKey(name.hive, name.path, &key)) return;  // deleted meanwhile
  *text += RegeditKeyBlock(FullName(name), ValuesOf(store, key));
  for (const std::string& child : SubkeysOf(store, key)) {
    ExportTree(store, {name.hive, ChildPath(name.path, child)}, text);
  }
}

// Deletes a key and everything below it, deepest keys first. A key that is
// not there is already deleted.
bool DeleteTree(Store& store, const KeyName& name) {
  StoreKey key;
  if (!store.OpenKey(name.hive, name.path, &key)) return true;
  // All child names are read before any deletion, so removing children does not shift the indexes
  // being walked.
  for (const std::string& child : SubkeysOf(store, key)) {
    if (!DeleteTree(store, {name.hive, ChildPath(name.path, child)})) return false;
  }
  // By now the key has no subkeys, as DeleteKey needs; with an empty path it fails, because a hive
  // cannot be deleted.
  return store.DeleteKey(name.hive, name.path);
}

bool ReadWholeFile(const std::string& file, std::string* text) {
  // "-" reads standard input; any other name is read as a file, and a directory is refused before
  // it is opened.
  if (file == "-") {
    std::ostringstream collected;
    collected << std::cin.rdbuf();
    *text = collected.str();
    // Only a hard stream error counts; reaching the end of input is expected.
    return !std::cin.bad();
  }
  if (platform::IsDirectory(file)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int ApplySteps(Store& store, const std::vector<RegeditStep>& steps) {
  // Holds the key of the latest create-key step, which later set-value and delete-value steps act
  // on; before any such step it is a default-constructed handle.
  StoreKey current;
  for (const RegeditStep& step : steps) {
    KeyName name = ParseKeyName(step.key);
    switch (step.action) {
      case RegeditAction::DeleteKeyTree:
        // The whole tree is removed, and a key that is already gone counts as done.
        if (!DeleteTree(store, name)) return Complain("cannot delete key: " + step.key);
        break;
      case RegeditAction::CreateKey:
        if (!store.CreateKey(name.hive, name.path, &current)) {
          return Complain("cannot create key: " + step.key);
        }
        break;
      case RegeditAction::SetValue:
        if (!store.SetValue(current, step.name, step.data)) {
          return Complain("cannot set value " + step.name + " in " + step.key);
        }
        break;
      case RegeditAction::DeleteValue:
        store.DeleteValue(current, step.name);  // a missing value is no error
        break;
    }
  }
  return kExitOk;
}

}  // namespace

int InitStore(Store& store) {
  std::filesystem::path folder = std::filesystem::path(store.Path()).parent_path();
  std::error_code failure;
  // Folders come first because Create fails when its folder is missing; an empty parent path, from
  // a bare file name, needs nothing created.
  if (!folder.empty()) std::filesystem::create_directories(folder, failure);
  if (failure) return Complain("cannot create folder " + folder.string() + ": " + failure.message());
  if (!store.Create()) return Complain("cannot create the store: " + store.Path());
  // CreateKey also makes missing parents, and keys that already exist are found again, so running
  // this on an existing store keeps its contents.
  for (const char* path : kInstallationKeys) {
    StoreKey key;
    if (!store.CreateKey(Hive::LocalMachine, path, &key)) {
      return Complain(std::string("cannot create key: ") + path);
    }
  }
  return kExitOk;
}

int SetValue(Store& store, const std::string& key, const std::string& name,
             const std::string& data) {
  if (!EnsureStoreFile(store)) return Complain("cannot create the store: " + store.Path());
  KeyName keyName = ParseKeyName(key);
  StoreKey handle;
  // The key and its parents are made when missing, so setting a value also works on a store that
  // has only just been created.
  if (!store.CreateKey(keyName.hive, keyName.path, &handle)) {
    return Complain("cannot write the store: " + store.Path());
  }
  if (!store.SetValue(handle, name, data)) return Complain("cannot write the store: " + store.Path());
  return kExitOk;
}

int GetValue(Store& store, const std::string& key, const std::string& name) {
  StoreKey handle;
  if (!OpenExisting(store, key, &handle)) return Complain("key not found: " + key);
  std::string data;
  if (!store.QueryValue(handle, name, &data)) return Complain("value not found: " + name);
  Print(data);
  Print("\n");
  return Flushed();
}

int ListValues(Store& store, const std::string& key) {
  StoreKey handle;
  if (!OpenExisting(store, key, &handle)) return Complain("key not found: " + key);
  for (const RegeditValue& value : ValuesOf(store, handle)) {
    Print(value.name);
    Print("\t");
    Print(value.data);
    Print("\n");
  }
  return Flushed();
}

int ListSubkeys(Store& store, const std::string& key) {
  StoreKey handle;
  if (!OpenExisting(store, key, &handle)) return Complain("key not found: " + key);
  for (const std::string& name : SubkeysOf(store, handle)) {
    Print(name);
    Print("\n");
  }
  return Flushed();
}

int Delete(Store& store, const std::string& key, const std::optional<std::string>& name) {
  StoreKey handle;
  if (!OpenExisting(store, key, &handle)) return Complain("key not found: " + key);
  if (name) {
    if (!store.DeleteValue(handle, *name)) return Complain("value not found: " + *name);
    return kExitOk;
  }
  KeyName keyName = ParseKeyName(key);
  // The hive itself has an empty path and is refused before the store is asked.
  if (keyName.path.empty()) return Complain("a hive cannot be deleted: " + key);
  std::string firstChild;
  // Any child at index 0 is enough to refuse; this command deletes only keys without subkeys.
  if (store.EnumKey(handle, 0, &firstChild)) return Complain("key has subkeys: " + key);
  if (!store.DeleteKey(keyName.hive, keyName.path)) return Complain("cannot delete key: " + key);
  return kExitOk;
}

int Export(Store& store, const std::string& key) {
  KeyName name = ParseKeyName(key);
  StoreKey handle;
  // Checked up front because ExportTree skips a missing key without a word, which would print only
  // the header.
  if (!store.OpenKey(name.hive, name.path, &handle)) return Complain("key not found: " + key);
  std::string text = RegeditHeader();
  ExportTree(store, name, &text);
  Print(text);
  return Flushed();
}

int Import(Store& store, const std::string& file) {
  std::string text;
  if (!ReadWholeFile(file, &text)) return Complain("cannot read " + file);
  RegeditContent content;
  std::string error;
  if (!ParseRegedit(text, &content, &error)) {
    return Complain(file + ": " + error + " (nothing imported)");
  }
  for (const std::string& warning : content.warnings) {
    std::fprintf(stderr, "tsqreg: %s: %s\n", file.c_str(), warning.c_str());
  }
  for (const RegeditStep& step : content.steps) {
    // Values under a configuration key are checked against the known settings; the result is not
    // used, so the import goes ahead either way.
    if (step.action == RegeditAction::SetValue && IsConfigKey(step.key))
      WarnAboutSetting(step.name, step.data);
  }
  // A file without steps leaves the store untouched and does not even create its file.
  if (content.steps.empty()) return kExitOk;
  if (!EnsureStoreFile(store)) return Complain("cannot create the store: " + store.Path());
  return ApplySteps(store, content.steps);
}

int SetAdminPassword(Store& store) {
  std::string password;
  if (!platform::ReadSecretLine("New administration password: ", &password))
    return Complain("no password given on standard input");
  if (password.empty()) return Complain("an empty password is not stored");
  std::optional<std::string> hash = platform::HashPassword(password);
  // The clear text does not outlive the hashing.
  password.assign(password.size(), '\0');
  if (!hash) {
    return Complain("password not stored: it is longer than " +
                    std::to_string(platform::kMaxPasswordLength) +
                    " bytes, holds a zero byte, or cannot be hashed");
  }
  StoreKey key;
  // The configuration key is made when missing, and only the hash is stored under the admin
  // password setting's name.
  if (!EnsureStoreFile(store) ||
      !store.CreateKey(Hive::LocalMachine, tsq::keys::kConfig, &key) ||
      !store.SetValue(key, tsq::SettingName(tsq::SettingId::AdminPassword), *hash))
    return Complain("cannot write " + store.Path());
  return kExitOk;
}

}  // namespace tsqreg
