#include "engine/functions/file_functions.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/core/template_location.h"
#include "engine/core/template_processor.h"
#include "engine/core/text_util.h"
#include "engine/functions/function_chain.h"
#include "platform/files.h"
#include "platform/output.h"
#include "platform/process.h"
#include "platform/random.h"

namespace tsq::functions {

namespace {

// FAILED gives at most this much of the failure text.
constexpr size_t kMaxFailureText = 255;

// Lines of a text-mode file, each with its line feed when it has one (a last
// line without one is still a line). Lines are read whole, whatever their
// length: a long line is one line, never cut into several.
class LineSource {
 public:
  bool Open(const std::string& path) {
    pos_ = len_ = 0;
    return reader_.Open(path);
  }

  bool Next(std::string* line) {
    line->clear();
    for (;;) {
      if (pos_ == len_) {
        pos_ = 0;
        len_ = reader_.Read(buffer_, sizeof buffer_);
        if (len_ == 0) return !line->empty();
      }
      const char* start = buffer_ + pos_;
      const void* feed = memchr(start, '\n', len_ - pos_);
      size_t take = feed ? static_cast<const char*>(feed) - start + 1 : len_ - pos_;
      line->append(start, take);
      pos_ += take;
      if (feed) return true;
    }
  }

 private:
  platform::TextReader reader_;
  char buffer_[4096];
  size_t pos_ = 0;
  size_t len_ = 0;
};

// A file or folder name given by a template, inside the template folder
// unless AbsoluteFileRefs is on; a name that climbs out is `refused`, and the
// caller answers as if it could not be opened.
std::string ResolveName(const std::string& name, bool* refused) {
  LocatedFile located = LocateInTemplateFolder(name);
  ReportIfNoFolder(located);
  *refused = located.refused;
  return located.path;
}

// An index below `count`. One draw gives 15 bits, so a longer list takes a
// second draw; otherwise entries after the 32768th could never be chosen.
size_t DrawIndex(size_t count) {
  size_t r = static_cast<size_t>(platform::NextRandom());
  if (count > static_cast<size_t>(platform::kRandomMax) + 1)
    r = r * (platform::kRandomMax + 1) + static_cast<size_t>(platform::NextRandom());
  return r % count;
}

// A random line of a file, with its line feed.
int RandomLine(FunctionChain& chain, const std::string& path, bool refused) {
  LineSource source;
  if (refused || !source.Open(path)) {
    ReportError(2, "Unable to open file for reading");
    return -1;
  }
  std::string line;
  size_t count = 0;
  while (source.Next(&line)) ++count;
  if (count == 0) {
    ReportError(2, "No data in selected file");
    return -1;
  }
  size_t chosen = DrawIndex(count);
  if (!source.Open(path)) {
    ReportError(2, "Unable to open file for reading");
    return -1;
  }
  for (size_t i = 0; i <= chosen; ++i) {
    // The file lost lines since they were counted: the value stays.
    if (!source.Next(&line)) return 0;
  }
  chain.Value = std::move(line);
  return 0;
}

// Entries a directory listing offers: names with a "." ("." and ".." are
// never listed).
std::vector<std::string> DottedEntries(const std::vector<std::string>& names) {
  std::vector<std::string> dotted;
  for (const std::string& name : names)
    if (name.find('.') != std::string::npos) dotted.push_back(name);
  return dotted;
}

// The path of a random entry of a directory.
int RandomEntry(FunctionChain& chain, const std::string& path, bool refused) {
  // (A name that climbs out has a "." and so names a file; the refusal is
  // kept here all the same.)
  std::vector<std::string> names;
  if (refused || !platform::ListDirectory(path, &names)) {
    ReportError(2, "Unable to open directory for reading");
    return -1;
  }
  size_t count = DottedEntries(names).size();
  if (count == 0) {
    ReportError(2, "No files found in selected directory");
    return -1;
  }
  size_t chosen = DrawIndex(count);
  if (!platform::ListDirectory(path, &names)) {
    ReportError(2, "Couldn't open directory for reading");
    return -1;
  }
  std::vector<std::string> dotted = DottedEntries(names);
  // Entries removed since the first listing: the value stays.
  if (chosen >= dotted.size()) return 0;
  chain.Value = platform::JoinPath(path, dotted[chosen]);
  return 0;
}

// Whether `value` has the form `pattern` gives: "#" a digit, "@" a letter,
// "*" any character, anything else itself; the lengths must agree.
bool FitsPattern(std::string_view value, std::string_view pattern) {
  if (value.size() != pattern.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char p = pattern[i];
    char c = value[i];
    bool fits;
    switch (p) {
      case '#': fits = c >= '0' && c <= '9'; break;
      case '@': fits = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); break;
      case '*': fits = true; break;
      default: fits = c == p; break;
    }
    if (!fits) return false;
  }
  return true;
}

// Checks `value` against the first line of the check file that contains
// `type`. The pattern is what follows the first blank or tab from the line's
// second character on; a line without one has an empty pattern, which only
// an empty value fits. No such line: the value passes. A check file that
// cannot be read is reported and the value fails, so that a missing file
// never lets unchecked input through.
bool PassesCheckType(const std::string& value, const std::string& type) {
  platform::TextReader reader;
  if (!reader.Open(gConfig.CheckFile)) {
    ReportError(2, "Couldn't open check file %s", gConfig.CheckFile.c_str());
    return false;
  }
  std::string line;
  while (reader.ReadLine(&line)) {
    if (line.find(type) == std::string::npos) continue;
    size_t gap = line.find_first_of(" \t", 1);
    std::string_view pattern =
        gap == std::string::npos ? std::string_view() : std::string_view(line).substr(gap + 1);
    return FitsPattern(value, pattern);
  }
  return true;
}

}  // namespace

