/*
 * Drives DeviceTransfer::SynchronizeDatabases against the fake adb of DeviceTransferTest. In these
 * tests "Upload" is the direction of a get, which takes the handheld's database, its journal files
 * and its photos to the PC, and "Download" is the direction of a send, which puts the PC's
 * database, add-on, promotion and catalogue into each device section. Each test sets up device
 * files through FakeAdbHome and PC files through WritePcFiles or WriteWholeFile, runs one
 * transfer, then checks the files on both sides, the window's statuses, messages, timer and
 * progress, and often the exact adb lines from DeviceCommands. Loops that need a fresh bench for
 * each case call Make again.
 */
#include "DeviceTransferSite.h"
#include "sync/transfer/FileDigest.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace drovetta;
using namespace drovetta::test;

namespace {

// The device shell line that removes a photo while it still holds `bytes` (what reached the
// PC) by md5sum or by toolbox's md5, then asks whether anything is there and, if so, whether
// either command gives its digest.
Command RemovedIfUnchanged(const std::string& path, const std::string& bytes)
{
    // With one path, n is "0" and quoted is the path in single quotes. The rm runs when either
    // test fails, that is when either digest equals the one Md5Hex gives for bytes. md5sum reads
    // stdin and so prints the digest, two blanks and "-", while md5 prints the digest, two blanks
    // and the unquoted path. A photo that changed since the pull therefore stays on the device.
    return AskEach({path}, [&](const std::string& quoted, const std::string& n) {
        const std::string md5sum = "\"$(md5sum < " + quoted + ")\"";
        const std::string md5 = "\"$(md5 " + quoted + ")\"";
        Command words{"test", md5sum, "!=", "'" + Md5Hex(bytes) + "  -'"};
        words.insert(words.end(), {"&&", "test", md5, "!=", "'" + Md5Hex(bytes) + "  " + path + "'"});
        words.insert(words.end(), {"||", "rm", "-f", quoted});
        // y0 when the path still exists and n0 when it is gone, the same answer scheme Exists
        // uses.
        words.insert(words.end(), {"&&", "test", "!", "-e", quoted, "||", "echo", "y" + n});
        words.insert(words.end(), {"&&", "test", "-e", quoted, "||", "echo", "n" + n});
        // Only for a photo that is still there: x0 is echoed when neither md5sum nor md5 prints
        // anything, so the reply can tell an unchanged photo that stayed apart from one the device
        // cannot digest.
        words.insert(words.end(), {"&&", "test", "!", "-e", quoted, "||", "test", "-n", md5sum});
        words.insert(words.end(), {"||", "test", "-n", md5, "||", "echo", "x" + n});
        return words;
    });
}

} // namespace

// ---- get from the device ----

