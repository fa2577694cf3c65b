/*
 * Imports a salesman's zip package into the back end's "iTmp" work tables. The package path is
 * built from the state's four location codes and the typed salesman code. The archive is extracted
 * into a freshly emptied folder, and its single matching XML document is located and read. Every
 * row is converted and checked against the catalogue before any connection is opened, so one bad
 * value refuses the whole document and the back end is never touched. m_refused and m_held are
 * reset at each import and read by callers afterwards; HeldTables is what the table importer's
 * file mode reads.
 */
#include "sync/get/DevicePackageImport.h"

#include "foundation/core/Ui.h"
#include "foundation/text/AsciiCase.h"
#include "odbc/OdbcConnection.h"
#include "odbc/SqlDialect.h"
#include "sync/EngineState.h"
#include "sync/MainForm.h"
#include "sync/backend/BackEnd.h"
#include "sync/device/DeviceFiles.h"
#include "sync/get/ImportValue.h"
#include "sync/get/PackageArchive.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>

namespace drovetta {
namespace fs = std::filesystem;

namespace {

// The error_code overload keeps a missing or unreadable path from throwing: any failure reads as
// false, so callers treat it as "no file".
bool IsRegularFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace

DevicePackageImport::DevicePackageImport(BackEnd& backEnd, EngineState& state, Ui& ui, const MainForm& form,
                                         const AppPaths& paths, const Catalogue& catalogue)
    : m_backEnd(backEnd), m_state(state), m_ui(ui), m_form(form), m_paths(paths), m_catalogue(catalogue)
{
}

const std::vector<std::string>& DevicePackageImport::AndroidTables()
{
    // Built once, on the first call. Its order is the order in which work tables are created and
    // HeldTables is filled. Its spelling is what the catalogue lookup and the work-table names
    // use, whatever case the document's blocks have.
    static const std::vector<std::string> tables = {
        "Bayar",      "Collections", "OrderDtl",  "Orders",         "Payments",   "ReturnDtl", "RTN",
        "Stock",      "StockMSTR",   "Sales",     "Customers",      "CN",         "RPS",       "SurveyData",
        "LocationDT", "Visit",       "StkOpname", "TRANSEQUIPMENT", "TRANSGALON", "TGTBANDED", "VOUCHER"};
    return tables;
}

fs::path DevicePackageImport::PackagePath(const std::string& kind) const
{
    // Example: codes "01", "P1", "B2", "S3" and typed "A07" give "01P1B2S3A07LumoDroid.zip". Every
    // kind but Pocket PC gets the LumoDroid name.
    const std::string name = m_state.CompanyCD + m_state.PlantCD + m_state.BACD + m_state.SalespointCD +
                             m_form.txtSLSANDR() + (kind == kDeviceKindPpc ? "LumoMobile.zip" : "LumoDroid.zip");
    // The code is typed by the operator: it may name a file in the folder, never another folder.
    if (name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos) {
        // An empty path means refused; every caller tests path.empty() before touching the file
        // system.
        return {};
    }
    return PackageFolder(m_paths) / name;
}

bool DevicePackageImport::ImportDevicePackage()
{
    const std::string kind = m_form.DeviceKind();
    // Pocket PC returns false here as well as unknown kinds.
    if (kind != kDeviceKindAndroid) {
        // The Pocket PC road never had a salesman code to look for; other kinds have no package.
        return false;
    }
    const fs::path path = PackagePath(kind);
    // The empty test comes first, so a refused name is never probed on disk.
    if (path.empty() || !IsRegularFile(path) || !UnzipPackage(path)) {
        return false;
    }
    // The salesman's transactions are not left lying in the work folder, whatever happens.
    struct RemoveExtraction {
        fs::path folder;
        ~RemoveExtraction()
        {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    } removeExtraction{ExtractionFolder(m_paths)};
    const std::optional<fs::path> xml = FindDocument();
    if (!xml) {
        return false;
    }
    const PackageDocument document = ReadPackageXml(*xml);
    // An unreadable document returns false with no message here; the caller reports it.
    return document.loaded && ImportXmlTablesAndroid(document);
}

std::optional<fs::path> DevicePackageImport::FindDocument()
{
    // The packages come from Windows, where "lumodroid.xml" and "LumoDroid.xml" are one file.
    std::vector<fs::path> found;
    std::error_code ec;
    // The iterator is built with ec, and each step also uses ec. An error on opening or while
    // walking ends the search with what was found so far, never an exception. Only the folder's
    // top level is searched.
    for (fs::directory_iterator it(ExtractionFolder(m_paths), ec), end; !ec && it != end; it.increment(ec)) {
        // The case-blind name match lets "lumodroid.xml" count. A directory with that name is
        // skipped by the regular-file test.
        if (AsciiUpper(it->path().filename().string()) == "LUMODROID.XML" && IsRegularFile(it->path())) {
            found.push_back(it->path());
        }
    }
    // On a case-sensitive file system both "LumoDroid.xml" and "lumodroid.xml" can be extracted.
    // Rather than pick one, the import is refused and both names are listed.
    if (found.size() > 1) {
        std::string names;
        for (const fs::path& file : found) {
            names += (names.empty() ? "" : ", ") + file.filename().string();
        }
        m_ui.MessageBox("The device package holds more than one document: " + names, MsgExclamation, "");
        return std::nullopt;
    }
    return found.empty() ? std::nullopt : std::optional<fs::path>(found.front());
}

bool DevicePackageImport::UnzipPackage(const fs::path& zipPath)
{
    if (!IsRegularFile(zipPath)) {
        return false;
    }
    // Every import starts from an empty folder: a document an earlier package left must
    // never be read for this one.
    const fs::path folder = ExtractionFolder(m_paths);
    std::error_code ec;
    // remove_all on a folder that does not exist is not an error. create_directories runs only if
    // the removal succeeded, so ec ends holding whichever step failed first.
    fs::remove_all(folder, ec);
    if (!ec) {
        fs::create_directories(folder, ec);
    }
    if (ec) {
        m_ui.MessageBox("Cannot empty " + folder.string() + ": " + ec.message(), MsgExclamation, "");
        return false;
    }
    const ExtractResult result = ExtractArchive(zipPath, folder);
    if (!result.opened) {
        m_ui.MessageBox(result.error, MsgOkOnly, "");
        return false;
    }
    // Refused entries are reported but do not stop the import: the entries that were extracted are
    // still used.
    if (!result.refused.empty()) {
        std::string names;
        for (const std::string& name : result.refused) {
            names += (names.empty() ? "" : ", ") + name;
        }
        m_ui.MessageBox("Entries refused, they would leave the package folder: " + names, MsgExclamation, "");
    }
    // An error text from an archive that did open is shown, yet the unzip still counts as done.
    if (!result.error.empty()) {
        m_ui.MessageBox(result.error, MsgOkOnly, "");
    }
    return true;
}

bool DevicePackageImport::ImportXmlTablesAndroid(const PackageDocument& document)
{
    // Reset first, so a refused or failed import leaves HeldTables empty.
    m_refused.clear();
    m_held.clear();
    const SqlDialect& dialect = m_backEnd.Dialect();
    const DeviceDateOrder dateOrder = ReadDeviceDateOrder(m_paths.SettingIni());
    struct Insert {
        std::string sql;
        std::vector<OdbcValue> values;
    };
    std::vector<Insert> inserts;
    bool unknownColumn = false;
    for (const PackageTable& block : document.tables) {
        // Blocks are matched to the list without regard to case; blocks of other tables are
        // skipped silently. Two blocks for one table both contribute rows.
        const auto listed = std::find_if(AndroidTables().begin(), AndroidTables().end(),
                                         [&](const std::string& t) { return AsciiUpper(t) == AsciiUpper(block.name); });
        if (listed == AndroidTables().end()) {
            continue;
        }
        // When the catalogue lacks the table, table is null and every field of its rows is refused
        // as an unknown column.
        const CatalogueTable* table = m_catalogue.FindTable(*listed);
        ImportPlace place{*listed, {}, 0, dateOrder};
        int rowNumber = 0;
        for (const auto& row : block.rows) {
            // Counted before the empty-row test, so messages give the row's 1-based place in its
            // block. Example: a third row is "row 3" even when row 2 was empty.
            ++rowNumber;
            // An empty row would make an insert with no columns, so it gives no insert at all.
            if (row.empty()) {
                continue;
            }
            std::string columns;
            std::string marks;
            std::vector<OdbcValue> values;
            for (const PackageField& field : row) {
                const CatalogueColumn* column = table ? table->FindColumn(field.column) : nullptr;
                if (!column) {
                    m_refused.push_back(*listed + " row " + std::to_string(rowNumber) + ": unknown column \"" +
                                        field.column + "\"");
                    unknownColumn = true;
                    // The loop goes on after a refusal, so one message can list every problem in
                    // the document.
                    continue;
                }
                columns += (columns.empty() ? "" : ",") + dialect.Name(column->name);
                marks += marks.empty() ? "?" : ",?";
                place.column = column->name;
                place.row = rowNumber;
                try {
                    // ToBackEndValue throws ImportValueError for a text its column type cannot
                    // take; its message already names table, row and column from place.
                    values.push_back(ToBackEndValue(field.value, column->type, place));
                } catch (const ImportValueError& error) {
                    m_refused.push_back(error.what());
                }
            }
            // Rows with refused fields are still queued, but they are never executed: any refusal
            // returns before the connection is opened.
            inserts.push_back(
                {"insert into " + dialect.Name("iTmp" + *listed) + " (" + columns + ") values(" + marks + ")",
                 std::move(values)});
        }
    }
    if (!m_refused.empty()) {
        // A row cut short would reach the back end as a different row: the package is refused
        // whole and stays for another try.
        std::string text = unknownColumn
                               ? "The device package was not imported, the back end does not know these columns:"
                               : "The device package was not imported, these values cannot be stored:";
        constexpr size_t kShown = 20; // a box the operator can still read
        for (size_t i = 0; i < m_refused.size() && i < kShown; ++i) {
            text += "\n" + m_refused[i];
        }
        // Example: 27 refusals show 20 lines and then "... and 7 more".
        if (m_refused.size() > kShown) {
            text += "\n... and " + std::to_string(m_refused.size() - kShown) + " more";
        }
        m_ui.MessageBox(text, MsgExclamation, "");
        return false;
    }

    const BackEndSettingsData& settings = m_state.BackEndSettings;
    // Opened only after every row passed, so a refused document costs no back-end work.
    const std::unique_ptr<OdbcConnection> connection =
        m_backEnd.OpenBackEnd(settings.Server, settings.Database, settings.UserID, settings.Password);
    // One transaction: a failure part-way leaves the work tables as they were (closing the
    // connection rolls it back).
    connection->BeginTransaction();
    for (const std::string& name : AndroidTables()) {
        // All 21 work tables are recreated, not only those the document holds. A table the
        // document lacks is left empty rather than keeping an earlier package's rows.
        m_backEnd.CreateTempTable(*connection, name, "iTmp" + name);
    }
    for (const Insert& insert : inserts) {
        connection->Execute(insert.sql, insert.values);
    }
    // m_held is filled only after the commit; an exception before this point leaves it empty.
    connection->Commit();
    // What the get may replace: a table the document has no block of is not the handheld's to
    // empty.
    for (const std::string& name : AndroidTables()) {
        const auto named = [&](const std::string& block) { return AsciiUpper(block) == AsciiUpper(name); };
        // A table counts as held when it has a block, even one whose rows were all empty, or when
        // the document names it among its empty tables.
        if (std::any_of(document.tables.begin(), document.tables.end(),
                        [&](const PackageTable& block) { return named(block.name); }) ||
            std::any_of(document.emptyTables.begin(), document.emptyTables.end(), named)) {
            m_held.push_back(name);
        }
    }
    return true;
}

bool DevicePackageImport::DeleteDevicePackage()
{
    const fs::path path = PackagePath(m_form.DeviceKind());
    std::error_code ec;
    // Short-circuits keep an empty or missing path from reaching remove. With ec, a failed removal
    // gives false instead of throwing.
    return !path.empty() && IsRegularFile(path) && fs::remove(path, ec);
}

} // namespace drovetta
