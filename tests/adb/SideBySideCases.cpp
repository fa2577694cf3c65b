/*
 * Runs numbered test cases on worker threads that take the next number under one shared mutex,
 * call `check` on it and, under the same mutex, record any non-empty answer in a map keyed by case
 * number. Setting the `replay` variable limits the range to that one case. No case starts once the
 * end is reached or five failures are recorded. The call returns only after every thread has
 * joined.
 */
#include "SideBySideCases.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace drovetta::test {

int SideBySideWorkers()
{
    // The halving happens in unsigned arithmetic: an unknown count of 0 gives 0 and is clamped up
    // to 1, and 12 threads give 6, which is clamped down to 4.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
}

std::map<int, std::string> RunCasesSideBySide(const char* replay, int count, int workers,
                                              const std::function<std::string(int worker, int number)>& check)
{
    constexpr size_t kMostFailures = 5;
    const char* one = std::getenv(replay);
    const int first = one != nullptr && *one != '\0' ? std::atoi(one) : 0;
    // With the variable set to "17", first is 17 and end is 18, so only case 17 runs, whatever
    // `count` is.
    const int end = one != nullptr && *one != '\0' ? first + 1 : count;
    std::mutex lock;
    std::map<int, std::string> failures;
    int next = first;
    std::vector<std::thread> threads;
    for (int worker = 0; worker < workers; ++worker) {
        threads.emplace_back([&, worker] {
            for (;;) {
                int number = 0;
                {
                    const std::lock_guard<std::mutex> hold(lock);
                    // Cases already taken can still fail after the fifth failure, so the returned
                    // map can hold more than five.
                    if (next == end || failures.size() >= kMostFailures) {
                        return;
                    }
                    number = next++;
                }
                std::string wrong = check(worker, number);
                if (!wrong.empty()) {
                    const std::lock_guard<std::mutex> hold(lock);
                    failures[number] = std::move(wrong);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return failures;
}

} // namespace drovetta::test
