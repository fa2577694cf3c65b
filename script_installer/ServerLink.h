#pragma once

#include "KestruneSettings.h"

#include "odbc/BackEndDriver.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

// A failure of the server: its description and a number (the driver's native error code).
struct ServerError {
    std::string description;
    long number = 0;
};

// The installer's one connection to the back end, over the shared ODBC layer. Statements run
// in manual-commit mode between Begin and Commit or Rollback.
class ServerLink {
public:
    ServerLink();
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    bool Open(const KestruneSettings& settings, ServerError& error);
    bool IsOpen() const;
    bool IsPostgreSql() const { return m_dialect == drovetta::SqlDialectKind::PostgreSql; }

    bool Begin(ServerError& error);
    bool Commit(ServerError& error);
    // Never fails loudly: a transaction that is already gone needs no rollback.
    void Rollback();

    // Runs `sql` with `params` bound in order as text.
    bool Execute(const std::string& sql, const std::vector<std::string>& params, ServerError& error);
    // Runs a script batch as it stands: a "?" in it is the script's own text (an operator, a
    // character in a literal), never a parameter marker, and the text it quotes reaches the
    // server unchanged, never rewritten as an ODBC escape.
    bool ExecuteBatch(const std::string& batch, ServerError& error);
    // Field `index` (0-based) of the first row of `sql`; std::nullopt for no row or a null field.
    bool FirstRowField(const std::string& sql, int index, std::optional<std::string>& value, ServerError& error);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    drovetta::SqlDialectKind m_dialect = drovetta::SqlDialectKind::SqlServer;
};

} // namespace kestrune