TEST_F(DeviceTransferTest, GetOfBothSectionsTakesTheNewerSetWhole)
{
    FakeAdbHome& fake = bench->fake;
    fake.PutDeviceFile(kSerial, std::string(kOld) + "databases/LumoDroid.db", "old db");
    fake.PutDeviceFile(kSerial, std::string(kOld) + "databases/LumoDroid.db-wal", "old wal");
    fake.PutDeviceFile(kSerial, std::string(kOld) + "images/a.jpg", "old image");
    fake.PutDeviceFile(kSerial, std::string(kNew) + "databases/LumoDroid.db", "new db");
    fake.PutDeviceFile(kSerial, std::string(kNew) + "databases/LumoDroid.db-journal", "new journal");
    fake.PutDeviceFile(kSerial, std::string(kNew) + "images/b.jpg", "new image");
    // A -shm left by an earlier get must not survive, or it would be paired with the new database.
    WriteWholeFile(Pc().PathIn + "-shm", "left from an earlier get");
    bench->state.TransferDirection = "Upload";

    // Both sections hold a database; the newer section's set is the one that must end on the PC,
    // with its journal and without the older section's -wal.
    EXPECT_TRUE(transfer->SynchronizeDatabases());

    const fs::path pcFolder = fs::path(Pc().PathIn).parent_path();
    EXPECT_EQ(ReadWholeFile(Pc().PathIn), "new db");
    EXPECT_EQ(ReadWholeFile(Pc().PathIn + "-journal"), "new journal");
    // The older section's journal and an earlier get's files would be replayed into this database.
    EXPECT_FALSE(fs::exists(Pc().PathIn + "-wal"));
    EXPECT_FALSE(fs::exists(Pc().PathIn + "-shm"));
    // The database, its -journal and the Images folder: three entries, so no temporary file is
    // left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(pcFolder), fs::directory_iterator()), 2 + 1); // + Images

    // The photos of both sections land side by side.
    const fs::path images = bench->paths.GetFromDevice() / "Images";
    // Photos from both sections are merged into GetFromDevice()/Images, and each section's images
    // folder is gone afterwards.
    EXPECT_EQ(ReadWholeFile(images / "a.jpg"), "old image");
    EXPECT_EQ(ReadWholeFile(images / "b.jpg"), "new image");
    EXPECT_FALSE(fs::exists(fake.DeviceFile(kSerial, std::string(kOld) + "images")));
    EXPECT_FALSE(fs::exists(fake.DeviceFile(kSerial, std::string(kNew) + "images")));

    const std::string getOld =
        std::string("Getting ") + kOld + "databases/LumoDroid.db from Device to " + Pc().PathIn + " on PC";
    const std::string getNew =
        std::string("Getting ") + kNew + "databases/LumoDroid.db from Device to " + Pc().PathIn + " on PC";
    // The empty status follows validation, and each section's "Getting" line appears twice, older
    // section first; the count line reports one table even though two sections were read.
    EXPECT_EQ(bench->ui.Statuses(), (std::vector<std::string>{"Validating user....", "Validating user inprogress....",
                                                              "User valid for transfer..", "", getOld, getOld, getNew,
                                                              getNew, "Get 1 table(s) from Device..."}));
    // The poll timer is stopped once at the start and started again once at the end.
    EXPECT_EQ(bench->ui.PollTimerChanges(), (std::vector<bool>{false, true}));
    // Progress starts at 0, reaches the maximum of 1, then is reset to 0.
    EXPECT_EQ(bench->ui.ProgressValues(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(bench->ui.ProgressMaximum(), 1);
    EXPECT_EQ(transfer->TablesGot(), 1);
    // The serial taken from fldDeviceName comes back without the blanks the fixture put around it.
    EXPECT_EQ(bench->state.TransferDeviceID, kSerial);

    // Each section is first asked whether a send cut off there left anything to settle. The
    // photos that came leave the handheld while they hold the bytes that reached the PC, then
    // their folder if nothing new is in it.
    const std::vector<Command> commands = DeviceCommands();
    // Sixteen lines in all, only some of them compared here; the older section's lines come first,
    // and the newer section's start at index 8.
    ASSERT_EQ(commands.size(), 16u);
    EXPECT_EQ(commands[0], TraceQuery(kOld));
    // The PC end of the pull is taken from the log, not spelled out; the test only requires the
    // -shm pull and the database pull to name the same target.
    EXPECT_EQ(commands[1], (Command{"pull", std::string(kOld) + "databases/LumoDroid.db-shm", commands[1][2]}));
    EXPECT_EQ(commands[4], (Command{"pull", std::string(kOld) + "databases/LumoDroid.db", commands[1][2]}));
    // The whole images folder is pulled in one go, to a PC path read from the log.
    EXPECT_EQ(commands[5], (Command{"pull", std::string(kOld) + "images/", commands[5][2]}));
    // Each photo that reached the PC is removed only while it still holds "old image", the bytes
    // that were pulled.
    EXPECT_EQ(commands[6], RemovedIfUnchanged(std::string(kOld) + "images/a.jpg", "old image"));
    // rmdir removes only an empty folder, so a photo added after the pull keeps the folder.
    EXPECT_EQ(commands[7], (Command{"shell", "rmdir", std::string("'") + kOld + "images'"}));
    EXPECT_EQ(commands[8], TraceQuery(kNew));
}

TEST_F(DeviceTransferTest, GetWhereOnlyTheOlderSectionHasADatabaseTakesNone)
{
    // The newer section decides: a stale database of the older one is never taken for it.
    for (const bool earlierGet : {false, true}) {
        // No Make here: the same bench serves both passes, and ui.Clear resets the window's record
        // between them.
        SCOPED_TRACE(earlierGet ? "after an earlier get" : "first get");
        bench->fake.PutDeviceFile(kSerial, std::string(kOld) + "databases/LumoDroid.db", "old db");
        if (earlierGet) {
            // In the second pass a database from an earlier get is already on the PC; it must be
            // removed, not kept as if it were this get's.
            WriteWholeFile(Pc().PathIn, "an earlier get's database");
        }
        bench->ui.Clear();
        bench->state.TransferDirection = "Upload";

        EXPECT_FALSE(transfer->SynchronizeDatabases());

        // Failure deletes PathIn, so nothing stale can be taken for the handheld's data.
        EXPECT_FALSE(fs::exists(Pc().PathIn));
        EXPECT_EQ(transfer->TablesGot(), 0);
        const std::vector<std::string>& statuses = bench->ui.Statuses();
        // The line says what adb answered.
        EXPECT_TRUE(Has(statuses, "Error  0 getting data file from ANDROID to " + Pc().PathIn +
                                      ": adb: error: failed to stat remote object '" + kNew +
                                      "databases/LumoDroid.db': No such file or directory (exit status 1)"));
        EXPECT_EQ(statuses.back(), "No table(s) copied from Device, Transfer data aborted...");
    }
}

TEST_F(DeviceTransferTest, GetWithNothingOnTheDeviceAbortsAndLeavesNoEarlierDatabase)
{
    // Even with nothing to get, a database already at PathIn must be deleted.
    WriteWholeFile(Pc().PathIn, "an earlier salesman's database");
    bench->state.TransferDirection = "Upload";

    EXPECT_FALSE(transfer->SynchronizeDatabases());

    EXPECT_FALSE(fs::exists(Pc().PathIn));
    EXPECT_EQ(bench->ui.LastStatus(), "No table(s) copied from Device, Transfer data aborted...");
    // On this path the timer is stopped and never restarted, unlike the successful transfers,
    // whose timer changes read {false, true}.
    EXPECT_EQ(bench->ui.PollTimerChanges(), (std::vector<bool>{false})); // the poll stays stopped
    EXPECT_EQ(transfer->TablesGot(), 0);
    // Images that did not arrive are not removed from the device.
    for (const Command& command : DeviceCommands()) {
        // No device line may contain an rm word, since no photo was pulled.
        EXPECT_EQ(std::find(command.begin(), command.end(), "rm"), command.end());
    }
}

TEST_F(DeviceTransferTest, GetOfAnotherDeviceKindRunsNoCommand)
{
    // An empty device kind is neither ANDROID nor PPC; the transfer aborts before any adb command.
    bench->form.DeviceKind("");
    bench->state.TransferDirection = "Upload";
    EXPECT_FALSE(transfer->SynchronizeDatabases());
    EXPECT_TRUE(bench->fake.Log().empty());
    EXPECT_EQ(bench->ui.LastStatus(), "No table(s) copied from Device, Transfer data aborted...");
}

TEST_F(DeviceTransferTest, APcPathWhoseFolderHoldsTheFileNameGetsIntoThatFolder)
{
    // The PC folder itself is named a.db, the same as the file inside it.
    const fs::path folder = bench->paths.WorkFolder() / "a.db";
    fs::create_directories(folder);
    bench->state.DevicePaths.PC.PathIn = (folder / "a.db").string();
    // The device database takes its name from PathIn's file name, so the handheld must hold
    // databases/a.db.
    bench->fake.PutDeviceFile(kSerial, std::string(kNew) + "databases/a.db", "new db");
    bench->state.TransferDirection = "Upload";

    EXPECT_TRUE(transfer->SynchronizeDatabases());
    EXPECT_EQ(ReadWholeFile(folder / "a.db"), "new db");
    // The file must land inside the folder, not at a sibling path built from the folder's name.
    EXPECT_FALSE(fs::exists(bench->paths.WorkFolder() / "a.db.db"));
}

TEST_F(DeviceTransferTest, TheDatabaseTakesTheSpellingOfPcPathIn)
{
    // PathIn spells the extension .DB while the device file is .db; the pulled files keep PathIn's
    // spelling, and the journal becomes PathIn plus "-wal".
    bench->state.DevicePaths.PC.PathIn = (bench->paths.GetFromDevice() / "LumoDroid.DB").string();
    bench->fake.PutDeviceFile(kSerial, std::string(kNew) + "databases/LumoDroid.db", "new db");
    bench->fake.PutDeviceFile(kSerial, std::string(kNew) + "databases/LumoDroid.db-wal", "new wal");
    bench->state.TransferDirection = "Upload";

    EXPECT_TRUE(transfer->SynchronizeDatabases());
    EXPECT_EQ(ReadWholeFile(Pc().PathIn), "new db");
    EXPECT_EQ(ReadWholeFile(Pc().PathIn + "-wal"), "new wal");
    // No second copy under the device's lowercase spelling may appear beside it.
    EXPECT_FALSE(fs::exists(bench->paths.GetFromDevice() / "LumoDroid.db"));
}

// ---- send to the device ----

TEST_F(DeviceTransferTest, SendReplacesTheDeviceFilesOfBothSections)
{
    // Promotion, catalogue and add-on are all written, so a send pushes every kind of file.
    WritePcFiles(true, true, true);
    FakeAdbHome& fake = bench->fake;
    for (const char* root : {kOld, kNew}) {
        fake.PutDeviceFile(kSerial, std::string(root) + "databases/LumoDROID.db", "old database");
        fake.PutDeviceFile(kSerial, std::string(root) + "databases/LumoDROID.db-wal", "old wal");
        fake.PutDeviceFile(kSerial, std::string(root) + "images/x.jpg", "old image");
        // Each section starts with a database, its -wal, a photo and an old promotion file.
        fake.PutDeviceFile(kSerial, std::string(root) + "promo/old.jpg", "old promo");
    }
    // "Download" is the direction of a send in these tests.
    bench->state.TransferDirection = "Download";

    EXPECT_TRUE(transfer->SynchronizeDatabases());

    for (const std::string root : {kOld, kNew}) {
        EXPECT_EQ(OnDevice(root + "databases/LumoDROID.db"), "new database") << root;
        // An old -wal must not survive beside the new database.
        EXPECT_FALSE(fs::exists(fake.DeviceFile(kSerial, root + "databases/LumoDROID.db-wal"))) << root;
        // The images folder is pulled to the PC and then emptied and removed.
        EXPECT_FALSE(fs::exists(fake.DeviceFile(kSerial, root + "images"))) << root;
        // The promo folder is cleared before Promo.zip is pushed, so old.jpg does not stay.
        EXPECT_FALSE(fs::exists(fake.DeviceFile(kSerial, root + "promo/old.jpg"))) << root;
        EXPECT_EQ(OnDevice(root + "promo/Promo.zip"), "promo zip") << root;
        EXPECT_EQ(OnDevice(root + "catalog/Catalog.zip"), "catalogue zip") << root;
        EXPECT_EQ(OnDevice(root + "addon/Lumodroidaddson.DB"), "addon database") << root;
    }

    const std::string pcOut = Pc().PathOut;
    const std::string q = "'";
    const std::string folder = std::string(kOld) + "databases";
    const std::string addOn = std::string(kOld) + "addon/Lumodroidaddson.DB";
    // Both databases arrive under a temporary name (the main one in a new databases folder,
    // marked once whole) and take their places only then, each move confirmed by the device;
    // the old folder goes once both are in place, then the mark. The photos go only once they
    // are on the PC.
    const std::string mark = folder + ".sending/.drovetta-send";
    // The eighteen lines of the older section in order. Each guarded mv runs only when its target
    // name is free, and Confirmed appends the drovetta-done echo, which is printed only if the
    // whole chain succeeded. The section is asked again before .replaced and the mark are removed,
    // so that cleanup only follows a second look at what stands there. The photos are removed
    // after their pull into .images-pull.
    const std::vector<Command> oldSection{
        SectionQuery(kOld),
        {"push", pcOut, folder + ".sending/LumoDROID.db"},
        {"shell", "mkdir", q + folder + q},
        Confirmed({"mkdir", "-p", q + kOld + "addon'"}),
        {"push", Pc().PathAddonOut, addOn + ".sending"},
        Confirmed({"mkdir", q + mark + q, "&&", "mkdir", q + mark + "/with-add-on'"}),
        Confirmed(
            {"test", "!", "-e", q + folder + ".replaced'", "&&", "mv", q + folder + q, q + folder + ".replaced'"}),
        Confirmed({"test", "!", "-e", q + folder + q, "&&", "mv", q + folder + ".sending'", q + folder + q}),
        Confirmed({"mv", "-f", q + addOn + ".sending'", q + addOn + q}),
        SectionQuery(kOld),
        Confirmed({"rm", "-rf", q + folder + ".replaced'", "&&", "rm", "-rf", q + folder + "/.drovetta-send'"}),
        {"shell", "rm", "-r", q + kOld + "promo/'"},
        {"push", Pc().PathPromoOut, std::string(kOld) + "promo/"},
        {"pull", std::string(kOld) + "images/", (bench->paths.GetFromDevice() / ".images-pull").string()},
        RemovedIfUnchanged(std::string(kOld) + "images/x.jpg", "old image"),
        {"shell", "rmdir", q + kOld + "images'"},
        {"shell", "rm", "-r", q + kOld + "catalog/'"},
        {"push", Pc().PathCatalogOut, std::string(kOld) + "catalog/"},
    };
    // The add-on's folder is not there yet: what stands at its name, nothing or a file in the
    // way, is asked too.
    const auto standing = [](const std::string& path) {
        // Exists-style answers for one path: y0/n0 for whether anything stands there, y1/n1 for
        // whether that thing is a symbolic link.
        const std::string p = "'" + path + "'";
        return Command{"shell", "test", "!", "-e", p, "||", "echo", "y0", "&&", "test", "-e", p, "||", "echo", "n0",
                       "&&",    "test", "!", "-h", p, "||", "echo", "y1", "&&", "test", "-h", p, "||", "echo", "n1"};
    };
    const std::vector<Command> commands = DeviceCommands();
    // Forty-two lines: six questions first, then the eighteen of the older section; only the first
    // twenty-four are compared here.
    ASSERT_EQ(commands.size(), 42u);
    // Every question of the send is answered before anything moves: where each section's
    // add-on lies, and what each section holds.
    EXPECT_EQ(commands[0], LocateQuery(kOld));
    EXPECT_EQ(commands[1], standing(std::string(kOld) + "addon"));
    EXPECT_EQ(commands[2], SectionQuery(kOld));
    EXPECT_EQ(commands[3], LocateQuery(kNew));
    EXPECT_EQ(commands[4], standing(std::string(kNew) + "addon"));
    EXPECT_EQ(commands[5], SectionQuery(kNew));
    EXPECT_EQ(std::vector<Command>(commands.begin() + 6, commands.begin() + 24), oldSection);
    // The handheld's photos are on the PC.
    EXPECT_EQ(ReadWholeFile(bench->paths.GetFromDevice() / "Images" / "x.jpg"), "old image");

    // One "Sending" line per pushed database, promotion and catalogue in each section; the add-on
    // push has no line of its own. The valid-device line shows "s001" as the user table spells it,
    // not the form's " S001 ".
    EXPECT_EQ(
        bench->ui.Statuses(),
        (std::vector<std::string>{"Validating user....", "Validating user inprogress....", "User valid for transfer..",
                                  "", "Device R58M123ABC valid for sales code s001, Drovetta Progress Completed...",
                                  "Sending " + pcOut + " from PC to " + kOld + "databases/LumoDROID.db on Android ...",
                                  "Sending " + Pc().PathPromoOut + " from PC to " + kOld + "promo/ on Android ...",
                                  "Sending " + Pc().PathCatalogOut + " from PC to " + kOld + "catalog/ on Android ...",
                                  "Sending " + pcOut + " from PC to " + kNew + "databases/LumoDROID.db on Android ...",
                                  "Sending " + Pc().PathPromoOut + " from PC to " + kNew + "promo/ on Android ...",
                                  "Sending " + Pc().PathCatalogOut + " from PC to " + kNew + "catalog/ on Android ...",
                                  "Send 1 table(s) to Device..."}));
    EXPECT_EQ(bench->ui.PollTimerChanges(), (std::vector<bool>{false, true}));
    EXPECT_EQ(bench->ui.ProgressValues(), (std::vector<int>{0, 1, 0}));
    // Two sections served still count as one table sent.
    EXPECT_EQ(transfer->TablesSent(), 1);
}

// Each section's databases folder ends holding the new database alone: the handheld's own
// (under the name a GET pulls), its journal files and whatever else was there would be got
// again or replayed into the new one. Where the storage ignores case, the handheld's
// LumoDroid.db and the sent LumoDROID.db are one file; where it keeps case, two.
TEST_F(DeviceTransferTest, SendLeavesEachDatabasesFolderJustTheNewDatabase)
{
    for (const bool keepsCase : {false, true}) {
        SCOPED_TRACE(keepsCase ? "storage keeps case" : "storage ignores case");
        // Each pass gets a fresh bench, so the case setting of the first pass cannot leak into the
        // second.
        Make(keepsCase ? "only-new-keeps-case" : "only-new-ignores-case", 20);
        FakeAdbHome& fake = bench->fake;
        if (keepsCase) {
            // Only when case is kept can LumoDroid.db and LumoDROID.db exist side by side.
            fake.StorageKeepsCase(kSerial);
        }
        WritePcFiles(false, false, true);
        for (const std::string root : {kOld, kNew}) {
            for (const char* name : {"LumoDroid.db", "LumoDroid.db-wal", "LumoDroid.db-journal", "Settings.db"}) {
                fake.PutDeviceFile(kSerial, root + "databases/" + name, "the handheld's");
            }
            if (keepsCase) {
                // Under case-ignoring storage this file would be the handheld's LumoDroid.db
                // itself, so it is added only when case is kept.
                fake.PutDeviceFile(kSerial, root + "databases/LumoDROID.db", "an earlier send's");
            }
        }
        bench->state.TransferDirection = "Download";

        EXPECT_TRUE(transfer->SynchronizeDatabases());

        for (const std::string root : {kOld, kNew}) {
            SCOPED_TRACE(root);
            // The handheld's database, its journals, Settings.db and an earlier send's copy are
            // all gone.
            EXPECT_EQ(Names(root + "databases"), std::vector<std::string>{"LumoDROID.db"});
            EXPECT_EQ(OnDevice(root + "databases/LumoDROID.db"), "new database");
            // Nothing is left beside the two folders, so no .sending, .replaced or mark survives
            // the send.
            EXPECT_EQ(Names(root), (std::vector<std::string>{"addon", "databases"}));
            EXPECT_EQ(Names(root + "addon"), std::vector<std::string>{"Lumodroidaddson.DB"});
        }
    }
}

// Whichever move fails, the section keeps its old databases folder and its old add-on, never
// a new main database with an old add-on; the section served before it holds the new pair.
TEST_F(DeviceTransferTest, AFailedMoveLeavesTheSectionItsOldPair)
{
    const std::string folder = std::string(kNew) + "databases";
    const std::string addOn = std::string(kNew) + "addon/Lumodroidaddson.DB";
    struct Case {
        const char* name;
        std::string failing;
    };
    // Each move is one device shell line; "*" finds it anywhere in the line.
    const Case cases[] = {
        {"setting-aside", "mv '" + folder + "' '" + folder + ".replaced'"},
        {"new-folder", "mv '" + folder + ".sending' '" + folder + "'"},
        {"add-on", "mv -f '" + addOn + ".sending' '" + addOn + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(std::string("failed-move-") + c.name, 20);
        FakeAdbHome& fake = bench->fake;
        WritePcFiles(false, false, true);
        for (const std::string root : {kOld, kNew}) {
            fake.PutDeviceFile(kSerial, root + "databases/LumoDroid.db", "old database");
            fake.PutDeviceFile(kSerial, root + "databases/LumoDroid.db-wal", "old wal");
            fake.PutDeviceFile(kSerial, root + "databases/Settings.db", "old settings");
            fake.PutDeviceFile(kSerial, root + "addon/Lumodroidaddson.DB", "old add-on");
        }
        // The leading "*" makes FailCommand match the move anywhere within its shell line.
        fake.FailCommand("*" + c.failing);
        bench->state.TransferDirection = "Download";

        // Any of the three failed moves fails the whole transfer.
        EXPECT_FALSE(transfer->SynchronizeDatabases());

        const std::vector<std::string>& statuses = bench->ui.Statuses();
        EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [&](const std::string& status) {
            // rfind(prefix, 0) == 0 tests that the status starts with the prefix; the rest of the
            // match must name the failing move and the drovetta-done echo Confirmed appended.
            return status.rfind("Error  0 sending database from  to PDA: adb: error: told to fail 'shell ", 0) == 0 &&
                   status.find(c.failing + " && echo drovetta-done' (exit status 1)") != std::string::npos;
        })) << ::testing::PrintToString(statuses);
        EXPECT_EQ(statuses.back(), "No table(s) sent to Device, Transfer data aborted...");
        // The newer section keeps every old file, Settings.db and the old -wal included.
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"LumoDroid.db", "LumoDroid.db-wal", "Settings.db"}));
        EXPECT_EQ(OnDevice(folder + "/LumoDroid.db"), "old database");
        EXPECT_EQ(OnDevice(folder + "/LumoDroid.db-wal"), "old wal");
        EXPECT_EQ(OnDevice(addOn), "old add-on");
        EXPECT_EQ(Names(kNew), (std::vector<std::string>{"addon", "databases"}));
        EXPECT_EQ(Names(std::string(kNew) + "addon"), std::vector<std::string>{"Lumodroidaddson.DB"});

        // The older section, served before the failure, already holds the new database alone with
        // the new add-on.
        EXPECT_EQ(Names(std::string(kOld) + "databases"), std::vector<std::string>{"LumoDROID.db"});
        EXPECT_EQ(OnDevice(std::string(kOld) + "databases/LumoDROID.db"), "new database");
        EXPECT_EQ(OnDevice(std::string(kOld) + "addon/Lumodroidaddson.DB"), "addon database");
        EXPECT_EQ(Names(kOld), (std::vector<std::string>{"addon", "databases"}));
    }
}

