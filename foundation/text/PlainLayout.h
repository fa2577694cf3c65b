#pragma once

#include <string>

namespace drovetta {

// A message of an outside program (a database driver) as a box shows it: every run of white
// space and control characters becomes one line break when it holds a CR or LF, else one
// blank; the runs at either end go. The words stay as they are (bytes of UTF-8 characters
// are never touched).
std::string PlainLayout(const std::string& text);

} // namespace drovetta
