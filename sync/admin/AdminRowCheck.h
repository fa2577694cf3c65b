#pragma once

#include "sync/backend/BackEnd.h"

#include <string>

namespace drovetta {

// Whether the row an edit is about to rewrite is still in the table: `countSql` counts the
// rows of its one bound key. A row that is gone puts `missingStatus` on the status line, a
// failed count its error; both answer false, so the edit neither runs nor reports success.
bool EditedRowExists(BackEnd& backEnd, const std::string& countSql, const std::string& key,
                     const std::string& missingStatus);

} // namespace drovetta
