#pragma once

#include <cstdint>
#include <vector>

#include "runtime/graphics/MeshData.h"

namespace runtime {

class TerrainRenderer;

// The triangles of a terrain tile, made on the CPU for the window's
// renderer to upload: the ground with every level of detail, and the unit
// models its trees, rocks and shrubs are drawn with (scaled per instance).
class TerrainMeshBuilder {
  public:
    // Position from the tile's corner; colour; a = 1 on the ground, 0 on the
    // skirts that hide the steps between levels of detail.
    struct GroundVertex {
        float x, y, z, r, g, b, a;
    };
    struct Range {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    // Every chunk has its own vertices (its samples, then the same lowered
    // for the skirts), so each draw touches a small, contiguous range: a
    // software rasteriser shades every vertex between a draw's lowest and
    // highest index. Each level of detail is there twice: bare, for chunks
    // whose neighbours share their level, and with skirts for the others.
    struct Ground {
        std::vector<GroundVertex> vertices;
        std::vector<std::uint32_t> indices;
        int chunks_x = 0;
        int chunks_z = 0;
        float skirt_depth = 0.0f;
        std::vector<Range> ranges;  // by (chunk, lod, skirted)

        // `chunk` is cz * chunks_x + cx.
        const Range& range(int chunk, int lod, bool skirted) const;
    };
    struct Plants {
        MeshData tree;  // a fir one unit tall
        MeshData card;  // the fir as a flat card, for far trees
        MeshData rock;
        MeshData shrub;
    };

    static Ground ground(const TerrainRenderer& terrain);
    static Plants plants(const TerrainRenderer& terrain);
};

}  // namespace runtime
