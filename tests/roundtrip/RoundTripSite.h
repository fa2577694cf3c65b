#pragma once

#include "foundation/json/JSON.h"
#include "foundation/json/JsonCollection.h"
#include "foundation/json/JsonDictionary.h"
#include "tests/android/AndroidRunSite.h"
#include "tests/fixtures/support/Scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace drovetta::test {

// The Android pane of salesman SLS01 with a SEND and a GET one after the other: the handheld
// keeps the database the send pushed, adds its own rows to it with the sqlcipher tool, and
// gives it back to the get.
class RoundTripSite : public AndroidRunSite {
protected:
    using Row = std::map<std::string, std::string>;

    void Send()
    {
        ui.AnswerNext(MsgAnswer::Yes);
        ops->btnSendANDR_Click();
    }
    void Get()
    {
        ui.AnswerNext(MsgAnswer::Yes);
        ops->btnGETANDR_Click();
    }

    std::filesystem::path Pushed() const
    {
        return fake.DeviceFile(kSerial, std::string(kDeviceRoot11) + "databases/LumoDROID.db");
    }

    // What the sqlcipher tool prints for `sql` on the keyed file, without the key's "ok".
    static std::string DeviceQuery(const std::filesystem::path& file, const std::string& sql)
    {
        std::string out = RunSqlShell("sqlcipher", file, std::string(kDeviceKey) + sql);
        return out.starts_with("ok\n") ? out.substr(3) : out;
    }

    // The pushed database, with `script` run on it by the handheld, where the get pulls it from.
    void HandBack(const std::string& script)
    {
        const std::filesystem::path local = site.Paths().WorkFolder().parent_path() / "handheld" / "LumoDroid.db";
        std::filesystem::create_directories(local.parent_path());
        std::filesystem::copy_file(Pushed(), local, std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(DeviceQuery(local, script), "");
        fake.PutDeviceFile(kSerial, std::string(kDeviceRoot11) + "databases/LumoDroid.db", ReadBytes(local));
    }

    // The rows of the last upload of `table`, every member as its text (read with the JSON
    // parser module, as the service would read them).
    std::vector<Row> Uploaded(const std::string& table) const
    {
        std::vector<Row> rows;
        for (const auto& upload : sim.Uploads()) {
            if (upload.table != table) {
                continue;
            }
            rows.clear();
            JSON parser;
            const JsonValue tree = parser.ParseJson(upload.json);
            EXPECT_EQ(parser.JsonParserErrors(), "") << upload.json;
            if (!tree.IsCollection()) {
                continue;
            }
            for (const JsonValue& element : *tree.AsCollection()) {
                Row row;
                if (element.IsDictionary()) {
                    for (const auto& [key, value] : *element.AsDictionary()) {
                        row[key] = value.IsText() ? value.AsText() : "<not text>";
                    }
                }
                rows.push_back(row);
            }
        }
        return rows;
    }

    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> out;
        for (const auto& m : ui.Messages()) {
            out.push_back(m.title + " | " + m.text);
        }
        return out;
    }
};

} // namespace drovetta::test
