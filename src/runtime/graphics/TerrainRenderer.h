#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Ref.h"
#include "runtime/graphics/Heightfield.h"
#include "runtime/graphics/Renderer.h"
#include "runtime/math/Color.h"
#include "runtime/math/Vector2.h"

namespace runtime {

// A terrain tile: a height field drawn from its object's position (the
// tile's corner) over size.x by size.z, coloured by height and slope, with
// trees and small detail objects (rocks, shrubs) scattered on it.
//
// The heights come from, in this order: a TerrainCollider on the same object
// that has samples (physics and picture then agree), the explicit `heights`
// (row by row along +z, `columns` per row), or the procedural noise fields.
// Procedural heights are handed to an empty TerrainCollider on the object.
//
// The draw settings are those a terrain tile exposes to tuning components:
// pixel error and skipped detail levels of the height map, base-map, tree,
// billboard and detail distances, detail density and the full-detail tree
// count. Neighbour tiles share their border heights so the seams close.
class TerrainRenderer : public Renderer {
  public:
    /* SHAPE */
    Vector3 size{1000.0f, 200.0f, 1000.0f};
    int resolution = 129;  // samples per side of a procedural tile
    int seed = 1;
    float featureSize = 400.0f;
    int octaves = 5;
    float roughness = 0.5f;
    float ridges = 0.3f;
    float edgeFalloff = 0.0f;
    float baseHeight = 0.0f;
    // A tile cut from a larger map: the map's extent (x, z; zero: the tile
    // is a map of its own) and where this tile's corner lies in it. Tiles of
    // one map share its seed and noise fields and meet without a seam.
    Vector2 mapSize;
    Vector2 mapOffset;
    std::vector<float> heights;
    int columns = 0;

    /* LOOK */
    float waterLevel = 0.0f;  // metres above the corner; sand below and just above
    Color sandColor{0.76f, 0.70f, 0.52f, 1.0f};
    Color grassColor{0.36f, 0.52f, 0.26f, 1.0f};
    Color forestColor{0.24f, 0.40f, 0.20f, 1.0f};
    Color rockColor{0.46f, 0.43f, 0.40f, 1.0f};
    Color snowColor{0.93f, 0.94f, 0.96f, 1.0f};
    Color seabedColor{0.10f, 0.26f, 0.30f, 1.0f};  // deep ground under the water level
    float snowLine = 0.8f;                         // fraction of size.y
    float rockSlope = 34.0f;                       // degrees; steeper ground shows rock

    /* TREES AND DETAIL OBJECTS */
    int treeCount = 0;
    float treeLine = 0.6f;  // fraction of size.y above which no tree grows
    Vector2 treeHeight{7.0f, 14.0f};
    Color treeColor{0.20f, 0.38f, 0.18f, 1.0f};
    Color trunkColor{0.36f, 0.26f, 0.18f, 1.0f};
    int detailCount = 0;
    Color detailColor{0.50f, 0.48f, 0.44f, 1.0f};

    /* DRAW SETTINGS */
    int heightmapMaximumLOD = 0;       // detail levels skipped; 0 keeps full detail
    float heightmapPixelError = 5.0f;  // allowed error in screen pixels
    float basemapDistance = 1000.0f;   // beyond: the plain base colouring
    bool castShadows = true;           // kept for tuning; the renderer draws no shadow maps
    float treeDistance = 5000.0f;
    float detailObjectDistance = 80.0f;
    float detailObjectDensity = 1.0f;
    float treeBillboardDistance = 50.0f;
    float treeCrossFadeLength = 5.0f;
    int treeMaximumFullLODCount = 50;

    /* NEIGHBOURS (+x right, +z top) */
    Ref<TerrainRenderer> left, top, right, bottom;

    struct Tree {
        Vector3 position;  // from the corner
        float height;
        float width;
        float tint;  // -1..1 variation of the crown colour
    };
    struct Detail {
        Vector3 position;
        float size;
        int kind;  // 0 rock, 1 shrub
        float tint;
    };
    struct TreeDraw {
        int index;
        float fade;  // 0..1 share of this look while trees cross-fade
    };

    static constexpr int kChunkCells = 16;
    // The sample indices a level of detail keeps between `first` and `last`
    // (both kept): every 2^lod-th sample, and the last one.
    static void lod_samples(int first, int last, int lod, std::vector<int>& out);

    static constexpr const char* type_name = "Graphics::TerrainRenderer";
    static void describe(TypeBuilder<TerrainRenderer>& t);

    Kind kind() const override { return Kind::Terrain; }
    Bounds bounds() const override;
    void onCreate() override;

    // Builds the tile again at once with its border heights shared with the
    // neighbours, and hands them to the collider on the object so the ground
    // the aircraft hit is the ground they see.
    void set_neighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right,
                       TerrainRenderer* bottom);

    /* THE BUILT TILE (made on first use, again after a change) */
    const Heightfield& heightfield() const;
    // One colour per sample.
    const std::vector<Color>& colors() const;
    const std::vector<Tree>& trees() const;
    const std::vector<Detail>& details() const;
    // Grows whenever the heights or colours were built again.
    std::uint64_t version() const;
    // Builds again after shape or look fields were changed in code.
    void rebuild();
    // World height of the ground under a world point.
    float sample_height(const Vector3& world) const;
    Vector3 corner() const;

    /* LEVEL OF DETAIL */
    int chunks_x() const;
    int chunks_z() const;
    // Levels 0 (every sample) to max_lod() (one quad per chunk).
    static int max_lod() { return 4; }
    // Largest height error in metres of drawing chunk (cx, cz) at `lod`.
    float chunk_error(int cx, int cz, int lod) const;
    Bounds chunk_bounds(int cx, int cz) const;
    // The coarsest level whose error, seen from `camera` with
    // `pixels_per_radian` (the view's focal length in pixels: screen height
    // over 2 tan(fov / 2)), stays
    // within heightmapPixelError; never finer than heightmapMaximumLOD. A
    // chunk on a border shared with a neighbour takes the finest level of
    // the chunks meeting there, so both sides of the seam keep the same
    // samples and no gap opens between the tiles.
    int select_lod(int cx, int cz, const Vector3& camera, float pixels_per_radian) const;

    /* TREES AND DETAIL OBJECTS SEEN FROM A CAMERA */
    // Trees nearer than treeBillboardDistance are full models (the nearest
    // treeMaximumFullLODCount of them); beyond, billboards up to
    // treeDistance; within treeCrossFadeLength past the billboard distance
    // both show, fading.
    void select_trees(const Vector3& camera, std::vector<TreeDraw>& full,
                      std::vector<TreeDraw>& billboards) const;
    // Detail objects nearer than detailObjectDistance, thinned to
    // detailObjectDensity.
    void select_details(const Vector3& camera, std::vector<int>& out) const;

  private:
    void build() const;
    int own_lod(int cx, int cz, const Vector3& camera, float pixels_per_radian) const;
    const Heightfield& raw() const;

    struct Built;
    mutable std::shared_ptr<Built> built_;
    mutable std::shared_ptr<Heightfield> raw_;
};

}  // namespace runtime
