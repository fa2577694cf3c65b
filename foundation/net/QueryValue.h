#pragma once

#include <string>
#include <string_view>

namespace drovetta {

// One value of a web-service query, with every byte but the unreserved ones (letters, digits,
// "-", ".", "_", "~") percent-encoded: any standard decoder gives back the exact text, so a
// Base64 "+" is not read as a blank, nor "&", "=" or "#" as the query's own.
std::string QueryValue(std::string_view value);

} // namespace drovetta
