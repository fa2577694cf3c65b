#pragma once

#include "sync/backend/BackEnd.h"

#include <optional>
#include <string>

namespace drovetta {

// The salesman code of the usersDevice row that registers `salesCode` with `deviceId` and
// `kind`, spelt as the back end stores it; nothing when no row does. One run uses this one
// code for every step, whatever the operator typed around it.
std::optional<std::string> RegisteredSalesCode(BackEnd& backEnd, const std::string& salesCode,
                                               const std::string& deviceId, const std::string& kind);

} // namespace drovetta
