#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace drovetta::test {

// The random source of generated test cases: the same cases on every machine. The engine is
// fixed by the standard, its distributions are not, so none is used. Every draw takes one
// number from the engine, so a generator draws the same sequence as long as it asks in the
// same order.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : m_engine(seed) {}
    size_t Below(size_t n) { return static_cast<size_t>(m_engine() % n); }
    bool Chance(int percent) { return Below(100) < static_cast<size_t>(percent); }
    template <class T> const T& Pick(const std::vector<T>& items) { return items[Below(items.size())]; }

private:
    std::mt19937_64 m_engine;
};

} // namespace drovetta::test