TEST_F(DeviceTransferTest, SendWithoutPromoCatalogueOrAddOnPushesOnlyTheDatabase)
{
    // Only PathOut exists on the PC, so only database pushes may happen.
    WritePcFiles(false, false, false);
    bench->state.TransferDirection = "Download";

    EXPECT_TRUE(transfer->SynchronizeDatabases());

    int pushes = 0;
    for (const Command& command : DeviceCommands()) {
        if (command[0] == "push") {
            ++pushes;
            EXPECT_EQ(command[1], Pc().PathOut);
        }
        // With no promotion on the PC, the newer section's promo folder is never removed.
        EXPECT_EQ(std::find(command.begin(), command.end(), "'" + std::string(kNew) + "promo/'"), command.end());
    }
    // One database push per section, both from PathOut.
    EXPECT_EQ(pushes, 2);
    EXPECT_EQ(OnDevice(std::string(kNew) + "databases/LumoDROID.db"), "new database");
    EXPECT_EQ(bench->ui.LastStatus(), "Send 1 table(s) to Device...");
}

TEST_F(DeviceTransferTest, RefusedSends)
{
    struct Case {
        const char* serial;
        const char* salesCodeBefore;
        std::string status;
        const char* salesCodeAfter;
    };
    // Each case gives a serial, the sales code set before the send, the expected last status and
    // the sales code expected afterwards.
    const Case cases[] = {
        {"NEW123", "", "Device NEW123 not listed in user database, Data Transfer Aborted...", ""},
        // The code the operation set before does not make an unknown device "another salesman's".
        {"NEW123", "S001", "Device NEW123 not listed in user database, Data Transfer Aborted...", "S001"},
        {"OTHER77", "S001",
         "Device OTHER77 not valid for sales code: S001 this device belong to sales code: S999, Data Transfer "
         "Aborted...",
         ""},
    };
    for (const Case& c : cases) {
        Make(std::string("refused-") + c.serial + c.salesCodeBefore, 20);
        bench->fake.AddDevice(c.serial);
        WritePcFiles(true, true, true);
        bench->form.fldDeviceName(c.serial);
        bench->state.SalesCode = c.salesCodeBefore;
        // A stale valid flag must not let an unregistered or foreign device through.
        bench->state.PPCUserValid = true; // left from an earlier send
        bench->state.TransferDirection = "Download";

        EXPECT_FALSE(transfer->SynchronizeDatabases()) << c.serial;
        EXPECT_EQ(bench->ui.LastStatus(), c.status);
        // A device of another salesman clears the sales code; an unlisted one keeps whatever was
        // set before.
        EXPECT_EQ(bench->state.SalesCode, c.salesCodeAfter);
        // Refusal comes before any adb command, and the timer stays stopped.
        EXPECT_TRUE(bench->fake.Log().empty()) << c.serial;
        EXPECT_EQ(bench->ui.PollTimerChanges(), (std::vector<bool>{false}));
    }
}

