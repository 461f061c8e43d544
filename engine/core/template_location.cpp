#include "engine/core/template_location.h"

#include <string_view>

#include "engine/admin/builtin_pages.h"
#include "engine/core/config.h"
#include "engine/core/text_util.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace tsq {

namespace {

constexpr size_t kQueryLimit = 8191;

std::string QueryString() {
  std::string query = platform::GetEnvOr("QUERY_STRING");
  if (query.size() > kQueryLimit) query.clear();
  return query;
}

// The value of the first `key` in the query, "/" at its start read as a
// separator, URL-decoded; empty when the key is missing.
std::string KeyValue(const std::string& query, std::string_view key) {
  size_t at = query.find(key);
  if (at == std::string::npos) return {};
  size_t start = at + key.size();
  size_t end = query.find('&', start);
  std::string value = query.substr(start, end == std::string::npos ? end : end - start);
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
  std::string query = QueryString();
  if (query.empty()) return -1;

  std::string value = KeyValue(query, "template=");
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
  std::string query = QueryString();
  if (query.empty()) return 0;
  std::string value = KeyValue(query, "headerfile=");
  if (value.empty()) return 0;
  *file = LocateInTemplateFolder(value);
  return 1;
}

}  // namespace tsq
