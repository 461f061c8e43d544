// Reading and writing the stored configuration (SOFTWARE\Tessarine\Config)
// for the administration pages.
#ifndef TSQ_ENGINE_ADMIN_CONFIG_VALUES_H
#define TSQ_ENGINE_ADMIN_CONFIG_VALUES_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tsq {

// The stored text of `name`; empty when it is missing or cannot be read.
std::string ReadConfigValue(std::string_view name);

// Stores every (name, text) pair in one step: all or none. False (nothing
// stored) when the configuration key is missing or the store fails.
bool WriteConfigValues(const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace tsq

#endif
