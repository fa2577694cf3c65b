#pragma once

#include "devicedb/DeviceValue.h"
#include "foundation/settings/DeviceDateOrder.h"
#include "odbc/OdbcValue.h"
#include "schema/ColumnType.h"

#include <optional>
#include <stdexcept>
#include <string_view>

namespace drovetta {

// Where a value comes from, for the message when it is refused, and how its slash dates read.
struct ImportPlace {
    std::string_view table;
    std::string_view column;
    long row = 0; // from 1
    DeviceDateOrder dateOrder = DeviceDateOrder::MDY;
};

// A handheld's value that its back-end column cannot take unchanged; the message names the
// table, the column, the row and the value.
class ImportValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value read from the handheld (its database or its package), in the form the back-end
// column of `type` takes it, every digit and character kept:
// - dates: every date text the device side writes (see ParseDeviceDate), slash dates in the
//   place's date order; fractions of a second are kept. A text that is no date is refused;
// - numbers: integers, decimals and reals (a real as the shortest decimal that gives it back,
//   never in exponent form); a decimal text in exponent form is written out. A text that is no
//   number is refused;
// - texts as they stand.
// Refusals throw ImportValueError. Empty texts in date and number columns are Null.
OdbcValue ToBackEndValue(const DeviceValue& value, std::optional<ColumnType> type, const ImportPlace& place = {});
OdbcValue ToBackEndValue(const std::optional<std::string>& text, std::optional<ColumnType> type,
                         const ImportPlace& place = {});

} // namespace drovetta
