// The generator's own random numbers: xoshiro256** seeded through splitmix64. Written out here
// because the standard library's distributions may differ between library versions, and a seed
// must give the same puzzles on every build of the same source.
#pragma once

#include <cstdint>

namespace kovra::generate {

inline std::uint64_t splitmix64(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

class Random {
public:
    explicit Random(std::uint64_t seed)
    {
        for (std::uint64_t& word : s_)
            word = splitmix64(seed);
    }

    std::uint64_t next()
    {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    // lo..hi inclusive, without the bias of a plain modulo: draws below 2^64 mod range are
    // thrown away.
    int between(int lo, int hi)
    {
        const std::uint64_t range = static_cast<std::uint64_t>(hi - lo) + 1;
        const std::uint64_t threshold = (0 - range) % range;
        std::uint64_t r = next();
        while (r < threshold)
            r = next();
        return lo + static_cast<int>(r % range);
    }

    // 0..n - 1, n above 0.
    std::uint64_t below(std::uint64_t n)
    {
        const std::uint64_t threshold = (0 - n) % n;
        std::uint64_t r = next();
        while (r < threshold)
            r = next();
        return r % n;
    }

    // True with probability percent / 100.
    bool chance(int percent) { return between(0, 99) < percent; }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t s_[4];
};

}  // namespace kovra::generate
