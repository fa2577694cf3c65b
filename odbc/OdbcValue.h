#pragma once

#include "foundation/core/DateText.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace drovetta {

// An exact decimal number in its text form ("-12.50"), "." as the decimal point.
struct OdbcDecimal {
    std::string text;
    friend bool operator==(const OdbcDecimal&, const OdbcDecimal&) = default;
};

using OdbcBytes = std::vector<unsigned char>;

// One value that goes to or comes from the back end: null, text (UTF-8), integer, exact
// decimal, date-time or binary.
class OdbcValue {
public:
    enum class Kind { Null, Text, Integer, Decimal, DateTime, Binary };

    OdbcValue() = default;
    OdbcValue(std::string text) : m_value(std::move(text)) {}
    OdbcValue(const char* text) : m_value(std::string(text)) {}
    OdbcValue(int value) : m_value(std::int64_t(value)) {}
    OdbcValue(long value) : m_value(std::int64_t(value)) {}
    OdbcValue(long long value) : m_value(std::int64_t(value)) {}
    OdbcValue(OdbcDecimal value) : m_value(std::move(value)) {}
    OdbcValue(const DateTime& value) : m_value(value) {}
    OdbcValue(OdbcBytes bytes) : m_value(std::move(bytes)) {}
    OdbcValue(bool) = delete;

    static OdbcValue Null() { return {}; }

    Kind GetKind() const { return static_cast<Kind>(m_value.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }

    // The value's own form; each throws std::bad_variant_access on another kind.
    const std::string& Text() const { return std::get<std::string>(m_value); }
    std::int64_t Integer() const { return std::get<std::int64_t>(m_value); }
    const OdbcDecimal& Decimal() const { return std::get<OdbcDecimal>(m_value); }
    const DateTime& Date() const { return std::get<DateTime>(m_value); }
    const OdbcBytes& Bytes() const { return std::get<OdbcBytes>(m_value); }

    // Any value as text: "" for null, digits for numbers, "yyyy-MM-dd hh:mm:ss" for dates
    // (with ".fff" only when the date has milliseconds), the raw bytes for binary.
    std::string ToText() const;

    friend bool operator==(const OdbcValue&, const OdbcValue&) = default;

private:
    std::variant<std::monostate, std::string, std::int64_t, OdbcDecimal, DateTime, OdbcBytes> m_value;
};

} // namespace drovetta
