#pragma once

#include <cstdint>
#include <vector>

#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace runtime {

// A grid of height samples in 0..1, row by row along +z, each row `columns`
// samples along +x, spanning size.x by size.z from its corner; a sample's
// height is sample × size.y (the layout of the physics TerrainCollider).
class Heightfield {
  public:
    // fBm gradient noise with optional ridges and sunken edges (islands).
    struct Noise {
        std::uint32_t seed = 1;
        float featureSize = 400.0f;  // metres across the largest hills
        int octaves = 5;
        float roughness = 0.5f;    // amplitude kept per octave
        float ridges = 0.3f;       // 0 rolling hills .. 1 sharp crests
        float edgeFalloff = 0.0f;  // 0 none .. 1 the border sinks to the floor (islands)
        float baseHeight = 0.0f;   // added before clamping to 0..1
        // A tile of a larger map: the map's extent along x and z (zero: the
        // tile is a map of its own) and where the tile's corner lies in it.
        // The noise, its stretch over the height and the edge falloff are
        // then those of the whole map, so tiles cut from one map meet
        // without a step.
        Vector2 mapSize;
        Vector2 mapOffset;
    };

    Heightfield() = default;
    // Throws std::invalid_argument unless columns, rows >= 2 and the sample
    // count is columns × rows.
    Heightfield(int columns, int rows, const Vector3& size, std::vector<float> samples);
    static Heightfield generate(int resolution, const Vector3& size, const Noise& noise);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const Vector3& size() const { return size_; }
    bool empty() const { return samples_.empty(); }
    const std::vector<float>& samples() const { return samples_; }
    float cell_x() const { return size_.x / static_cast<float>(columns_ - 1); }
    float cell_z() const { return size_.z / static_cast<float>(rows_ - 1); }

    float sample(int x, int z) const {
        return samples_[static_cast<std::size_t>(z) * columns_ + x];
    }
    void set_sample(int x, int z, float value) {
        samples_[static_cast<std::size_t>(z) * columns_ + x] = value;
    }
    // Metres above the corner.
    float height(int x, int z) const { return sample(x, z) * size_.y; }
    // Bilinear height in metres at a point given from the corner; outside
    // the grid the nearest edge is used.
    float height_at(float x, float z) const;
    // Upward unit normal of the surface there.
    Vector3 normal_at(float x, float z) const;

  private:
    int columns_ = 0;
    int rows_ = 0;
    Vector3 size_;
    std::vector<float> samples_;
};

}  // namespace runtime
