#pragma once

#include "foundation/core/AnsiCodec.h"
#include "foundation/core/StepStatus.h"
#include "schema/CatalogueTable.h"

#include <cstddef>
#include <string>
#include <vector>

namespace drovetta {

class OdbcStatement;

// The member names of a table's rows: each column as the catalogue spells it, whatever case
// the back end reports (PostgreSQL folds names to lower case, SQL Server keeps them); a
// column the catalogue does not know keeps the back end's name.
std::vector<std::string> UploadFieldNames(const OdbcStatement& rows, const CatalogueTable* table);

// Reads every row of `rows` into the table payload: a JSON array of objects, one member per
// non-Null field under `names`, every value as text (binary values as Base64 on one line),
// compressed (gzip framing) and Base64-encoded with a line break after every 72 characters,
// a piece at a time. Returns "" when there are no rows. Throws when a row cannot be read or
// the data cannot be compressed. `jsonSize`, when given, receives the bytes of JSON text.
std::string UploadRowsToPayload(OdbcStatement& rows, const std::vector<std::string>& names,
                                const AnsiCodec& codec = AnsiCodec(), std::size_t* jsonSize = nullptr);

// The payload of a JSON text as it stands (trimmed). A compression failure is returned,
// never sent on.
StepStatus EncodeUploadPayload(const std::string& json, std::string& payload, const AnsiCodec& codec = AnsiCodec());

} // namespace drovetta
