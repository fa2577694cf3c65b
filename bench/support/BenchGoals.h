#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace drovetta::bench {

// The goals of a bench and its verdict on each. A bench names its goals before it measures
// and prints them last, one line each: "goal: <what> >= 0.25: met (0.31)", or "NOT met"; a
// goal whose figure the run never measured (a failed step) is NOT met.
class BenchGoals {
public:
    class Goal {
    public:
        void Measured(double value) { m_value = value; }

    private:
        friend class BenchGoals;
        std::string m_what;
        std::string m_target;
        std::function<bool(double)> m_met;
        int m_decimals = 2;
        std::optional<double> m_value;
    };

    Goal& AtLeast(const std::string& what, double least, int decimals = 2);
    Goal& AtMost(const std::string& what, double most, int decimals = 2);
    Goal& Below(const std::string& what, double limit, int decimals = 2);
    Goal& Within(const std::string& what, double low, double high, int decimals = 2);

    // The lines, in the order the goals were named.
    std::string Verdicts() const;
    void Print() const;

private:
    Goal& Add(const std::string& what, std::string target, int decimals, std::function<bool(double)> met);

    std::deque<Goal> m_goals; // Goal references stay valid as goals are added
};

} // namespace drovetta::bench
