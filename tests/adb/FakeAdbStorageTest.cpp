#include "AdbTestBench.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace drovetta;
using namespace drovetta::test;

namespace {
const char* const kSerial = "R58M123ABC";
}

// The fake handheld's shared storage: below /sdcard a name finds an existing file or folder
// whatever its case and a new one keeps its name as written; a storage that keeps case holds
// names that differ in case as different files.
TEST(FakeAdbStorage, SharedStorageIgnoresCaseUnlessItKeepsIt)
{
    for (const bool keepsCase : {false, true}) {
        SCOPED_TRACE(keepsCase ? "keeps case" : "ignores case");
        AdbTestBench bench(keepsCase ? "fake-storage-keeps" : "fake-storage-ignores");
        bench.fake.AddDevice(kSerial);
        if (keepsCase) {
            bench.fake.StorageKeepsCase(kSerial);
        }
        bench.fake.PutDeviceFile(kSerial, "/sdcard/Lumo/databases/LumoDroid.db", "handheld's");
        const std::string pcFile = (bench.paths.WorkFolder() / "LumoDROID.db").string();
        WriteWholeFile(pcFile, "sent");

        const fs::path storage = bench.fake.DeviceFile(kSerial, "/sdcard");
        const auto files = [&storage] {
            std::vector<std::string> out;
            for (const auto& entry : fs::recursive_directory_iterator(storage)) {
                if (entry.is_regular_file()) {
                    out.push_back(fs::relative(entry.path(), storage).string() + "=" + ReadWholeFile(entry.path()));
                }
            }
            std::sort(out.begin(), out.end());
            return out;
        };

        EXPECT_TRUE(bench.adb.Push(kSerial, pcFile, "/sdcard/LUMO/Databases/LumoDROID.db").Succeeded());
        EXPECT_TRUE(bench.adb.Push(kSerial, pcFile, "/sdcard/lumo/Promo/Promo.ZIP").Succeeded());
        const fs::path pulled = bench.paths.WorkFolder() / "pulled";
        fs::create_directories(pulled);
        const bool found = bench.adb.Pull(kSerial, "/sdcard/lumo/databases/lumodroid.DB", pulled.string()).Succeeded();
        if (keepsCase) {
            EXPECT_EQ(files(), (std::vector<std::string>{"LUMO/Databases/LumoDROID.db=sent",
                                                         "Lumo/databases/LumoDroid.db=handheld's",
                                                         "lumo/Promo/Promo.ZIP=sent"}));
            EXPECT_FALSE(found);
        } else {
            // One file, under the name it was made with; a new one keeps the name it was given;
            // the pull keeps the name asked for.
            EXPECT_EQ(files(),
                      (std::vector<std::string>{"Lumo/Promo/Promo.ZIP=sent", "Lumo/databases/LumoDroid.db=sent"}));
            EXPECT_TRUE(found);
            EXPECT_EQ(ReadWholeFile(pulled / "lumodroid.DB"), "sent");
        }

        EXPECT_TRUE(bench.adb.ShellRemoveFiles(kSerial, {"/sdcard/Lumo/DATABASES/LUMODROID.DB"}).Succeeded());
        EXPECT_EQ(files().size(), keepsCase ? 3u : 1u);
        // Device paths outside the shared storage keep case everywhere.
        bench.fake.PutDeviceFile(kSerial, "/data/local/tmp/a.txt", "a");
        EXPECT_FALSE(bench.adb.Pull(kSerial, "/data/local/tmp/A.txt", pulled.string()).Succeeded());
        EXPECT_FALSE(bench.adb.Pull(kSerial, "/SDCARD/Lumo/databases/LumoDroid.db", pulled.string()).Succeeded());
    }
}
