// What every bench relies on to judge itself and to keep out of another run's way.
#include "bench/support/BenchGoals.h"
#include "bench/support/RunFolder.h"
#include "tests/fixtures/support/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace drovetta::bench {
namespace {

namespace fs = std::filesystem;

// One line per goal, in the order named, each with its verdict; a figure that misses the
// goal by a little (0.234 against 0.25) is NOT met, and an unmeasured goal is never met.
TEST(BenchGoals, EveryGoalEndsWithItsVerdict)
{
    BenchGoals goals;
    goals.AtLeast("ratio at 20,000", 0.25, 3).Measured(0.234);
    goals.AtLeast("ratio at 200,000", 0.25, 3).Measured(0.25);
    goals.Below("peak / JSON", 3).Measured(3.0);
    goals.AtMost("upload peak / JSON", 4).Measured(4.0);
    goals.Within("linearity", 0.75, 1.25).Measured(0.74);
    goals.Within("linearity again", 0.75, 1.25).Measured(1.25);
    goals.Below("key derivation %", 10, 1);
    EXPECT_EQ(goals.Verdicts(), "goal: ratio at 20,000 >= 0.250: NOT met (0.234)\n"
                                "goal: ratio at 200,000 >= 0.250: met (0.250)\n"
                                "goal: peak / JSON < 3.00: NOT met (3.00)\n"
                                "goal: upload peak / JSON <= 4.00: met (4.00)\n"
                                "goal: linearity within 0.75..1.25: NOT met (0.74)\n"
                                "goal: linearity again within 0.75..1.25: met (1.25)\n"
                                "goal: key derivation % < 10.0: NOT met (not measured)\n");
}

// Two runs at once get two folders; each run's files go with its folder, the other's stay.
TEST(RunFolder, EachRunHasAFolderOfItsOwnAndTakesOnlyItAway)
{
    const char* scratch = std::getenv("DROVETTA_TEST_SCRATCH");
    const std::string before = scratch ? scratch : "";
    fs::path firstPath;
    {
        const RunFolder first("bench_same");
        firstPath = first.Path();
        EXPECT_NE(first.Path().filename().string().find("drovetta-bench_same-"), std::string::npos);
        std::ofstream(first.Path() / "kept") << "first";
        {
            const RunFolder second("bench_same");
            EXPECT_NE(second.Path(), first.Path());
            EXPECT_EQ(std::getenv("DROVETTA_TEST_SCRATCH"), second.Path().string());
            std::ofstream(second.Path() / "kept") << "second";
        }
        EXPECT_EQ(test::ReadBytes(first.Path() / "kept"), "first") << "the other run's files stay";
        EXPECT_EQ(std::getenv("DROVETTA_TEST_SCRATCH"), first.Path().string());
    }
    EXPECT_FALSE(fs::exists(firstPath));
    const char* after = std::getenv("DROVETTA_TEST_SCRATCH");
    EXPECT_EQ(after ? after : "", before);
}

} // namespace
} // namespace drovetta::bench
