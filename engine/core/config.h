// The engine's one process-wide configuration record, with the request's
// shared run-time state, and the word of macro-disabled bits beside it.
//
// Built with its defaults before the request starts, filled once from the
// store's SOFTWARE\Tessarine\Config key by Config::Load, then read by every
// part of the engine. The SET macro may change single fields for the rest of
// a request; nothing here writes back to the store. Unset strings are empty.
#ifndef TSQ_ENGINE_CORE_CONFIG_H
#define TSQ_ENGINE_CORE_CONFIG_H

#include <cstdint>
#include <string>
#include <string_view>

namespace tsq {

constexpr long long kDefaultMaxPostSize = 16ll << 20;
constexpr long long kDefaultMaxRequestSeconds = 30;

struct Config {
  std::string LogDir;
  std::string ScriptDir;
  std::string AbsolutePath;        // template folder
  std::string DefaultType;         // written in the content-type line
  std::string DefaultDbaseType;
  std::string DefaultDbase;
  std::string TempDir;
  std::string ROVezaPort;
  std::string CheckFile;
  std::string DataSourceName;
  std::string ROVezaHost;
  std::string ROVezaType;
  std::string SQLUserName;
  std::string SQLPassword;
  std::string LogTemplateName;     // the request's template, for macro log lines
  std::string CurrentTemplatePath = "TSQ Initialization";  // named in every error line
  bool AbsoluteFileRefs = false;   // template names are complete paths
  long long MaxLoop = 0;
  // Bytes of a POST body a request may bring; a longer body is refused with
  // a 413 status. A value below 1 counts as the default.
  long long MaxPostSize = kDefaultMaxPostSize;
  // Seconds a request may run before it is ended; 0 or less: no limit.
  long long MaxRequestSeconds = kDefaultMaxRequestSeconds;
  long long DebugLevel = 0;
  bool VariablesCreated = false;
  bool DebugProcessTime = false;
  bool MacroLog = false;
  bool ErrorOccurred = false;
  bool DebugMacroValues = false;
  bool UseOdbc = true;
  int64_t TimerSeconds = 0;       // 64 bits: the start time outlives 2038
  int16_t TimerMilliseconds = 0;
  long long UniqueId = 0;
  unsigned ErrorFilesWritten = 0;  // bit n: this request wrote level n's error file

  // Reads every value of SOFTWARE\Tessarine\Config (names up to 127
  // characters, texts up to 255; the first value that does not fit ends the
  // loading). -1 when the key cannot be opened, else 0.
  int Load();
  // Applies one value by name (names compare without regard to case);
  // unknown names are ignored. Returns 0.
  int ApplyValue(std::string_view name, std::string_view text);
  // Applies one of the names a template may change for the rest of its
  // request (the SET macro); false for any other name, which changes
  // nothing. "DefDbaseType" is this form's name of DefaultDbaseType.
  bool ApplyRequestSetting(std::string_view name, std::string_view text);
};

// Bit numbers of the macro-disabled word.
enum MacroSwitch : int {
  kMacroAction = 0,
  kMacroActionScript = 1,
  kMacroActionFile = 6,
  kMacroActionFileWrite = 7,
  kMacroActionFileRead = 8,
  kMacroActionFileAppend = 9,
  kMacroActionFileDelete = 10,
  kMacroEvalMath = 12,
  kMacroDbase = 19,
  kMacroDbaseAdd = 20,
  kMacroDbaseMod = 21,
  kMacroDbaseDel = 22,
  kMacroDbaseCreate = 23,
  kMacroDbaseSQL = 24,
  kMacroDbaseRemove = 25,
  kMacroDbaseSelect = 26,
  kMacroSetCookie = 28,
};

extern Config gConfig;
// Set bits are disabled macros; 0 at start.
extern uint32_t gMacroSwitches;

inline bool MacroDisabled(MacroSwitch bit) { return (gMacroSwitches >> bit) & 1u; }

// How switch texts are read: SwitchIsOn and SwitchDisables of
// settings_table.h.

}  // namespace tsq

#endif
