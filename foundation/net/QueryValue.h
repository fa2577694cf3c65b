#pragma once

#include <string>
#include <string_view>

namespace drovetta {

// One value of a web-service query, with the characters that would end or change it
// ("&", "#", "%", "+", "?") percent-encoded; the rest stays as typed (the request itself
// encodes what cannot stand in a URL at all).
std::string QueryValue(std::string_view value);

} // namespace drovetta
