/*
 * Builds terrain heights from seeded noise and answers height and normal queries on the grid.
 * generate first fills the samples with raw summed noise, then finds the lowest and highest value,
 * and only then reshapes every sample into 0..1, since the stretch needs the full range. For a
 * tile of a larger map, coordinates, range and falloff are those of the map. The queries
 * interpolate between stored samples, and normal_at is built on height_at.
 */
#include "runtime/graphics/Heightfield.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace runtime {

namespace {

// Gradient noise on a lattice hashed from the seed: smooth, repeatable.
class GradientNoise {
  public:
    explicit GradientNoise(std::uint32_t seed) {
        for (int i = 0; i < 256; ++i) perm_[i] = static_cast<std::uint8_t>(i);
        // Seed 0 starts at state 1; a state of 0 would stay 0 through every xorshift step.
        std::uint32_t s = seed * 2654435761u + 1u;
        // Each entry swaps with one at index 0..i, so the table stays a permutation of 0..255.
        for (int i = 255; i > 0; --i) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            std::swap(perm_[i], perm_[s % static_cast<std::uint32_t>(i + 1)]);
        }
    }

    // About -1..1.
    float at(float x, float y) const {
        // floor is needed below zero: -0.3 gives cell -1 and fraction 0.7, where a bare cast would
        // give cell 0.
        int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
        float xf = x - static_cast<float>(xi), yf = y - static_cast<float>(yi);
        float u = fade(xf), v = fade(yf);
        float a = grad(hash(xi, yi), xf, yf), b = grad(hash(xi + 1, yi), xf - 1, yf);
        float c = grad(hash(xi, yi + 1), xf, yf - 1),
              d = grad(hash(xi + 1, yi + 1), xf - 1, yf - 1);
        // Bilinear blend of the four corners in expanded form: u = v = 0 leaves a, and u = v = 1
        // leaves d.
        return 1.4f * (a + (b - a) * u + (c - a) * v + (a - b - c + d) * u * v);
    }

  private:
    // Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both ends, so neighbouring cells join
    // without a crease.
    static float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    // Masking keeps both lookups inside the table, also for negative cells (-1 becomes 255); the
    // lattice therefore repeats every 256 cells.
    int hash(int x, int y) const { return perm_[(perm_[x & 255] + y) & 255]; }
    static float grad(int h, float x, float y) {
        switch (h & 7) {
            case 0:
                return x + y;
            case 1:
                return -x + y;
            case 2:
                return x - y;
            case 3:
                return -x - y;
            case 4:
                return x;
            case 5:
                return -x;
            case 6:
                return y;
            default:
                return -y;
        }
    }
    std::array<std::uint8_t, 256> perm_{};
};

}  // namespace

