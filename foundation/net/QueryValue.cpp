#include "foundation/net/QueryValue.h"

#include "foundation/net/PercentEncode.h"

namespace drovetta {

std::string QueryValue(std::string_view value)
{
    return PercentEncode(value,
                         [](unsigned char c) { return c == '&' || c == '#' || c == '%' || c == '+' || c == '?'; });
}

} // namespace drovetta
