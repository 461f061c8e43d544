// tsqreg: the administrator's tool for the Tessarine store.
//
//   tsqreg [--store FILE] COMMAND [ARGS]
//
// The store is FILE, else $TESSARINE_REGISTRY, else the default path.
// Exit status: 0 done, 1 something missing or failed, 2 wrong usage.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store.h"
#include "tools/tsqreg/commands.h"
#include "tools/tsqreg/config_commands.h"

namespace {

// Printed to standard error after a usage complaint and to standard output for help; the commands
// actually accepted are those of kCommands below.
constexpr char kUsage[] =
    "usage: tsqreg [--store FILE] COMMAND [ARGS]\n"
    "commands:\n"
    "  init                create the store and the keys of an installation\n"
    "  set KEY NAME DATA   set a value, creating the key as needed\n"
    "  get KEY NAME        print a value\n"
    "  list KEY            print the values of a key, NAME<tab>DATA\n"
    "  keys KEY            print the direct subkeys of a key\n"
    "  delete KEY [NAME]   delete a value, or a key that has no subkeys\n"
    "  export [KEY]        print KEY and the keys below it as REGEDIT4 text\n"
    "                      (default HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessarine)\n"
    "  import FILE         apply a REGEDIT4 file (\"-\": standard input)\n"
    "  show-config         print every engine setting: NAME<tab>STORED<tab>EFFECTIVE\n"
    "  passwd              read the web administration password from standard\n"
    "                      input (one line) and store its hash\n"
    "KEY is like SOFTWARE\\Tessarine\\Config in HKEY_LOCAL_MACHINE; a leading\n"
    "HKLM\\ or HKEY_LOCAL_MACHINE\\ is accepted, HKCU\\ or HKEY_CURRENT_USER\\\n"
    "names the per-user hive. set on SOFTWARE\\Tessarine\\Config warns about a name\n"
    "the engine does not read or a text it reads otherwise than it looks.\n"
    "The store is FILE, else $TESSARINE_REGISTRY, else\n"
    "/var/lib/tessarine/registry.db.\n";

// Prints the complaint, when there is one, then the whole usage text, and gives back the usage
// exit status so main can return it directly.
int UsageError(std::string_view problem) {
  if (!problem.empty()) {
    std::fprintf(stderr, "tsqreg: %.*s\n", static_cast<int>(problem.size()), problem.data());
  }
  std::fputs(kUsage, stderr);
  return tsqreg::kExitUsage;
}

struct CommandLine {
  std::optional<std::string> storePath;
  std::string command;
  std::vector<std::string> args;
};

// False on a malformed option; the command may still be missing.
bool ParseCommandLine(int argc, char** argv, CommandLine* line, std::string* problem) {
  // Options are read only before the command: the first argument that is neither --store form ends
  // the scan, so a --store after the command becomes one of its arguments. A repeated --store
  // replaces the earlier one, and an empty following argument counts as missing.
  int i = 1;
  while (i < argc) {
    std::string_view arg = argv[i];
    if (arg == "--store") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        *problem = "--store needs a file name";
        return false;
      }
      line->storePath = argv[i + 1];
      i += 2;
    } else if (arg.substr(0, 8) == "--store=") {
      // "--store=" with nothing after it is refused like --store without a following file name.
      if (arg.size() == 8) {
        *problem = "--store needs a file name";
        return false;
      }
      line->storePath = std::string(arg.substr(8));
      ++i;
    } else {
      break;
    }
  }
  // With nothing left, command stays empty; main turns that into "no command given" after checking
  // for help.
  if (i < argc) line->command = argv[i++];
  for (; i < argc; ++i) line->args.push_back(argv[i]);
  return true;
}

struct CommandShape {
  std::string_view name;
  size_t minArgs;
  size_t maxArgs;
};

// Inclusive argument counts. Run indexes its arguments without checks, so it relies on main
// rejecting counts outside these ranges: delete takes 1 or 2, export 0 or 1.
constexpr CommandShape kCommands[] = {
    {"init", 0, 0},   {"set", 3, 3},  {"get", 2, 2},    {"list", 1, 1},
    {"keys", 1, 1},   {"delete", 1, 2}, {"export", 0, 1}, {"import", 1, 1},
    {"show-config", 0, 0}, {"passwd", 0, 0},
};

const CommandShape* FindCommand(std::string_view name) {
  for (const CommandShape& shape : kCommands) {
    if (shape.name == name) return &shape;
  }
  return nullptr;
}

// Called only with a name found in kCommands and an accepted count, so falling through every test
// leaves import, which has exactly one argument. set warns about the configuration key only after
// the value was stored.
int Run(platform::Store& store, const std::string& command, const std::vector<std::string>& a) {
  if (command == "init") return tsqreg::InitStore(store);
  if (command == "set") {
    int status = tsqreg::SetValue(store, a[0], a[1], a[2]);
    if (status == tsqreg::kExitOk && tsqreg::IsConfigKey(a[0])) tsqreg::WarnAboutSetting(a[1], a[2]);
    return status;
  }
  if (command == "show-config") return tsqreg::ShowConfig(store);
  if (command == "get") return tsqreg::GetValue(store, a[0], a[1]);
  if (command == "list") return tsqreg::ListValues(store, a[0]);
  if (command == "keys") return tsqreg::ListSubkeys(store, a[0]);
  if (command == "delete") {
    return tsqreg::Delete(store, a[0], a.size() > 1 ? std::optional(a[1]) : std::nullopt);
  }
  if (command == "passwd") return tsqreg::SetAdminPassword(store);
  if (command == "export") return tsqreg::Export(store, a.empty() ? tsqreg::kDefaultExportKey : a[0]);
  return tsqreg::Import(store, a[0]);
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line;
  std::string problem;
  if (!ParseCommandLine(argc, argv, &line, &problem)) return UsageError(problem);
  // help is not in kCommands, so it is tested before the lookup; "tsqreg --store FILE help" also
  // prints the usage to standard output and exits 0.
  if (line.command == "--help" || line.command == "-h" || line.command == "help") {
    std::fputs(kUsage, stdout);
    return tsqreg::kExitOk;
  }
  if (line.command.empty()) return UsageError("no command given");
  const CommandShape* shape = FindCommand(line.command);
  if (!shape) return UsageError("unknown command: " + line.command);
  if (line.args.size() < shape->minArgs || line.args.size() > shape->maxArgs) {
    return UsageError("wrong number of arguments for " + line.command);
  }
  // The store object is built only after every usage check has passed, so a usage error exits
  // before it exists.
  platform::Store store(line.storePath ? *line.storePath : platform::DefaultStorePath());
  int status = Run(store, line.command, line.args);
  // An administrator's change is copied into the store file at once, so the
  // requests after it find an empty -wal file and have nothing to read back.
  if (line.command == "init" || line.command == "set" || line.command == "delete" ||
      line.command == "import")
    store.Checkpoint();
  // The command's own status is returned; the checkpoint does not change it.
  return status;
}
