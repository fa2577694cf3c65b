#pragma once

#include "odbc/BackEndDriver.h"

#include <string>
#include <vector>

namespace drovetta {

// An ODBC connection string together with the secrets it carries, so that error texts can
// mask them. Values are escaped: a value that could end or add an attribute is written in
// braces with "}" doubled.
class OdbcConnectionString {
public:
    OdbcConnectionString() = default;
    // A complete string made elsewhere; `secrets` are masked in every error text.
    explicit OdbcConnectionString(std::string text, std::vector<std::string> secrets = {});

    // Appends "key=value;", the value braced when it needs to be.
    void Add(const std::string& key, const std::string& value);
    // Appends "key={value};" whatever the value, and remembers it as a secret when `secret`.
    void AddBraced(const std::string& key, const std::string& value, bool secret = false);
    // Appends "key=value;" for values of our own making (numbers, fixed words).
    void AddPlain(const std::string& key, const std::string& value);

    // The back-end string from the four settings. SQL Server:
    // "Driver={SQL Server};Server=...;Database=...;Uid=...;Pwd=...;". PostgreSQL: the
    // server may carry a port ("host,port" or "host:port"); the password is always braced and
    // results stream through a cursor (UseDeclareFetch). Throws OdbcError when a value cannot
    // be passed to the PostgreSQL driver unchanged.
    static OdbcConnectionString ForBackEnd(const BackEndDriver& driver, const std::string& server,
                                           const std::string& database, const std::string& userId,
                                           const std::string& password);

    const std::string& Text() const { return m_text; }
    const std::vector<std::string>& Secrets() const { return m_secrets; }
    // The text with every secret masked, for messages.
    std::string Redacted() const;

    // Whether date-time parameters are bound with their SQL type (true) or as ISO text
    // ("yyyy-MM-dd hh:mm:ss", ".fff" added for milliseconds) that the server types itself (the PostgreSQL strings).
    bool TypedDateTimes() const { return m_typedDateTimes; }
    void SetTypedDateTimes(bool typed) { m_typedDateTimes = typed; }

    // "{" + value with "}" doubled + "}".
    static std::string Braced(const std::string& value);
    // Whether a value must be braced to stay one value: it holds ";", "{", "}" or "=", or
    // begins or ends with a blank.
    static bool NeedsBraces(const std::string& value);

private:
    std::string m_text;
    std::vector<std::string> m_secrets;
    bool m_typedDateTimes = true;
};

// Rows the PostgreSQL driver fetches at a time through its cursor.
inline constexpr int kPostgreSqlFetchRows = 1000;

} // namespace drovetta
