// The fields of a request as the administration pages read them.
//
// The query string (a POST body has been moved there) is split at every
// "&"; a pair's name is what stands before its first "=", its value all
// after it. Both are decoded whole: "+" is a blank and "%" with two hex
// digits the byte they name, any byte (a zero or one of 128 and more)
// included, so that callers see exactly what was sent and can refuse it;
// any other "%" stays as it is. Unlike GETDATA, a value keeps any "=" it
// holds. The first pair of a name wins; a pair without "=" is a name with
// an empty value.
#ifndef TSQ_ENGINE_ADMIN_ADMIN_FORM_H
#define TSQ_ENGINE_ADMIN_ADMIN_FORM_H

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tsq {

class AdminForm {
 public:
  explicit AdminForm(std::string_view query);
  // The request's own form, from QUERY_STRING.
  static AdminForm FromRequest();

  // The field's value; nullopt when the form has no such field.
  std::optional<std::string> Get(std::string_view name) const;
  bool Has(std::string_view name) const { return Get(name).has_value(); }

  // `query` with the value of every pair named `name` replaced by "***".
  static std::string Masked(std::string_view query, std::string_view name);

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace tsq

#endif
