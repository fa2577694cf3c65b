#include "odbc/OdbcValue.h"

namespace drovetta {

std::string OdbcValue::ToText() const
{
    switch (GetKind()) {
    case Kind::Null:
        return {};
    case Kind::Text:
        return Text();
    case Kind::Integer:
        return std::to_string(Integer());
    case Kind::Decimal:
        return Decimal().text;
    case Kind::DateTime:
        // Whole seconds keep the form every reader knows; only a fraction adds to it.
        return FormatDate(Date(), Date().millisecond == 0 ? "yyyy-MM-dd hh:mm:ss" : "yyyy-MM-dd hh:mm:ss.fff");
    case Kind::Binary:
        return std::string(Bytes().begin(), Bytes().end());
    }
    return {};
}

} // namespace drovetta
