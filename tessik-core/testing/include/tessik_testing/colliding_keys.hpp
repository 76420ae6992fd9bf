#pragma once
// Keys that all have one std::hash, for showing that a map of outside keys does not use it.
//
// libstdc++'s std::hash of a string is MurmurHash64A with a fixed seed. Two 8-byte words whose mixed
// values differ only in the top bit change the hash state alike whatever the state is, so a key made of
// 16-byte chunks, each one of two such pairs of words, has the hash of every other key of its length.
#include <cstdint>
#include <cstring>
#include <string>

namespace colliding {

class Keys {
public:
    Keys() {
        std::uint64_t s = 88172645463325252ULL;  // xorshift64, so the keys are the same at every run
        for (auto& word : words_) {
            for (;;) {
                s ^= s << 13, s ^= s >> 7, s ^= s << 17;
                const std::uint64_t a = s & 0x7f7f7f7f7f7f7f7fULL;
                const std::uint64_t b = unmix(mix(a) ^ (std::uint64_t{1} << 63));
                if (plain_ascii(a) && plain_ascii(b)) {
                    word[0] = a, word[1] = b;
                    break;
                }
            }
        }
    }

    // Key number `n` (below 2^chunks) of 16 * chunks bytes: ASCII without NUL, control bytes included.
    std::string key(std::uint32_t n, int chunks) const {
        std::string out;
        for (int i = 0; i < chunks; ++i) {
            const bool other = (n >> i) & 1;
            char chunk[16];
            std::memcpy(chunk, &words_[0][other], 8);
            std::memcpy(chunk + 8, &words_[1][other], 8);
            out.append(chunk, 16);
        }
        return out;
    }

private:
    static constexpr std::uint64_t kMul = (std::uint64_t{0xc6a4a793} << 32) + 0x5bd1e995;
    static constexpr std::uint64_t kMulInverse = 0x5f7a0ea7e59b19bdULL;
    static_assert(kMul * kMulInverse == 1);

    static std::uint64_t shift_mix(std::uint64_t v) { return v ^ (v >> 47); }
    static std::uint64_t mix(std::uint64_t k) { return shift_mix(k * kMul) * kMul; }
    static std::uint64_t unmix(std::uint64_t m) { return shift_mix(m * kMulInverse) * kMulInverse; }
    static bool plain_ascii(std::uint64_t w) {
        for (int i = 0; i < 8; ++i)
            if (auto c = (w >> (8 * i)) & 0xff; c == 0 || c >= 0x80) return false;
        return true;
    }

    std::uint64_t words_[2][2];  // the first and second word of a chunk, in its two forms
};

}  // namespace colliding
