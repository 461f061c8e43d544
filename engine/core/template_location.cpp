#include "engine/core/template_location.h"

#include <string_view>

#include "engine/admin/builtin_pages.h"
#include "engine/core/config.h"
#include "engine/core/request_query.h"
#include "engine/core/text_util.h"
#include "platform/files.h"

namespace tsq {

namespace {

constexpr size_t kQueryLimit = 8191;

// The request's query; a longer one than the limit names no template.
const std::string& QueryString() {
  static const std::string kNone;
  const std::string& query = RequestQuery::Current().Text();
  return query.size() > kQueryLimit ? kNone : query;
}

// The value of the first `key` in the query, "/" at its start read as a
// separator, URL-decoded; empty when the key is missing.
std::string KeyValue(std::string_view key) {
  std::string_view raw;
  if (!RequestQuery::Current().ValueAfterKey(key, &raw)) return {};
  std::string value(raw);
  if (!value.empty() && value[0] == '/') value[0] = '\\';
  UrlDecode(value);
  return value;
}

}  // namespace

// `name` inside the template folder, refused when it climbs out.
static LocatedFile InsideTemplateFolder(std::string_view name) {
  LocatedFile file;
  file.path = platform::NormalizeSeparators(platform::JoinPath(gConfig.AbsolutePath, name));
  // Confinement: a request may name any file below the template folder,
  // never one above it.
  file.refused = platform::ClimbsOut(name);
  return file;
}

static LocatedFile AsGiven(std::string_view name) {
  return {platform::NormalizeSeparators(name), false};
}

LocatedFile LocateInTemplateFolder(std::string_view name) {
  return gConfig.AbsoluteFileRefs ? AsGiven(name) : InsideTemplateFolder(name);
}

int FindTemplateName(LocatedFile* file) {
  const std::string& query = QueryString();
  if (query.empty()) return -1;

  std::string value = KeyValue("template=");
  if (!value.empty()) {
    if (int number = BuiltInTemplateNumber(value); number > 0) return number;
    *file = LocateInTemplateFolder(value);
    return 0;
  }

  std::string_view token = std::string_view(query).substr(0, query.find('&'));
  if (int number = BuiltInTemplateNumber(token); number > 0) return number;
  if (gConfig.AbsoluteFileRefs) {
    *file = AsGiven(token);
  } else if (StartsWith(query, gConfig.AbsolutePath)) {
    // The query names the template by its full path inside the folder.
    const std::string& folder = gConfig.AbsolutePath;
    std::string_view below = std::string_view(query).substr(folder.size());
    bool atBoundary = folder.empty() || folder.back() == '/' || folder.back() == '\\' ||
                      below.empty() || below[0] == '/' || below[0] == '\\';
    *file = AsGiven(query);
    file->refused = !atBoundary || platform::ClimbsOut(below);
  } else {
    *file = InsideTemplateFolder(token);
  }
  return 0;
}

int FindHeaderName(LocatedFile* file) {
  if (QueryString().empty()) return 0;
  std::string value = KeyValue("headerfile=");
  if (value.empty()) return 0;
  *file = LocateInTemplateFolder(value);
  return 1;
}

}  // namespace tsq
