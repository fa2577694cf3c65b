#pragma once

#include "schema/CatalogueTable.h"

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace drovetta {

// The one catalogue of tables: every back-end, device and add-on table with its columns
// in order, read from the line-based file catalogue.txt. Look-ups ignore case and
// accept table references as the programs write them ("[TOP]", "dbo.usersdevice").
class Catalogue {
public:
    // Reads and checks a catalogue file; on failure returns nullopt and sets `error`
    // to a message naming the line.
    static std::optional<Catalogue> Load(const std::filesystem::path& file, std::string& error);
    static std::optional<Catalogue> Parse(const std::string& text, std::string& error);
    // The catalogue of this program: $DROVETTA_SCHEMA_DIR/catalogue.txt when that variable
    // is set, else the one built into the program.
    static std::optional<Catalogue> LoadDefault(std::string& error);
    // The folder DROVETTA_SCHEMA_DIR names; nullopt when it is not set and the files built
    // into the program serve.
    static std::optional<std::filesystem::path> SchemaFolder();
    // The text of a schema file (the catalogue, a procedure script): from the folder
    // DROVETTA_SCHEMA_DIR names, else as built into the program; nullopt with `error` set
    // when it cannot be read.
    static std::optional<std::string> ReadSchemaFile(const std::string& name, std::string& error);

    const std::vector<CatalogueTable>& Tables() const { return m_tables; }
    std::vector<const CatalogueTable*> TablesIn(TablePlace place) const;
    const CatalogueTable* FindTable(const std::string& reference) const;
    const CatalogueColumn* FindColumn(const std::string& table, const std::string& column) const;
    // The back-end table that records of a web-service table name are stored in: the
    // table of that name, or the table that lists it as a service name; never a device-only
    // or an administration table.
    const CatalogueTable* TableForService(const std::string& serviceName) const;

    // Every name a downloaded record may carry (a back-end table's own name and its service
    // names) with the table it is stored in; administration tables take no records.
    struct RecordTarget {
        std::string name;
        const CatalogueTable* table;
    };
    std::vector<RecordTarget> RecordTargets() const;

private:
    std::vector<CatalogueTable> m_tables;
    std::unordered_map<std::string, std::size_t> m_byName;    // lower-case name
    std::unordered_map<std::string, std::size_t> m_byService; // lower-case service name
};

} // namespace drovetta