TEST_F(DeviceTransferTest, ValidationOfTheRegisteredDevice)
{
    struct Case {
        const char* devId;
        DeviceRegistration found;
        bool valid;
        const char* salesCode;
        const char* status;
    };
    // The rows of SetUpTestSuite decide each case. R58M123ABC is registered with lowercase "s001",
    // and the sales code it yields is that spelling. DUP1 has two rows with different codes, so it
    // is Ambiguous and the status stops at "inprogress". The id with a quote, semicolon and dashes
    // matches its own row, and the quote-laden id matches none, so ids are compared as plain text.
    const Case cases[] = {
        {"R58M123ABC", DeviceRegistration::Valid, true, "s001", "User valid for transfer.."},
        {"OTHER77", DeviceRegistration::OtherSalesman, false, "S999", "User not valid for transfer.."},
        {"NEW123", DeviceRegistration::NotListed, false, "kept", "User not found in user database.."},
        {"DUP1", DeviceRegistration::Ambiguous, false, "kept", "Validating user inprogress...."},
        {"it's; -- odd", DeviceRegistration::Valid, true, "S001", "User valid for transfer.."},
        {"' or ''='", DeviceRegistration::NotListed, false, "kept", "User not found in user database.."},
    };
    for (const Case& c : cases) {
        // SalesCode and the valid flag are reset each pass, so "kept" shows where validation left
        // the code untouched.
        bench->state.SalesCode = "kept";
        bench->state.PPCUserValid = true;
        EXPECT_EQ(validation->userPPCValidation(c.devId), c.found) << c.devId;
        EXPECT_EQ(bench->state.PPCUserValid, c.valid) << c.devId;
        EXPECT_EQ(bench->state.SalesCode, c.salesCode) << c.devId;
        EXPECT_EQ(bench->ui.LastStatus(), c.status) << c.devId;
    }
}

