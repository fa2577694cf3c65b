/*
 * Records goals in the order they are named and renders each as one verdict line. Each builder
 * pairs a printed target text with the test that decides it. The caller fills in the value later
 * through the returned Goal.
 */
#include "bench/support/BenchGoals.h"

#include <cstdio>
#include <iomanip>
#include <sstream>

namespace drovetta::bench {

namespace {

// For example, Fixed(0.5, 2) gives "0.50", the form used for both targets and measured values.
std::string Fixed(double value, int decimals)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

} // namespace

BenchGoals::Goal& BenchGoals::Add(const std::string& what, std::string target, int decimals,
                                  std::function<bool(double)> met)
{
    // A deque keeps earlier Goal references valid when a new goal is appended.
    Goal& goal = m_goals.emplace_back();
    goal.m_what = what;
    goal.m_target = std::move(target);
    goal.m_met = std::move(met);
    goal.m_decimals = decimals;
    return goal;
}

BenchGoals::Goal& BenchGoals::AtLeast(const std::string& what, double least, int decimals)
{
    return Add(what, ">= " + Fixed(least, decimals), decimals, [least](double v) { return v >= least; });
}

BenchGoals::Goal& BenchGoals::AtMost(const std::string& what, double most, int decimals)
{
    return Add(what, "<= " + Fixed(most, decimals), decimals, [most](double v) { return v <= most; });
}

BenchGoals::Goal& BenchGoals::Below(const std::string& what, double limit, int decimals)
{
    return Add(what, "< " + Fixed(limit, decimals), decimals, [limit](double v) { return v < limit; });
}

BenchGoals::Goal& BenchGoals::Within(const std::string& what, double low, double high, int decimals)
{
    return Add(what, "within " + Fixed(low, decimals) + ".." + Fixed(high, decimals), decimals,
               [low, high](double v) { return v >= low && v <= high; });
}

std::string BenchGoals::Verdicts() const
{
    std::string lines;
    for (const Goal& goal : m_goals) {
        // A goal never given a value is NOT met and shows "not measured" in place of a number.
        const bool met = goal.m_value && goal.m_met(*goal.m_value);
        lines += "goal: " + goal.m_what + " " + goal.m_target + ": " + (met ? "met" : "NOT met") + " (" +
                 (goal.m_value ? Fixed(*goal.m_value, goal.m_decimals) : std::string("not measured")) + ")\n";
    }
    return lines;
}

void BenchGoals::Print() const
{
    // Flushed before and after, so the verdict block is written out whole at this point.
    std::fflush(stdout);
    std::fputs(("\n" + Verdicts()).c_str(), stdout);
    std::fflush(stdout);
}

} // namespace drovetta::bench
