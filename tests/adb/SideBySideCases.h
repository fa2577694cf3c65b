#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace drovetta::test {

// How many workers run generated cases side by side: half the machine's threads, one to four,
// so that the real shells each case starts leave the machine to other tests too.
int SideBySideWorkers();

// Runs the cases numbered 0 to `count` - 1 on `workers` threads side by side, or only the one
// the environment variable `replay` names, to replay a failure alone. `check(worker, number)`
// gives what is wrong with a case, "" when nothing. Returns the cases found wrong, the first
// few of them: after that no new case starts.
std::map<int, std::string> RunCasesSideBySide(const char* replay, int count, int workers,
                                              const std::function<std::string(int worker, int number)>& check);

// Checks generated cases as RunCasesSideBySide does, each worker on a bench of its own (its
// device on the fake adb, its folder for the real shells), so that cases never meet.
// `makeBench(i)` makes the i-th bench (a unique_ptr), `makeCase(bench, number)` a case with a
// Text() that says how to replay it, `check(bench, case)` what is wrong with it, "" when
// nothing. A failure reads the case's Text() followed by what is wrong.
template <class MakeBench, class MakeCase, class Check>
std::map<int, std::string> CheckCasesSideBySide(const char* replay, int count, const MakeBench& makeBench,
                                                const MakeCase& makeCase, const Check& check)
{
    std::vector<decltype(makeBench(0))> benches;
    for (int i = 0; i < SideBySideWorkers(); ++i) {
        benches.push_back(makeBench(i));
    }
    return RunCasesSideBySide(replay, count, static_cast<int>(benches.size()), [&](int worker, int number) {
        auto& bench = *benches[static_cast<size_t>(worker)];
        const auto c = makeCase(bench, number);
        std::string wrong = check(bench, c);
        return wrong.empty() ? wrong : c.Text() + std::move(wrong);
    });
}

} // namespace drovetta::test