TEST_F(DeviceTransferTest, AnUnreachableBackEndRefusesTheSend)
{
    WritePcFiles(false, false, false);
    // A database name that does not exist makes the back end unreachable.
    bench->state.BackEndSettings.Database = "no_such_database_here";
    bench->state.PPCUserValid = true;
    bench->state.TransferDirection = "Download";

    EXPECT_FALSE(transfer->SynchronizeDatabases());
    ASSERT_EQ(bench->ui.Messages().size(), 1u);
    EXPECT_EQ(bench->ui.Messages()[0].style, MsgOkOnly);
    // The single OK-only message must not reveal the password from BackEndSettings.
    EXPECT_EQ(bench->ui.Messages()[0].text.find(TestDatabase::Password()), std::string::npos);
    EXPECT_TRUE(bench->fake.Log().empty());
}

TEST_F(DeviceTransferTest, AFailedDatabasePushIsNotMadeGoodByALaterPush)
{
    WritePcFiles(true, true, true);
    // The prefix matches only the push of PathOut into the newer section; the older section's push
    // goes through.
    bench->fake.FailCommand(std::string("push ") + Pc().PathOut + " " + kNew);
    bench->state.TransferDirection = "Download";

    EXPECT_FALSE(transfer->SynchronizeDatabases());

    const std::vector<std::string>& statuses = bench->ui.Statuses();
    // The line says what adb answered.
    EXPECT_TRUE(Has(statuses, "Error  0 sending database from  to PDA: adb: error: told to fail 'push " + Pc().PathOut +
                                  " " + kNew + "databases.sending/LumoDROID.db' (exit status 1)"));
    EXPECT_EQ(statuses.back(), "No table(s) sent to Device, Transfer data aborted...");
    // The older section's successful push does not count: the send reports zero tables.
    EXPECT_EQ(transfer->TablesSent(), 0);
}

