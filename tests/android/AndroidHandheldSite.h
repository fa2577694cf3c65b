#pragma once

#include "tests/android/AndroidSendSite.h"
#include "tests/get/Handheld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace drovetta::test {

inline constexpr const char* kGetFinish = " ***************** Process finish.. ***************** ";

// The Android pane on a handheld that fails: the cable pulled in the middle of a send, adb
// failing after a command acted, an old handheld whose shell reports no exit status, a pull
// that does not arrive. The handheld holds the salesman's own database with an order not
// yet got, and his own add-on with its journal file.
class AndroidHandheldSite : public AndroidSendSite {
protected:
    using Files = std::map<std::string, std::string>;

    AndroidHandheldSite()
    {
        // A supervisor: his sends carry the add-on database too.
        site.Db().Exec("update usersDevice set STYPE = '2' where SLSCD = 'SLS01'");
        site.Db().Exec("insert into Produk (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, PRODCD, QTYSTOCK) values "
                       "('C1','P1','B1','S1','A1',99)");
    }

    std::string PcOut() const { return (site.Paths().WorkFolder() / "SendToDevice" / "LumoDROID.DB").string(); }
    static std::string Folder(const std::string& root) { return root + "databases"; }
    static std::string AddOn(const std::string& root) { return root + "addon/Lumodroidaddson.DB"; }

    // The handheld's own database holding order `order`, in both device sections, and its
    // own add-on with a journal file.
    void PutOwnHandheld(const std::string& order)
    {
        Handheld day(site.Tables());
        day.Row("Orders", {{"ORDERNO", "'" + order + "'"}, {"SLSCD", "'SLS01'"}});
        const std::filesystem::path written = site.Paths().WorkFolder().parent_path() / "handheld" / "LumoDroid.db";
        day.Write(written);
        m_ownDatabase = ReadBytes(written);
        for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
            std::filesystem::remove_all(fake.DeviceFile(kSerial, root));
            fake.PutDeviceFile(kSerial, Folder(root) + "/LumoDroid.db", m_ownDatabase);
            fake.PutDeviceFile(kSerial, AddOn(root), "own add-on");
            fake.PutDeviceFile(kSerial, AddOn(root) + "-wal", "own add-on wal");
        }
    }
    // What the section holds when its own pair is in place.
    Files Own() const
    {
        return {{"addon/Lumodroidaddson.DB", "own add-on"},
                {"addon/Lumodroidaddson.DB-wal", "own add-on wal"},
                {"databases/LumoDroid.db", m_ownDatabase}};
    }

    // Every file of a device section, by its path below the section's root.
    Files Section(const std::string& root) const
    {
        Files files;
        const std::filesystem::path at = fake.DeviceFile(kSerial, root);
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(at, ec)) {
            if (entry.is_regular_file()) {
                files[std::filesystem::relative(entry.path(), at).generic_string()] = ReadBytes(entry.path());
            }
        }
        return files;
    }
    // Nothing of a send waits on the handheld, set aside or half-moved.
    void ExpectNothingSetAside() const
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(fake.DeviceFile(kSerial, "/sdcard"))) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".sending"), std::string::npos) << entry.path();
            EXPECT_EQ(name.find(".replaced"), std::string::npos) << entry.path();
            EXPECT_EQ(name.find(".drovetta-send"), std::string::npos) << entry.path();
        }
    }
    // After a send that finished: each section's databases folder holds the new database
    // alone and its add-on folder the new add-on alone.
    void ExpectSent() const
    {
        for (const std::string root : {kDeviceRoot, kDeviceRoot11}) {
            SCOPED_TRACE(root);
            const Files files = Section(root);
            EXPECT_EQ(files.count("databases/LumoDROID.db"), 1u);
            EXPECT_EQ(files.count("addon/Lumodroidaddson.DB"), 1u);
            for (const auto& [path, content] : files) {
                EXPECT_TRUE(path == "databases/LumoDROID.db" || path == "addon/Lumodroidaddson.DB") << path;
            }
        }
        ExpectNothingSetAside();
    }

    void Get()
    {
        fake.ClearLog();
        ui.Clear();
        ui.AnswerNext(MsgAnswer::Yes);
        ops->btnGETANDR_Click();
    }
    // UPDATE STOCK, with the salesman's stock rows in the back end (a SEND cleans them).
    void UpdateStock()
    {
        site.Db().Exec("delete from StockMSTR where SLSCD = 'SLS01'");
        site.Db().Exec("insert into StockMSTR (COMPANYCD, PLANTCD, BACD, SALESPOINTCD, SLSCD, PRODCD, QTYLOAD, "
                       "QTYRETURN) values ('C1','P1','B1','S1','SLS01','A1',10,1)");
        fake.ClearLog();
        ui.Clear();
        ui.AnswerNext(MsgAnswer::Yes);
        ops->btnUpdateStockANDR_Click();
    }
    void SendNow()
    {
        fake.ClearLog();
        ui.Clear();
        Send();
    }
    bool StatusHas(const std::string& text) const
    {
        for (const std::string& status : ui.Statuses()) {
            if (status.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // A box whose own text (its first line: the lines below it are notes) is `text`.
    bool BoxShown(const std::string& text) const
    {
        for (const auto& box : ui.Messages()) {
            if (box.text.substr(0, box.text.find('\n')) == text) {
                return true;
            }
        }
        return false;
    }
    std::string BackEndOrders()
    {
        return site.Db().Scalar("select coalesce(string_agg(ORDERNO, ',' order by ORDERNO), '') from Orders");
    }
    std::vector<std::string> Pushed() const
    {
        std::vector<std::string> pushed;
        for (const auto& command : DeviceCommands()) {
            if (command[0] == "push") {
                pushed.push_back(command[1] + " -> " + command[2]);
            }
        }
        return pushed;
    }

    std::string m_ownDatabase;
};

} // namespace drovetta::test
