/*
 * Produces the run's random numbers from one shared 128-bit state. Everything draws through
 * next_u32: the integer range scales the raw bits, value turns them into a fraction, and the
 * vector and rotation helpers build on that fraction. Each draw advances the shared state, so
 * adding, removing or reordering calls changes all later results for the same seed.
 */
#include "runtime/Random.h"

#include <cmath>

namespace runtime {

namespace {

struct Xoshiro128 {
    std::uint32_t s[4] = {0x9e3779b9u, 0x243f6a88u, 0xb7e15162u, 0x85a308d3u};

    static std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

    std::uint32_t next() {
        // The result is taken from s[1] before the state is mixed below.
        const std::uint32_t result = rotl(s[1] * 5, 7) * 9;
        const std::uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 11);
        return result;
    }

    void seed(std::uint64_t seed) {
        // splitmix64 spreads any seed, including 0, over the whole state.
        auto split = [&seed]() {
            // The captured seed is advanced on each call, so a and b come from different steps and
            // fill all four words.
            std::uint64_t z = (seed += 0x9e3779b97f4a7c15ull);
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            return z ^ (z >> 31);
        };
        std::uint64_t a = split(), b = split();
        s[0] = static_cast<std::uint32_t>(a);
        s[1] = static_cast<std::uint32_t>(a >> 32);
        s[2] = static_cast<std::uint32_t>(b);
        s[3] = static_cast<std::uint32_t>(b >> 32);
    }
};

// Draws made before init_state start from the fixed words in the struct.
Xoshiro128& generator() {
    static Xoshiro128 g;
    return g;
}

}  // namespace

void Random::init_state(std::uint64_t seed) {
    generator().seed(seed);
}

std::uint32_t Random::next_u32() {
    return generator().next();
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Widening first keeps the subtraction from overflowing for far-apart bounds. For range(0, 6),
    // a raw draw of 0x80000000 is half of 2^32 and gives 3.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift maps 32 random bits onto the span without modulo bias
    // worth caring about for spans far below 2^32.
    std::uint64_t r = (static_cast<std::uint64_t>(next_u32()) * span) >> 32;
    return static_cast<int>(min + static_cast<std::int64_t>(r));
}

float Random::value() {
    // 24 bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(next_u32() >> 8) / 16777215.0f;
}

float Random::range(float min, float max) {
    float v = min + (max - min) * value();
    // Rounding can lift the result just above max, so it is clamped; reversed bounds are left
    // alone.
    if (v > max && max >= min) v = max;
    return v;
}

Vector3 Random::inside_unit_sphere() {
    // Points of the surrounding cube are drawn until one falls inside, which keeps the density
    // even. About 52% are accepted, so the number of draws varies.
    while (true) {
        Vector3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (p.sqr_magnitude() <= 1.0f) return p;
    }
}

Vector3 Random::on_unit_sphere() {
    while (true) {
        Vector3 p = inside_unit_sphere();
        float m = p.magnitude();
        // Very short vectors are redrawn, because dividing by a length near zero would lose the
        // direction.
        if (m > 1e-3f) return p / m;
    }
}

Vector2 Random::inside_unit_circle() {
    while (true) {
        Vector2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (p.sqr_magnitude() <= 1.0f) return p;
    }
}

Quaternion Random::rotation() {
    // Shoemake's uniform rotation.
    float u1 = value(), u2 = value() * 6.2831853f, u3 = value() * 6.2831853f;
    // The squares of a and b add up to 1, which makes the quaternion unit length.
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)};
}

}  // namespace runtime