TEST_F(DeviceTransferTest, AHungAdbIsEndedAndItsCommandFails)
{
    // A one-second timeout lets the hung command be ended quickly.
    Make("hung", 1);
    WritePcFiles(false, false, false);
    bench->fake.HangCommand(std::string("push ") + Pc().PathOut + " " + kNew);
    bench->state.TransferDirection = "Download";

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(transfer->SynchronizeDatabases());
    // The hung adb must be ended well before sixty seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_EQ(bench->ui.LastStatus(), "No table(s) sent to Device, Transfer data aborted...");
    // The window was pumped while waiting, so it did not freeze.
    EXPECT_GT(bench->ui.Pumps(), 0);
}

TEST_F(DeviceTransferTest, PathsWithBlanksAndQuotesStayWhole)
{
    // The PC folder name holds blanks, double and single quotes and a semicolon.
    const fs::path pcFolder = bench->paths.WorkFolder() / "Send \"To\" Device's; folder";
    DevicePathSettings& paths = bench->state.DevicePaths;
    paths.PC.PathOut = (pcFolder / "Lumo DROID.DB").string();
    paths.PC.PathPromoOut = (pcFolder / "Promo $(x).zip").string();
    paths.Device = DeviceSection("/sdcard/Lumo Data/");
    // A section root holding a quote and "; rm -r x", which a shell would run as a command unless
    // the path is passed as one word.
    paths.Device11 = DeviceSection("/sdcard/O'Neil; rm -r x/");
    WritePcFiles(true, false, false);
    bench->fake.PutDeviceFile(kSerial, "/sdcard/O'Neil; rm -r x/databases/Lumo DROID.db-wal", "stale");
    // keep.txt sits in the folder that command would remove; it must still be there afterwards.
    bench->fake.PutDeviceFile(kSerial, "/sdcard/x/keep.txt", "must stay");
    bench->state.TransferDirection = "Download";

    EXPECT_TRUE(transfer->SynchronizeDatabases());

    EXPECT_EQ(OnDevice("/sdcard/Lumo Data/databases/Lumo DROID.db"), "new database");
    EXPECT_EQ(OnDevice("/sdcard/O'Neil; rm -r x/databases/Lumo DROID.db"), "new database");
    // The stale -wal in the oddly named section is removed like any other.
    EXPECT_FALSE(fs::exists(bench->fake.DeviceFile(kSerial, "/sdcard/O'Neil; rm -r x/databases/Lumo DROID.db-wal")));
    // $(x) in the promotion file name is kept as text, not expanded.
    EXPECT_EQ(OnDevice("/sdcard/O'Neil; rm -r x/promo/Promo $(x).zip"), "promo zip");
    EXPECT_EQ(OnDevice("/sdcard/x/keep.txt"), "must stay");
}

TEST_F(DeviceTransferTest, GetIntoAPcFolderWithBlanksAndQuotes)
{
    // The PC folder holds quotes, a semicolon and $(x); the device section holds a quote and a
    // blank.
    const fs::path folder = bench->paths.WorkFolder() / "Get \"From\" Device's; $(x) folder";
    bench->state.DevicePaths.PC.PathIn = (folder / "LumoDroid.db").string();
    bench->state.DevicePaths.Device11 = DeviceSection("/sdcard/O'Neil data/");
    bench->fake.PutDeviceFile(kSerial, "/sdcard/O'Neil data/databases/LumoDroid.db", "new db");
    bench->fake.PutDeviceFile(kSerial, "/sdcard/O'Neil data/images/a b.jpg", "image");
    bench->state.TransferDirection = "Upload";

    EXPECT_TRUE(transfer->SynchronizeDatabases());
    EXPECT_EQ(ReadWholeFile(folder / "LumoDroid.db"), "new db");
    // A photo name with a blank arrives whole, and the device's images folder is removed
    // afterwards.
    EXPECT_EQ(ReadWholeFile(bench->paths.GetFromDevice() / "Images" / "a b.jpg"), "image");
    EXPECT_FALSE(fs::exists(bench->fake.DeviceFile(kSerial, "/sdcard/O'Neil data/images")));
}

TEST_F(DeviceTransferTest, OnlyTheDeviceShownInTheWindowIsAddressed)
{
    // Two devices are attached; the window shows BBB222 with its own sales code.
    bench->fake.AddDevice("BBB222");
    bench->form.fldDeviceName("BBB222");
    bench->form.txtSLSANDR("S002");
    WritePcFiles(true, true, true);
    bench->state.TransferDirection = "Download";

    EXPECT_TRUE(transfer->SynchronizeDatabases());

    EXPECT_EQ(OnDevice(std::string(kNew) + "databases/LumoDROID.db", "BBB222"), "new database");
    // The other device's storage stays empty.
    EXPECT_TRUE(fs::is_empty(bench->fake.DeviceFile(kSerial, "/")));
    // Called for its expectations only: every logged command must carry -s BBB222.
    DeviceCommands("BBB222");
}

TEST_F(DeviceTransferTest, AFileNameWithoutExtensionIsReportedAndTheTimerRunsAgain)
{
    // A PathOut without an extension cannot give a device file name.
    bench->state.DevicePaths.PC.PathOut = (bench->paths.WorkFolder() / "SendToDevice" / "LumoDROID").string();
    WritePcFiles(false, false, false);
    bench->state.TransferDirection = "Download";

    EXPECT_FALSE(transfer->SynchronizeDatabases());
    ASSERT_EQ(bench->ui.Messages().size(), 1u);
    EXPECT_EQ(bench->ui.Messages()[0].title, "at SynchronizeDatabases");
    EXPECT_EQ(bench->ui.Messages()[0].style, MsgExclamation);
    // The exclamation message names the Android.cfg key at fault.
    EXPECT_NE(bench->ui.Messages()[0].text.find("[PC] PathOut"), std::string::npos);
    // The timer is restarted and progress reset even on this error.
    EXPECT_EQ(bench->ui.PollTimerChanges(), (std::vector<bool>{false, true}));
    EXPECT_EQ(bench->ui.ProgressValues().back(), 0);
}

