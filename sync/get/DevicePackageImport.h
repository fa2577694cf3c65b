#pragma once

#include "foundation/core/AppPaths.h"
#include "schema/Catalogue.h"
#include "sync/get/PackageXml.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace drovetta {

class BackEnd;
class EngineState;
class MainForm;
class Ui;

// File mode of the get: the salesman's data come as a zip package holding one XML document
// of the handheld's tables. The package is looked for in one folder under the work folder
// ("DevicePackage") and extracted into another ("DevicePackageExtract") that each import
// empties first, so nothing an earlier package left can be read for this one. The
// document's rows fill the back end's "iTmp" work tables, from which the table copy reads.
class DevicePackageImport {
public:
    DevicePackageImport(BackEnd& backEnd, EngineState& state, Ui& ui, const MainForm& form, const AppPaths& paths,
                        const Catalogue& catalogue);

    static std::filesystem::path PackageFolder(const AppPaths& paths) { return paths.WorkFolder() / "DevicePackage"; }
    static std::filesystem::path ExtractionFolder(const AppPaths& paths)
    {
        return paths.WorkFolder() / "DevicePackageExtract";
    }

    // The salesman's package: the four location codes, the salesman code as typed and
    // "LumoDroid.zip" ("LumoMobile.zip" for a Pocket PC), one after the other.
    std::filesystem::path PackagePath(const std::string& kind) const;

    // Finds, extracts, reads and imports the salesman's package; false when any of those
    // could not be done (the caller reports it). The document is the archive's one
    // "LumoDroid.xml", its name matched without regard to case.
    bool ImportDevicePackage();
    // Empties the extraction folder and extracts the archive into it. Entries that would
    // leave the folder are refused and reported; false when the archive is missing or
    // unreadable or the folder cannot be emptied.
    bool UnzipPackage(const std::filesystem::path& zipPath);
    // Recreates the 21 work tables and fills them from the document, all in one transaction.
    // Blocks of tables outside the list are skipped; which tables the document holds is kept
    // (HeldTables). A document with a row naming a column its table does not have, or with a
    // value its column cannot take (a text that is no date or no number), is refused whole
    // before the back end is touched: the message names table, row and column, and false is
    // returned. Values are bound parameters, stored as they stand. Throws OdbcError on a
    // back-end failure, which leaves the work tables as they were.
    bool ImportXmlTablesAndroid(const PackageDocument& document);
    // Deletes the salesman's package; true when a file was deleted.
    bool DeleteDevicePackage();

    // The tables of the list the last imported document holds, in the list's order and
    // spelling: each has a block, one without rows too. Empty when that import failed.
    const std::vector<std::string>& HeldTables() const { return m_held; }

    // Rows that made the last import refuse its document, one line each
    // ("Orders row 3: unknown column \"X\"", "Orders row 3, column ORDERDT: \"x\" is not a date").
    const std::vector<std::string>& Refused() const { return m_refused; }

    // The 21 tables a package may fill, in the order their work tables are made.
    static const std::vector<std::string>& AndroidTables();

private:
    // The one "LumoDroid.xml" (in any case) the extraction gave; none when there is none, or
    // more than one (reported).
    std::optional<std::filesystem::path> FindDocument();

    BackEnd& m_backEnd;
    EngineState& m_state;
    Ui& m_ui;
    const MainForm& m_form;
    AppPaths m_paths;
    const Catalogue& m_catalogue;
    std::vector<std::string> m_refused;
    std::vector<std::string> m_held;
};

} // namespace drovetta