Heightfield::Heightfield(int columns, int rows, const Vector3& size, std::vector<float> samples)
    : columns_(columns), rows_(rows), size_(size), samples_(std::move(samples)) {
    if (columns < 2 || rows < 2)
        throw std::invalid_argument("a height field needs at least 2 x 2 samples");
    // Runs after the check above has ruled out negative counts, which the casts would turn into
    // huge ones. It reads the member because the parameter has been moved from.
    if (samples_.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
        throw std::invalid_argument("a height field of " + std::to_string(columns) + " x " +
                                    std::to_string(rows) + " needs that many samples, not " +
                                    std::to_string(samples_.size()));
}

Heightfield Heightfield::generate(int resolution, const Vector3& size, const Noise& n) {
    resolution = std::clamp(resolution, 2, 4097);
    std::vector<float> samples(static_cast<std::size_t>(resolution) * resolution);
    GradientNoise noise(n.seed);
    // The floor of one metre keeps the frequency finite when featureSize is zero or negative.
    const float feature = std::max(n.featureSize, 1.0f);
    const int octaves = std::clamp(n.octaves, 1, 10);
    // Summed octaves at a point of the map, in metres from the map's corner.
    auto fbm = [&](float wx, float wz) {
        float amplitude = 1.0f, frequency = 1.0f / feature, total = 0.0f, norm = 0.0f;
        for (int o = 0; o < octaves; ++o) {
            // Shifts each octave by its own amount. Otherwise the map's corner would be a lattice
            // point, where the noise is zero, in every octave.
            float v = noise.at(wx * frequency + 17.3f * o, wz * frequency - 9.1f * o);
            float ridge = 1.0f - std::fabs(v);
            // Mixes plain noise moved to about 0..1 with a ridge that peaks where v crosses zero.
            // With ridges 0.3 and v = 0 this gives 0.7 × 0.5 + 0.3 × 1 = 0.65.
            float blended = (1.0f - n.ridges) * (v * 0.5f + 0.5f) + n.ridges * ridge * ridge;
            total += blended * amplitude;
            norm += amplitude;
            amplitude *= n.roughness;
            frequency *= 2.0f;
        }
        // Dividing by the summed amplitudes keeps the range independent of the octave count; 5
        // octaves at roughness 0.5 sum to 1.9375.
        return total / norm;
    };
    const bool in_map = n.mapSize.x > 0.0f && n.mapSize.y > 0.0f;
    const Vector2 offset = in_map ? n.mapOffset : Vector2::zero();
    auto map_x = [&](int x) {
        // Dividing by resolution - 1 puts the last sample exactly on the tile's far edge, the
        // point where the next tile's first sample lies.
        return offset.x + size.x * static_cast<float>(x) / static_cast<float>(resolution - 1);
    };
    auto map_z = [&](int z) {
        return offset.y + size.z * static_cast<float>(z) / static_cast<float>(resolution - 1);
    };
    for (int z = 0; z < resolution; ++z)
        for (int x = 0; x < resolution; ++x)
            samples[static_cast<std::size_t>(z) * resolution + x] = fbm(map_x(x), map_z(z));

    // Summed octaves crowd around the middle; stretch them over the whole
    // height and let valleys widen and peaks sharpen. A tile of a map
    // stretches by the range of the whole map, sampled at the tile's own
    // spacing (every tile of an evenly cut map then sees the same range).
    float low = 0.0f, high = 0.0f;
    if (in_map) {
        // Samples needed to cross the map at the tile's spacing: 2000 m with 500 m tiles of 128
        // cells is a step of 3.90625 m, so 513 samples. The upper limit bounds the work, and the
        // lower one keeps the divisors cx - 1 and cz - 1 above zero.
        auto count = [&](float extent, float tile, int cells) {
            float step = tile / static_cast<float>(cells);
            int c = step > 0.0f ? static_cast<int>(std::lround(extent / step)) + 1 : 2;
            return std::clamp(c, 2, 1025);
        };
        const int cx = count(n.mapSize.x, size.x, resolution - 1);
        const int cz = count(n.mapSize.y, size.z, resolution - 1);
        low = high = fbm(0.0f, 0.0f);
        for (int z = 0; z < cz; ++z) {
            for (int x = 0; x < cx; ++x) {
                float v = fbm(n.mapSize.x * static_cast<float>(x) / static_cast<float>(cx - 1),
                              n.mapSize.y * static_cast<float>(z) / static_cast<float>(cz - 1));
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
    } else {
        auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
        low = *lo;
        high = *hi;
    }
    // A completely flat field has no range; the minimum avoids dividing by zero and leaves its
    // heights at 0 before baseHeight.
    const float span = std::max(high - low, 1e-6f);
    for (int z = 0; z < resolution; ++z) {
        for (int x = 0; x < resolution; ++x) {
            float& s = samples[static_cast<std::size_t>(z) * resolution + x];
            // A tile can hold values outside the range found by the map scan, and pow of a
            // negative base would give NaN, so the ratio is clamped first. The power keeps 0 and 1
            // but lowers the middle: 0.5 becomes about 0.39.
            float h = std::pow(std::clamp((s - low) / span, 0.0f, 1.0f), 1.35f);
            if (n.edgeFalloff > 0.0f) {
                const float last = static_cast<float>(resolution - 1);
                float ex = in_map ? 2.0f * map_x(x) / n.mapSize.x - 1.0f
                                  : 2.0f * static_cast<float>(x) / last - 1.0f;
                float ez = in_map ? 2.0f * map_z(z) / n.mapSize.y - 1.0f
                                  : 2.0f * static_cast<float>(z) / last - 1.0f;
                // Sinks a ring from half way out to just inside the edge, so
                // with a full falloff the map's border lies at the floor.
                float r = std::sqrt(ex * ex + ez * ez);
                // Starts at r = 0.45 and is complete at 0.95. At r = 0.7, t is 0.5 and the smooth
                // step is 0.5, so an edgeFalloff of 1 halves the height.
                float t = std::clamp((r - 0.45f) / 0.5f, 0.0f, 1.0f);
                h *= 1.0f - n.edgeFalloff * t * t * (3.0f - 2.0f * t);
            }
            // baseHeight comes after the falloff, so it lifts the sunken border too.
            s = std::clamp(h + n.baseHeight, 0.0f, 1.0f);
        }
    }
    return Heightfield(resolution, resolution, size, std::move(samples));
}

float Heightfield::height_at(float x, float z) const {
    if (samples_.empty()) return 0.0f;
    float fx = std::clamp(x / cell_x(), 0.0f, static_cast<float>(columns_ - 1));
    float fz = std::clamp(z / cell_z(), 0.0f, static_cast<float>(rows_ - 1));
    // Stops one short of the last column so that x0 + 1 exists. With 5 columns the far edge has fx
    // = 4, giving x0 = 3 and tx = 1, which reads exactly sample 4.
    int x0 = std::min(static_cast<int>(fx), columns_ - 2);
    int z0 = std::min(static_cast<int>(fz), rows_ - 2);
    float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    float a = height(x0, z0), b = height(x0 + 1, z0);
    float c = height(x0, z0 + 1), d = height(x0 + 1, z0 + 1);
    return (a + (b - a) * tx) * (1.0f - tz) + (c + (d - c) * tx) * tz;
}

Vector3 Heightfield::normal_at(float x, float z) const {
    if (samples_.empty()) return Vector3::up();
    float dx = cell_x(), dz = cell_z();
    // Takes the height difference across two cells, one on each side; the negated slopes with 1
    // for y form the surface normal. A rise of one metre per metre along x gives (-1, 1, 0) before
    // normalizing.
    float hx = height_at(x + dx, z) - height_at(x - dx, z);
    float hz = height_at(x, z + dz) - height_at(x, z - dz);
    return Vector3{-hx / (2.0f * dx), 1.0f, -hz / (2.0f * dz)}.normalized();
}

}  // namespace runtime