TEST_F(DeviceTransferTest, NeitherDirectionOnlyValidatesAndSucceeds)
{
    // With no direction the transfer validates the user, sends and gets nothing, and still reports
    // success.
    bench->state.TransferDirection = "";
    EXPECT_TRUE(transfer->SynchronizeDatabases());
    EXPECT_TRUE(bench->fake.Log().empty());
    EXPECT_EQ(bench->ui.PollTimerChanges(), (std::vector<bool>{false, true}));
}

TEST_F(DeviceTransferTest, InitAndroidSyncLoadsTheDevicePaths)
{
    // A CRLF Android.cfg with one key in [Device] and one in [PC].
    WriteWholeFile(bench->paths.AndroidCfg(), "[Device]\r\nPathOut=/sdcard/Lumo/\r\n[PC]\r\nPathIn=/w/In.db\r\n");
    bench->state.DevicePaths = {};
    // DeviceFileCount1 starts at 0 so that the 1 below shows InitAndroidSync set it.
    bench->state.DeviceFileCount1 = 0;
    transfer->InitAndroidSync();
    EXPECT_EQ(bench->state.DeviceCfgPath, bench->paths.AndroidCfg().string());
    EXPECT_EQ(bench->state.DevicePaths.Device.PathOut, "/sdcard/Lumo/");
    EXPECT_EQ(bench->state.DevicePaths.PC.PathIn, "/w/In.db");
    EXPECT_EQ(bench->state.DeviceFileCount1, 1);
    EXPECT_EQ(bench->ui.LastStatus(), "Initialize Android Syncronization...");
}

TEST_F(DeviceTransferTest, WithNoSerialShownNoDeviceIsAddressed)
{
    bench->fake.PutDeviceFile(kSerial, std::string(kNew) + "databases/LumoDroid.db", "new db");
    // A serial of blanks alone counts as none shown.
    bench->form.fldDeviceName("   ");
    bench->state.TransferDirection = "Upload";

    EXPECT_FALSE(transfer->SynchronizeDatabases());
    EXPECT_TRUE(bench->fake.Log().empty());
    EXPECT_FALSE(fs::exists(Pc().PathIn));
    EXPECT_EQ(bench->ui.LastStatus(), "No table(s) copied from Device, Transfer data aborted...");
}

TEST_F(DeviceTransferTest, ASectionAndroidCfgLeavesEmptyIsNotServed)
{
    // An empty Device11 leaves only the older section to serve.
    bench->state.DevicePaths.Device11 = {};
    WritePcFiles(true, false, false);
    bench->state.TransferDirection = "Download";

    EXPECT_TRUE(transfer->SynchronizeDatabases());
    for (const Command& command : DeviceCommands()) {
        for (const std::string& word : command) {
            // Every word naming a /sdcard path, quoted or not, is checked.
            if (word.rfind("/sdcard", 0) == 0 || word.rfind("'/sdcard", 0) == 0) {
                // A folder above the section's may be asked where it lies, no more.
                const std::string path = word[0] == '\'' ? word.substr(1, word.size() - 2) : word;
                // A word passes if it lies under kOld, or is a folder above it: "/sdcard" passes
                // because "/sdcard/Lumo/" starts with "/sdcard/".
                EXPECT_TRUE(path.rfind(kOld, 0) == 0 || std::string(kOld).rfind(path + "/", 0) == 0) << word;
            }
        }
    }
    EXPECT_EQ(OnDevice(std::string(kOld) + "promo/Promo.zip"), "promo zip");
}

TEST_F(DeviceTransferTest, PocketPcTransfersAreReportedAsNotAvailable)
{
    for (const char* direction : {"Upload", "Download"}) {
        // A fresh bench per direction, so each pass has its own message list and timer record.
        Make(std::string("ppc-") + direction, 20);
        WritePcFiles(false, false, false);
        bench->form.DeviceKind("PPC");
        bench->state.TransferDirection = direction;

        EXPECT_FALSE(transfer->SynchronizeDatabases()) << direction;
        // Pocket PC is refused in both directions with one message and no adb command, and the
        // timer is restarted.
        ASSERT_EQ(bench->ui.Messages().size(), 1u) << direction;
        EXPECT_EQ(bench->ui.Messages()[0].title, "at SynchronizeDatabases");
        EXPECT_TRUE(bench->fake.Log().empty()) << direction;
        EXPECT_EQ(bench->ui.PollTimerChanges(), (std::vector<bool>{false, true}));
    }
}

