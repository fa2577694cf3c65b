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
#include <system_error>

namespace drovetta {
namespace fs = std::filesystem;

namespace {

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
    static const std::vector<std::string> tables = {
        "Bayar",      "Collections", "OrderDtl",  "Orders",         "Payments",   "ReturnDtl", "RTN",
        "Stock",      "StockMSTR",   "Sales",     "Customers",      "CN",         "RPS",       "SurveyData",
        "LocationDT", "Visit",       "StkOpname", "TRANSEQUIPMENT", "TRANSGALON", "TGTBANDED", "VOUCHER"};
    return tables;
}

fs::path DevicePackageImport::PackagePath(const std::string& kind) const
{
    const std::string name = m_state.CompanyCD + m_state.PlantCD + m_state.BACD + m_state.SalespointCD +
                             m_form.txtSLSANDR() + (kind == kDeviceKindPpc ? "LumoMobile.zip" : "LumoDroid.zip");
    // The code is typed by the operator: it may name a file in the folder, never another folder.
    if (name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos) {
        return {};
    }
    return PackageFolder(m_paths) / name;
}

bool DevicePackageImport::ImportDevicePackage()
{
    const std::string kind = m_form.DeviceKind();
    if (kind != kDeviceKindAndroid) {
        // The Pocket PC road never had a salesman code to look for; other kinds have no package.
        return false;
    }
    const fs::path path = PackagePath(kind);
    if (path.empty() || !IsRegularFile(path) || !UnzipPackage(path)) {
        return false;
    }
    const PackageDocument document = ReadPackageXml(PackageFolder(m_paths) / "LumoDroid.xml");
    if (!document.loaded) {
        return false;
    }
    ImportXmlTablesAndroid(document);
    return true;
}

bool DevicePackageImport::UnzipPackage(const fs::path& zipPath)
{
    if (!IsRegularFile(zipPath)) {
        return false;
    }
    const ExtractResult result = ExtractArchive(zipPath, PackageFolder(m_paths));
    if (!result.opened) {
        m_ui.MessageBox(result.error, MsgOkOnly, "");
        return false;
    }
    if (!result.refused.empty()) {
        std::string names;
        for (const std::string& name : result.refused) {
            names += (names.empty() ? "" : ", ") + name;
        }
        m_ui.MessageBox("Entries refused, they would leave the package folder: " + names, MsgExclamation, "");
    }
    if (!result.error.empty()) {
        m_ui.MessageBox(result.error, MsgOkOnly, "");
    }
    return true;
}

void DevicePackageImport::ImportXmlTablesAndroid(const PackageDocument& document)
{
    m_refused.clear();
    const BackEndSettingsData& settings = m_state.BackEndSettings;
    const std::unique_ptr<OdbcConnection> connection =
        m_backEnd.OpenBackEnd(settings.Server, settings.Database, settings.UserID, settings.Password);
    for (const std::string& name : AndroidTables()) {
        m_backEnd.CreateTempTable(*connection, name, "iTmp" + name);
    }
    const SqlDialect& dialect = m_backEnd.Dialect();
    const DeviceDateOrder dateOrder = ReadDeviceDateOrder(m_paths.SettingIni());
    for (const PackageTable& block : document.tables) {
        const auto listed = std::find_if(AndroidTables().begin(), AndroidTables().end(),
                                         [&](const std::string& t) { return AsciiUpper(t) == AsciiUpper(block.name); });
        if (listed == AndroidTables().end()) {
            continue;
        }
        const CatalogueTable* table = m_catalogue.FindTable(*listed);
        ImportPlace place{*listed, {}, 0, dateOrder};
        int rowNumber = 0;
        for (const auto& row : block.rows) {
            ++rowNumber;
            if (row.empty()) {
                continue;
            }
            std::string columns;
            std::string marks;
            std::vector<OdbcValue> values;
            std::string unknown;
            std::string refusal;
            for (const PackageField& field : row) {
                const CatalogueColumn* column = table ? table->FindColumn(field.column) : nullptr;
                if (!column) {
                    unknown = field.column;
                    break;
                }
                columns += (columns.empty() ? "" : ",") + dialect.Name(column->name);
                marks += marks.empty() ? "?" : ",?";
                place.column = column->name;
                place.row = rowNumber;
                try {
                    values.push_back(ToBackEndValue(field.value, column->type, place));
                } catch (const ImportValueError& error) {
                    refusal = error.what();
                    break;
                }
            }
            if (!unknown.empty() || !table) {
                m_refused.push_back(*listed + " row " + std::to_string(rowNumber) + ": unknown column \"" + unknown +
                                    "\"");
                continue;
            }
            if (!refusal.empty()) {
                m_refused.push_back(refusal);
                continue;
            }
            connection->Execute(
                "insert into " + dialect.Name("iTmp" + *listed) + " (" + columns + ") values(" + marks + ")", values);
        }
    }
    if (!m_refused.empty()) {
        std::string text = "Rows refused from the device package:";
        for (const std::string& line : m_refused) {
            text += "\n" + line;
        }
        m_ui.MessageBox(text, MsgExclamation, "");
    }
}

bool DevicePackageImport::DeleteDevicePackage()
{
    const fs::path path = PackagePath(m_form.DeviceKind());
    std::error_code ec;
    return !path.empty() && IsRegularFile(path) && fs::remove(path, ec);
}

} // namespace drovetta