int Random(FunctionChain& chain) {
  const std::string* name = chain.Arg(1);
  if (!name) {
    ReportError(3, "Wrong number of arguments for function RANDOM, needs at least 1");
    return -1;
  }
  // Seeded on every call, so two calls within the same second of one request
  // draw the same numbers.
  platform::SeedRandom(
      static_cast<unsigned>(platform::ProcessId() + platform::Now().seconds));
  for (int i = 0; i < 25; ++i) platform::NextRandom();
  bool refused = false;
  std::string path = ResolveName(*name, &refused);
  if (name->find('.') != std::string::npos) return RandomLine(chain, path, refused);
  return RandomEntry(chain, path, refused);
}

int Censor(FunctionChain& chain) {
  const std::string* name = chain.Arg(1);
  if (!name) {
    ReportError(3, "Not enough arguments");
    return -1;
  }
  std::string replacement = chain.Arg(2) ? *chain.Arg(2) : "*CENSORED*";
  bool refused = false;
  std::string path = ResolveName(*name, &refused);
  LineSource source;
  if (refused || !source.Open(path)) {
    ReportError(2, "Couldn't open censor file");
    return 0;
  }
  // Every line is compared, also after a match, so a later word can match
  // the replacement itself.
  std::string word;
  while (source.Next(&word)) {
    StripBlanks(word);
    if (!word.empty() && EqualsNoCase(word, chain.Value)) chain.Value = replacement;
  }
  return 0;
}

int Check(FunctionChain& chain) {
  const std::string* page = chain.Arg(1);
  // Without a replacement template a failed check could not show itself, so
  // the item is refused as written wrongly, whatever the value.
  if (!page) {
    ReportError(3, "Wrong number of arguments for function CHECK, needs at least 1");
    return -1;
  }
  const std::string* type = chain.Arg(2);
  bool passed = type ? PassesCheckType(chain.Value, *type) : !chain.Value.empty();
  if (passed) return kItemComplete;

  chain.Processor().RunTemplateInPlace(LocateInTemplateFolder(*page), chain.Name);
  return -2;
}

int Failed(FunctionChain& chain) {
  chain.Value = chain.Processor().FailureText.substr(0, kMaxFailureText);
  return 0;
}

}  // namespace tsq::functions
