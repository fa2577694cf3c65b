#pragma once

#include "sync/device/DeviceSendContext.h"

#include <string>

namespace drovetta {

// Packs the pictures named in the back end's promo table (column imagepath) into the archive
// named by Android.cfg [PC] PathPromoOut, always afresh. Pictures come from the promo folder
// ([Drovetta] PromoImageFolder) only; a relative imagepath is taken inside it. Reports its own
// failures in message boxes (pictures that do not exist or lie outside the folder are left
// out and named); the caller goes on. Returns whether the archive was written as intended
// (false after any report).
bool ZipPromoImages(DeviceSendContext& context, const std::string& server, const std::string& database,
                    const std::string& userId, const std::string& password);

} // namespace drovetta