// An add-on whose folder is, or lies inside, the databases folder travels in the new folder
// with the database. A database-only send keeps the handheld's own add-on there, with its
// journal file.
TEST_F(DeviceTransferTest, AnAddOnInsideTheDatabasesFolderTravelsWithTheDatabase)
{
    struct Case {
        const char* addOnFolder; // below the section's root
        const char* kept;        // where the add-on ends, below databases/
    };
    // Each case gives the add-on folder below the section root and where the add-on then sits
    // below databases/.
    const Case cases[] = {
        {"databases/", "Lumodroidaddson.DB"},
        {"databases/addon/", "addon/Lumodroidaddson.DB"},
        // The shared storage ignores case: this is the databases folder too.
        {"Databases/", "Lumodroidaddson.DB"},
    };
    for (const Case& c : cases) {
        for (const DeviceTransfer::SendSet sending :
             {DeviceTransfer::SendSet::All, DeviceTransfer::SendSet::DatabaseAlone}) {
            const bool all = sending == DeviceTransfer::SendSet::All;
            SCOPED_TRACE(std::string(c.addOnFolder) + (all ? ", add-on sent" : ", database alone"));
            // Make runs for every pair, so each pass starts from a fresh bench.
            Make(std::string("inside-") + (all ? "all" : "alone"), 20);
            FakeAdbHome& fake = bench->fake;
            WritePcFiles(true, false, true);
            for (const std::string root : {kOld, kNew}) {
                DevicePathSet& section =
                    root == kOld ? bench->state.DevicePaths.Device : bench->state.DevicePaths.Device11;
                // Both sections get the case's add-on folder.
                section.PathAddonOut = root + c.addOnFolder;
                fake.PutDeviceFile(kSerial, root + "databases/LumoDroid.db", "old database");
                fake.PutDeviceFile(kSerial, root + "databases/" + c.kept, "old add-on");
                // The handheld's add-on and its -wal sit inside the databases folder.
                fake.PutDeviceFile(kSerial, root + "databases/" + c.kept + "-wal", "old add-on wal");
            }
            bench->state.TransferDirection = "Download";

            // SendSet::All also pushes the add-on and promotion; DatabaseAlone pushes only the
            // database.
            EXPECT_TRUE(transfer->SynchronizeDatabases(sending));

            for (const std::string root : {kOld, kNew}) {
                SCOPED_TRACE(root);
                const std::string folder = root + "databases/";
                EXPECT_EQ(OnDevice(folder + "LumoDROID.db"), "new database");
                // With All the new add-on replaces the old; with DatabaseAlone the handheld's
                // add-on is carried into the new folder.
                EXPECT_EQ(OnDevice(folder + c.kept), all ? "addon database" : "old add-on");
                // After a full send the old add-on -wal must read empty; a database-only send
                // keeps it.
                EXPECT_EQ(OnDevice(folder + c.kept + "-wal"), all ? "" : "old add-on wal");
                const std::vector<std::string> inFolder = Names(folder);
                // An add-on directly in databases/ leaves 2 names (LumoDROID.db and the add-on)
                // after a full send and 3 after a database-only send, which keeps its -wal; an
                // add-on in databases/addon/ leaves 2 either way, the database and the addon
                // folder.
                EXPECT_EQ(inFolder.size(), std::string(c.kept).find('/') == std::string::npos ? (all ? 2u : 3u) : 2u)
                    << ::testing::PrintToString(inFolder);
                // Nothing beside the databases folder but what the send put there.
                EXPECT_EQ(Names(root), all ? (std::vector<std::string>{"databases", "promo"})
                                           : std::vector<std::string>{"databases"});
            }
        }
    }
}

// A database-only send leaves the promotion archive, the catalogue, the images and an add-on
// beside the databases folder as the handheld has them.
TEST_F(DeviceTransferTest, ADatabaseOnlySendTouchesNothingElse)
{
    WritePcFiles(true, true, true);
    FakeAdbHome& fake = bench->fake;
    // Each section holds its own add-on with -wal, promotion, catalogue and photo.
    for (const std::string root : {kOld, kNew}) {
        for (const char* file : {"addon/Lumodroidaddson.DB", "addon/Lumodroidaddson.DB-wal", "promo/own.zip",
                                 "catalog/own.zip", "images/a.jpg"}) {
            fake.PutDeviceFile(kSerial, root + file, std::string("own ") + file);
        }
    }
    bench->state.TransferDirection = "Download";

    // The PC has every file, yet only the database may travel.
    EXPECT_TRUE(transfer->SynchronizeDatabases(DeviceTransfer::SendSet::DatabaseAlone));

    for (const std::string root : {kOld, kNew}) {
        SCOPED_TRACE(root);
        EXPECT_EQ(Names(root + "databases"), std::vector<std::string>{"LumoDROID.db"});
        for (const char* file : {"addon/Lumodroidaddson.DB", "addon/Lumodroidaddson.DB-wal", "promo/own.zip",
                                 "catalog/own.zip", "images/a.jpg"}) {
            // Each of the handheld's files keeps its own contents.
            EXPECT_EQ(OnDevice(root + file), std::string("own ") + file);
        }
        // The promo folder keeps its own archive and gains no Promo.zip.
        EXPECT_EQ(Names(root + "promo"), std::vector<std::string>{"own.zip"});
    }
    for (const Command& command : DeviceCommands()) {
        // Any push must be of PathOut.
        EXPECT_TRUE(command[0] != "push" || command[1] == Pc().PathOut) << command[1];
    }
}

// ---- the journal files of a get ----

// A journal file the handheld has holds transactions the database does not: one that does
// not arrive whole fails the get. Only adb's "no such file" says the handheld has none.
TEST_F(DeviceTransferTest, AJournalFileThatDoesNotArriveFailsTheGet)
{
    const std::string devDb = std::string(kNew) + "databases/LumoDroid.db";
    struct Case {
        const char* name;
        std::function<void(FakeAdbHome&)> arrange;
        bool got;
    };
    // Each case changes one journal file of the handheld and says whether the get should still
    // succeed.
    const std::vector<Case> cases = {
        {"no journal file on the handheld",
         [&](FakeAdbHome& fake) { fs::remove(fake.DeviceFile(kSerial, devDb + "-wal")); }, true},
        {"its pull fails", [&](FakeAdbHome& fake) { fake.FailCommand("pull " + devDb + "-wal"); }, false},
        {"adb fails after it arrived", [&](FakeAdbHome& fake) { fake.FailAfterActing("pull " + devDb + "-shm"); },
         false},
        {"the cable is pulled after it", [&](FakeAdbHome& fake) { fake.CutAfter("pull " + devDb + "-journal"); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make("journal-pull", 20);
        FakeAdbHome& fake = bench->fake;
        // The handheld has the database and all three journal files, each with its own contents.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            fake.PutDeviceFile(kSerial, devDb + suffix, std::string("handheld") + suffix);
        }
        // On failure this earlier database must be gone as well.
        WriteWholeFile(Pc().PathIn, "an earlier get's database");
        // Runs the case's change on the fake before the transfer.
        c.arrange(fake);
        bench->state.TransferDirection = "Upload";

        EXPECT_EQ(transfer->SynchronizeDatabases(), c.got);
        if (c.got) {
            EXPECT_EQ(ReadWholeFile(Pc().PathIn), "handheld");
            // No -wal on the handheld means none on the PC, while the -shm still arrives.
            EXPECT_FALSE(fs::exists(Pc().PathIn + "-wal"));
            EXPECT_EQ(ReadWholeFile(Pc().PathIn + "-shm"), "handheld-shm");
        } else {
            // A journal file that did not arrive whole fails the get and leaves no database at
            // PathIn.
            EXPECT_FALSE(fs::exists(Pc().PathIn));
            EXPECT_EQ(bench->ui.LastStatus(), "No table(s) copied from Device, Transfer data aborted...");
            EXPECT_TRUE(std::any_of(
                bench->ui.Statuses().begin(), bench->ui.Statuses().end(),
                [&](const std::string& s) {
                    // A status line starting with the getting-data error for PathIn must appear;
                    // the adb text after it varies by case.
                    return s.rfind("Error  0 getting data file from ANDROID to " + Pc().PathIn + ": ", 0) == 0;
                }))
                << ::testing::PrintToString(bench->ui.Statuses());
        }
    }
}
