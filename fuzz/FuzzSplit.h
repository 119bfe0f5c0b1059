#pragma once

// Cuts a fuzz input into arrivals: the first byte chooses where the stream is split, so the fuzzer
// also explores frames that straddle two arrivals.

#include <cstddef>
#include <cstdint>
#include <vector>

struct FuzzArrival {
    const std::uint8_t *data;
    std::size_t size;
};

inline std::vector<FuzzArrival> fuzzArrivals(const std::uint8_t *data, std::size_t size)
{
    std::vector<FuzzArrival> arrivals;
    if (size == 0)
        return arrivals;
    const std::size_t step = std::size_t(data[0]) + 1;
    ++data;
    --size;
    for (std::size_t at = 0; at < size; at += step)
        arrivals.push_back({data + at, size - at < step ? size - at : step});
    return arrivals;
}

// Stops the run where a property of a handed-on frame does not hold.
#define FUZZ_CHECK(cond) \
    do { \
        if (!(cond)) \
            __builtin_trap(); \
    } while (0)
