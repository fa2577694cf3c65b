#pragma once

#include <string>

namespace drovetta {

// Whether `key` of `section` in Setting.ini holds a secret: the enciphered back-end password
// ([DestPasswd]) and the settings that stand for the Windows version's built-in passwords,
// keys and access codes ([Drovetta] CipherKey, DeviceKey, FirstRunAccessCode,
// NewDeviceUserPassword, BackEndLoginPassword). Names match without regard to case, as the
// file's readers match them.
bool IsSecretSetting(const std::string& section, const std::string& key);

} // namespace drovetta
