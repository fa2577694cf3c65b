#pragma once

#include <optional>
#include <string_view>

namespace drovetta {

// The schema files the programs read at run time (the catalogue and the procedure scripts),
// as they were when the program was built: a program copied into any folder, or run after
// the source tree moved, still has them.
class BuiltInSchemaFiles {
public:
    // The text of the file `name` ("catalogue.txt"); nullopt for a file not built in.
    static std::optional<std::string_view> Find(std::string_view name);
};

} // namespace drovetta
