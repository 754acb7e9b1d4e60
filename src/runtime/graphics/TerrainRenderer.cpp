/*
 * Turns a terrain tile's settings into heights, per-sample colours, scattered trees and details,
 * and per-chunk error figures, then answers per-camera questions about what to draw. Data flows
 * one way: raw() picks or generates the plain heights, build() copies them, blends the borders
 * with the neighbours and derives the rest, and the getters build on first use and read the stored
 * result. Both results are cached in mutable pointers, so const calls may do the whole work; after
 * a field changes, rebuild() must be called or the old tile stays. References from the getters
 * last only until the tile is next built or dropped. Tiles read each other's raw() heights, never
 * each other's built ones, so the order in which they are built does not matter for a shared edge.
 */
#include "runtime/graphics/TerrainRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "runtime/Log.h"
#include "runtime/Transform.h"
#include "runtime/physics/TerrainCollider.h"

namespace runtime {

// Everything derived from the settings, filled by one build() and replaced as a whole. Positions
// and heights in it are relative to the tile's corner, so moving the object does not alter them.
struct TerrainRenderer::Built {
    Heightfield field;
    std::vector<Color> colors;
    std::vector<Tree> trees;
    std::vector<Detail> details;
    int chunks_x = 0, chunks_z = 0;
    // Laid out as chunk * (max_lod() + 1) + lod, with chunk = cz * chunks_x + cx; build() and
    // chunk_error() must agree on this.
    std::vector<float> errors;         // (chunk, lod)
    std::vector<Vector2> chunk_range;  // lowest and highest height per chunk
    std::uint64_t version = 0;
};

namespace {

// One counter for all tiles, so two builds never get the same number even on different tiles. It
// is incremented before use, which leaves 0 for a tile that is not finished.
std::atomic<std::uint64_t> g_versions{0};

// A small repeatable generator for placing trees and rocks.
struct Scatter {
    // The state must not be zero, because the shifts below would keep it there for good. The
    // constant added in the constructor keeps seed 0 away from that.
    std::uint64_t s;
    explicit Scatter(std::uint64_t seed)
        : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // An xorshift step with a multiplied output. The top 24 bits are kept because a float holds
    // them exactly, so the result lies in 0 up to but not including 1. Every call moves the
    // sequence on, so adding, removing or reordering calls in build() moves everything placed
    // afterwards.
    float next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return static_cast<float>((s * 2685821657736338717ull) >> 40) / static_cast<float>(1 << 24);
    }
};

// Declared ahead of its body because patches() uses it first.
float hash01(int x, int z, std::uint32_t seed);

// Smooth patches of about `cell` samples: forest and meadow, never a grid.
float patches(int x, int z, int cell, std::uint32_t seed) {
    // With cell 7, sample 10 lies at 1.43: between lattice points 1 and 2, 0.43 of the way along.
    // The four surrounding lattice values are then blended.
    float fx = static_cast<float>(x) / static_cast<float>(cell),
          fz = static_cast<float>(z) / static_cast<float>(cell);
    // floor rather than a plain cast, so that negative samples fall in the cell below: -1 with
    // cell 7 gives cell -1 and fraction 0.86, where truncation would give cell 0 and a negative
    // fraction.
    int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
    float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    // Easing the fractions makes the slope zero at lattice points, so the cell borders do not show
    // as creases.
    tx = tx * tx * (3.0f - 2.0f * tx);
    tz = tz * tz * (3.0f - 2.0f * tz);
    float a = hash01(ix, iz, seed), b = hash01(ix + 1, iz, seed);
    float c = hash01(ix, iz + 1, seed), d = hash01(ix + 1, iz + 1, seed);
    return (a + (b - a) * tx) * (1.0f - tz) + (c + (d - c) * tx) * tz;
}

// Gives a fixed value from 0 to 1, both included, for a point and seed, without any stored state.
// The arithmetic is unsigned so that negative coordinates and overflow wrap in a defined way.
float hash01(int x, int z, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(z) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

Color mix(const Color& a, const Color& b, float t) {
    return Color::lerp(a, b, t);
}

// Eased step from 0 at edge0 to 1 at edge1. The edges may be given in falling order, which build()
// uses for "more as x drops": smooth(0.89, 0.77, 0.83) is 0.5, and anything below 0.77 gives 1.
// Equal edges would divide by zero.
float smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

// Registers the public settings under their member names. The caches built_ and raw_ are left out,
// since they are derived from these.
void TerrainRenderer::describe(TypeBuilder<TerrainRenderer>& t) {
    t.base<Renderer>();
    t.field("size", &TerrainRenderer::size);
    t.field("resolution", &TerrainRenderer::resolution);
    t.field("seed", &TerrainRenderer::seed);
    t.field("featureSize", &TerrainRenderer::featureSize);
    t.field("octaves", &TerrainRenderer::octaves);
    t.field("roughness", &TerrainRenderer::roughness);
    t.field("ridges", &TerrainRenderer::ridges);
    t.field("edgeFalloff", &TerrainRenderer::edgeFalloff);
    t.field("baseHeight", &TerrainRenderer::baseHeight);
    t.field("mapSize", &TerrainRenderer::mapSize);
    t.field("mapOffset", &TerrainRenderer::mapOffset);
    t.field("heights", &TerrainRenderer::heights);
    t.field("columns", &TerrainRenderer::columns);
    t.field("waterLevel", &TerrainRenderer::waterLevel);
    t.field("sandColor", &TerrainRenderer::sandColor);
    t.field("grassColor", &TerrainRenderer::grassColor);
    t.field("forestColor", &TerrainRenderer::forestColor);
    t.field("rockColor", &TerrainRenderer::rockColor);
    t.field("snowColor", &TerrainRenderer::snowColor);
    t.field("seabedColor", &TerrainRenderer::seabedColor);
    t.field("snowLine", &TerrainRenderer::snowLine);
    t.field("rockSlope", &TerrainRenderer::rockSlope);
    t.field("treeCount", &TerrainRenderer::treeCount);
    t.field("treeLine", &TerrainRenderer::treeLine);
    t.field("treeHeight", &TerrainRenderer::treeHeight);
    t.field("treeColor", &TerrainRenderer::treeColor);
    t.field("trunkColor", &TerrainRenderer::trunkColor);
    t.field("detailCount", &TerrainRenderer::detailCount);
    t.field("detailColor", &TerrainRenderer::detailColor);
    t.field("heightmapMaximumLOD", &TerrainRenderer::heightmapMaximumLOD);
    t.field("heightmapPixelError", &TerrainRenderer::heightmapPixelError);
    t.field("basemapDistance", &TerrainRenderer::basemapDistance);
    t.field("castShadows", &TerrainRenderer::castShadows);
    t.field("treeDistance", &TerrainRenderer::treeDistance);
    t.field("detailObjectDistance", &TerrainRenderer::detailObjectDistance);
    t.field("detailObjectDensity", &TerrainRenderer::detailObjectDensity);
    t.field("treeBillboardDistance", &TerrainRenderer::treeBillboardDistance);
    t.field("treeCrossFadeLength", &TerrainRenderer::treeCrossFadeLength);
    t.field("treeMaximumFullLODCount", &TerrainRenderer::treeMaximumFullLODCount);
    t.field("left", &TerrainRenderer::left);
    t.field("top", &TerrainRenderer::top);
    t.field("right", &TerrainRenderer::right);
    t.field("bottom", &TerrainRenderer::bottom);
}

// Only the raw heights are made here; colours, trees and errors wait for the first getter.
void TerrainRenderer::onCreate() {
    // Build now so an empty collider on the object gets the heights before
    // the physics takes its shape.
    raw();
}

void TerrainRenderer::set_neighbors(TerrainRenderer* l, TerrainRenderer* t, TerrainRenderer* r,
                                    TerrainRenderer* b) {
    left.reset(l);
    top.reset(t);
    right.reset(r);
    bottom.reset(b);
    // Builds directly instead of going through rebuild(), which keeps raw_. Repeated calls
    // therefore start from the unblended heights and do not average a border that was averaged
    // before.
    build();
    auto* collider = get_component<TerrainCollider>();
    const Heightfield& f = built_->field;
    // The samples are handed over only when the collider has the same grid and its values differ,
    // so the physics shape is not remade for nothing.
    if (collider && collider->columns == f.columns() &&
        collider->heights.size() == f.samples().size() && collider->heights != f.samples()) {
        collider->heights = f.samples();
        collider->rebuild();
    }
}

// Drops both caches and builds nothing yet; the next getter does. raw_ has to go too, or changed
// shape fields would be ignored.
void TerrainRenderer::rebuild() {
    raw_.reset();
    built_.reset();
}

// Only the position is used: the tile lies along world x and z whatever the object's rotation or
// scale.
Vector3 TerrainRenderer::corner() const {
    return transform().position();
}

// The tile's own heights before any blending with neighbours, made once and kept. Neighbours call
// this while they build, so it must not depend on the built tile or on other tiles.
const Heightfield& TerrainRenderer::raw() const {
    if (raw_) return *raw_;
    auto* collider = get_component<TerrainCollider>();
    std::shared_ptr<Heightfield> field;
    try {
        // The collider's samples are taken only if they form whole rows of at least two columns;
        // otherwise the next source is tried.
        if (collider && collider->columns >= 2 && !collider->heights.empty() &&
            collider->heights.size() % static_cast<std::size_t>(collider->columns) == 0) {
            int rows = static_cast<int>(collider->heights.size()) / collider->columns;
            field = std::make_shared<Heightfield>(collider->columns, rows, collider->size,
                                                  collider->heights);
        } else if (!heights.empty()) {
            // Without a column count the grid is taken as square: 16641 heights give 129 columns,
            // and then 129 rows.
            int cols =
                columns > 0 ? columns : static_cast<int>(std::lround(std::sqrt(heights.size())));
            int rows = cols > 0 ? static_cast<int>(heights.size()) / cols : 0;
            field = std::make_shared<Heightfield>(cols, rows, size, heights);
        }
    } catch (const std::invalid_argument& e) {
        Log::error("Terrain " + game_object().path() + ": " + e.what() + "; drawn flat");
        // Heights that the field rejects leave a flat tile of four zero samples, so callers still
        // get a valid field.
        field = std::make_shared<Heightfield>(2, 2, size, std::vector<float>(4, 0.0f));
    }
    if (!field) {
        Heightfield::Noise n;
        n.seed = static_cast<std::uint32_t>(seed);
        n.featureSize = featureSize;
        n.octaves = octaves;
        n.roughness = roughness;
        n.ridges = ridges;
        n.edgeFalloff = edgeFalloff;
        n.baseHeight = baseHeight;
        n.mapSize = mapSize;
        n.mapOffset = mapOffset;
        field = std::make_shared<Heightfield>(Heightfield::generate(resolution, size, n));
        // Only generated heights are handed on, and only to an empty collider, so samples already
        // in a collider are not overwritten here.
        if (collider && collider->heights.empty()) {
            collider->heights = field->samples();
            collider->columns = field->columns();
            collider->size = field->size();
        }
    }
    raw_ = std::move(field);
    return *raw_;
}

// From 0 to 10 at level 2 this gives 0, 4, 8, 10: the last step may be shorter, but the values
// strictly increase and both ends are kept, so adjoining chunks meet. The clamp keeps the shift
// within an int.
void TerrainRenderer::lod_samples(int first, int last, int lod, std::vector<int>& out) {
    out.clear();
    const int stride = 1 << std::clamp(lod, 0, 16);
    for (int i = first; i < last; i += stride) out.push_back(i);
    out.push_back(last);
}

// Fills a new Built and stores it in built_ only at the end. Code in here must not call this
// tile's getters, such as heightfield() or bounds(): on a first build they would find built_ empty
// and start build() again.
void TerrainRenderer::build() const {
    auto b = std::make_shared<Built>();
    // A copy, so blending the borders leaves raw_ as it was for the neighbours to read.
    b->field = raw();
    Heightfield& f = b->field;
    const Vector3 me = corner();

    /* SEAMS: share the border heights with each neighbour */
    auto stitch = [&](const Ref<TerrainRenderer>& other, bool vertical_edge, bool far_edge) {
        TerrainRenderer* n = other.get();
        if (!n || n == this) return;
        // raw() and not heightfield(): building the neighbour from here would make it build this
        // tile in turn, without end.
        const Heightfield& theirs = n->raw();
        const Vector3 them = n->corner();
        const int count = vertical_edge ? f.rows() : f.columns();
        // The tiles must actually touch along that edge.
        float edge = vertical_edge ? me.x + (far_edge ? f.size().x : 0.0f)
                                   : me.z + (far_edge ? f.size().z : 0.0f);
        float their_edge = vertical_edge ? them.x + (far_edge ? 0.0f : theirs.size().x)
                                         : them.z + (far_edge ? 0.0f : theirs.size().z);
        // Half a cell of slack absorbs rounding in the positions. Tiles further apart are left
        // unblended even if they are linked.
        if (std::fabs(edge - their_edge) > 0.5f * (vertical_edge ? f.cell_x() : f.cell_z())) return;
        for (int i = 0; i < count; ++i) {
            int x = vertical_edge ? (far_edge ? f.columns() - 1 : 0) : i;
            int z = vertical_edge ? i : (far_edge ? f.rows() - 1 : 0);
            float wx = me.x + static_cast<float>(x) * f.cell_x();
            float wz = me.z + static_cast<float>(z) * f.cell_z();
            float mine = me.y + f.height(x, z);
            // Read by world position and not by index, so the neighbour may have another
            // resolution.
            float other_h = them.y + theirs.height_at(wx - them.x, wz - them.z);
            // Both heights are in world space here, so tiles whose corners differ in height can
            // still meet: 10 on this side and 14 on the other give 12.
            float shared = 0.5f * (mine + other_h);
            // Samples are fractions of size.y, so the world height is converted back: 12 above the
            // corner in a tile 200 high is stored as 0.06. A tile without height cannot be
            // converted and is skipped.
            if (f.size().y > 1e-6f) f.set_sample(x, z, (shared - me.y) / f.size().y);
        }
    };
    stitch(left, true, false);
    stitch(right, true, true);
    stitch(bottom, false, false);
    stitch(top, false, true);

    /* COLOURS by height, slope and a little patchiness */
    const std::uint32_t s = static_cast<std::uint32_t>(seed);
    b->colors.resize(f.samples().size());
    // The y of a unit normal is the cosine of the slope angle, so slopes are compared as cosines:
    // 34 degrees gives about 0.83, and steeper ground has a smaller y.
    const float rock_cos = std::cos(rockSlope * mathf::DEG2RAD);
    // A tile of a map counts its samples from the map's corner, so patches
    // and speckle run on across its seams.
    const bool in_map = mapSize.x > 0.0f && mapSize.y > 0.0f;
    // With cells 7.8125 wide, an offset of 1000 starts at sample 128. That is also the last column
    // of a 129-column tile to the left, so the two sides of the seam hash to the same colours.
    const int gx0 = in_map ? static_cast<int>(std::lround(mapOffset.x / f.cell_x())) : 0;
    const int gz0 = in_map ? static_cast<int>(std::lround(mapOffset.y / f.cell_z())) : 0;
    // The ground around a point given from the corner, read on the
    // neighbour past a border, so both tiles see the same slope at a seam.
    auto ground = [&](float x, float z) {
        if (x >= 0.0f && z >= 0.0f && x <= f.size().x && z <= f.size().z) return f.height_at(x, z);
        const Vector3 world{me.x + x, 0.0f, me.z + z};
        for (const Ref<TerrainRenderer>* side : {&left, &right, &bottom, &top}) {
            const TerrainRenderer* n = side->get();
            if (!n || n == this) continue;
            const Heightfield& theirs = n->raw();
            const Vector3 c = n->corner();
            if (world.x < c.x || world.z < c.z || world.x > c.x + theirs.size().x ||
                world.z > c.z + theirs.size().z)
                continue;
            // The neighbour's heights count from its own corner, so the difference between the
            // corners brings them to ours.
            return c.y - me.y + theirs.height_at(world.x - c.x, world.z - c.z);
        }
        return f.height_at(x, z);
    };
    // Central differences over one cell each way. Ground rising as fast as it runs gives a y of
    // about 0.71, which is full rock at the default rockSlope.
    auto normal = [&](float x, float z) {
        const float dx = f.cell_x(), dz = f.cell_z();
        const float hx = ground(x + dx, z) - ground(x - dx, z);
        const float hz = ground(x, z + dz) - ground(x, z - dz);
        return Vector3{-hx / (2.0f * dx), 1.0f, -hz / (2.0f * dz)}.normalized();
    };
    for (int z = 0; z < f.rows(); ++z) {
        for (int x = 0; x < f.columns(); ++x) {
            float h = f.height(x, z);
            float frac = f.size().y > 0.0f ? h / f.size().y : 0.0f;
            Vector3 n =
                normal(static_cast<float>(x) * f.cell_x(), static_cast<float>(z) * f.cell_z());
            const int gx = gx0 + x, gz = gz0 + z;
            float patch = 0.65f * patches(gx, gz, 7, s) + 0.35f * patches(gx, gz, 3, s + 3u);
            // The layers are painted in order and later ones cover earlier ones: grass and forest,
            // sand, rock, snow, then sea bed. Moving a line changes which one wins where they
            // overlap.
            Color c = mix(grassColor, forestColor, smooth(0.42f, 0.68f, patch));
            c = mix(c, sandColor, 1.0f - smooth(waterLevel + 1.5f, waterLevel + 5.0f, h));
            // Falling edges: at 34 degrees no rock shows above y 0.89 and only rock below 0.77,
            // with an even mix at 0.83.
            c = mix(c, rockColor, smooth(rock_cos + 0.06f, rock_cos - 0.06f, n.y));
            // The second factor thins the snow on steep faces, so cliffs above the snow line stay
            // rock.
            c = mix(c, snowColor,
                    smooth(snowLine - 0.03f, snowLine + 0.03f, frac) *
                        smooth(rock_cos - 0.15f, rock_cos + 0.05f, n.y));
            // Under the water the ground darkens towards the sea bed.
            c = mix(c, seabedColor, smooth(waterLevel - 1.0f, waterLevel - 20.0f, h));
            // Brightness varies between 0.94 and 1.06 per sample.
            float jitter = 0.94f + 0.12f * hash01(gx, gz, s + 7u);
            b->colors[static_cast<std::size_t>(z) * f.columns() + x] = {c.r * jitter, c.g * jitter,
                                                                        c.b * jitter, 1.0f};
        }
    }

    /* TREES in clumps, on gentle ground between the shore and the tree line */
    // Each tile of a map scatters its own way, or every tile would repeat
    // the same woods.
    Scatter rng(static_cast<std::uint64_t>(s) * 31u + 7u +
                (static_cast<std::uint64_t>(static_cast<std::uint32_t>(gx0)) * 73856093u ^
                 static_cast<std::uint64_t>(static_cast<std::uint32_t>(gz0)) * 19349663u));
    if (treeCount > 0) {
        // About 40 trees to a clump: 400 trees give 10, and fewer than 40 still get one, which the
        // modulo below needs.
        const int clumps = std::max(1, treeCount / 40);
        std::vector<Vector2> centres;
        for (int i = 0; i < clumps; ++i)
            centres.push_back({rng.next() * f.size().x, rng.next() * f.size().z});
        // Woods as wide on a tile of a map as on a map of one tile.
        const float spread =
            (in_map ? std::max(mapSize.x, mapSize.y) : std::max(f.size().x, f.size().z)) / 14.0f;
        // Attempts are capped at six per wanted tree, so a tile with little suitable ground ends
        // with fewer trees instead of looping forever.
        for (int attempt = 0;
             attempt < treeCount * 6 && static_cast<int>(b->trees.size()) < treeCount; ++attempt) {
            const Vector2& c = centres[static_cast<std::size_t>(attempt) % centres.size()];
            // The square root spreads trees evenly over the disc's area: a quarter of them fall
            // within half the radius. Without it they would crowd at the centre.
            float r = spread * std::sqrt(rng.next()), a = rng.next() * 2.0f * mathf::PI;
            float x = c.x + r * std::cos(a), z = c.y + r * std::sin(a);
            if (x < 0 || z < 0 || x > f.size().x || z > f.size().z) continue;
            float h = f.height_at(x, z);
            if (h < waterLevel + 2.5f || h > treeLine * f.size().y) continue;
            // A y of 0.85 is a slope of about 32 degrees.
            if (f.normal_at(x, z).y < 0.85f) continue;
            float th = treeHeight.x + (treeHeight.y - treeHeight.x) * rng.next();
            b->trees.push_back({Vector3{x, h, z}, th, th * (0.38f + 0.12f * rng.next()),
                                rng.next() * 2.0f - 1.0f});
        }
    }
    /* DETAIL OBJECTS: rocks anywhere dry, shrubs on gentle ground */
    for (int attempt = 0;
         attempt < detailCount * 3 && static_cast<int>(b->details.size()) < detailCount;
         ++attempt) {
        float x = rng.next() * f.size().x, z = rng.next() * f.size().z;
        float h = f.height_at(x, z);
        if (h < waterLevel + 0.5f) continue;
        // The random number is drawn only on slopes under about 26 degrees, where six in ten
        // objects become shrubs; all others are rocks.
        int kind = f.normal_at(x, z).y > 0.9f && rng.next() < 0.6f ? 1 : 0;
        b->details.push_back(
            {Vector3{x, h, z}, 0.6f + 1.4f * rng.next(), kind, rng.next() * 2.0f - 1.0f});
    }

    /* LEVEL-OF-DETAIL ERRORS per chunk */
    b->chunks_x = std::max(1, (f.columns() - 2) / kChunkCells + 1);
    b->chunks_z = std::max(1, (f.rows() - 2) / kChunkCells + 1);
    const int lods = max_lod() + 1;
    b->errors.assign(static_cast<std::size_t>(b->chunks_x * b->chunks_z * lods), 0.0f);
    b->chunk_range.resize(static_cast<std::size_t>(b->chunks_x * b->chunks_z));
    std::vector<int> xs, zs;
    for (int cz = 0; cz < b->chunks_z; ++cz) {
        for (int cx = 0; cx < b->chunks_x; ++cx) {
            // Both ends are included, so neighbouring chunks share their border samples.
            int x0 = cx * kChunkCells, x1 = std::min(x0 + kChunkCells, f.columns() - 1);
            int z0 = cz * kChunkCells, z1 = std::min(z0 + kChunkCells, f.rows() - 1);
            std::size_t chunk = static_cast<std::size_t>(cz * b->chunks_x + cx);
            float lo = f.height(x0, z0), hi = lo;
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    lo = std::min(lo, f.height(x, z));
                    hi = std::max(hi, f.height(x, z));
                }
            b->chunk_range[chunk] = {lo, hi};
            // Level 0 draws every sample, so its error stays at the zero assigned above.
            for (int lod = 1; lod < lods; ++lod) {
                lod_samples(x0, x1, lod, xs);
                lod_samples(z0, z1, lod, zs);
                float worst = 0.0f;
                for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
                    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
                        int ax = xs[i], bx = xs[i + 1], az = zs[j], bz = zs[j + 1];
                        for (int z = az; z <= bz; ++z) {
                            for (int x = ax; x <= bx; ++x) {
                                float tx = static_cast<float>(x - ax) / static_cast<float>(bx - ax);
                                float tz = static_cast<float>(z - az) / static_cast<float>(bz - az);
                                // The height the coarse quad would show at this sample, blended
                                // from its four corners. The largest gap to the real height is the
                                // level's error.
                                float coarse =
                                    (f.height(ax, az) * (1 - tx) + f.height(bx, az) * tx) *
                                        (1 - tz) +
                                    (f.height(ax, bz) * (1 - tx) + f.height(bx, bz) * tx) * tz;
                                worst = std::max(worst, std::fabs(coarse - f.height(x, z)));
                            }
                        }
                    }
                }
                // A coarser level never claims less error than a finer one.
                float finer = b->errors[chunk * lods + static_cast<std::size_t>(lod - 1)];
                b->errors[chunk * lods + static_cast<std::size_t>(lod)] = std::max(worst, finer);
            }
        }
    }
    b->version = ++g_versions;
    // Published last, once every part is filled in.
    built_ = std::move(b);
}

const Heightfield& TerrainRenderer::heightfield() const {
    if (!built_) build();
    return built_->field;
}

const std::vector<Color>& TerrainRenderer::colors() const {
    if (!built_) build();
    return built_->colors;
}

const std::vector<TerrainRenderer::Tree>& TerrainRenderer::trees() const {
    if (!built_) build();
    return built_->trees;
}

const std::vector<TerrainRenderer::Detail>& TerrainRenderer::details() const {
    if (!built_) build();
    return built_->details;
}

std::uint64_t TerrainRenderer::version() const {
    if (!built_) build();
    return built_->version;
}

// Takes x and z from the point and ignores its y.
float TerrainRenderer::sample_height(const Vector3& world) const {
    Vector3 c = corner();
    return c.y + heightfield().height_at(world.x - c.x, world.z - c.z);
}

Bounds TerrainRenderer::bounds() const {
    // Called first because it makes sure built_ exists before it is read directly below.
    const Heightfield& f = heightfield();
    Vector3 c = corner();
    float lo = 0.0f, hi = 0.0f;
    if (!built_->chunk_range.empty()) {
        lo = built_->chunk_range.front().x;
        hi = built_->chunk_range.front().y;
        for (const Vector2& r : built_->chunk_range) {
            lo = std::min(lo, r.x);
            hi = std::max(hi, r.y);
        }
    }
    return Bounds::from_min_max(c + Vector3{0.0f, lo, 0.0f},
                                c + Vector3{f.size().x, hi, f.size().z});
}

int TerrainRenderer::chunks_x() const {
    if (!built_) build();
    return built_->chunks_x;
}

int TerrainRenderer::chunks_z() const {
    if (!built_) build();
    return built_->chunks_z;
}

// Indices out of range are clamped, so the nearest chunk or level answers.
float TerrainRenderer::chunk_error(int cx, int cz, int lod) const {
    if (!built_) build();
    cx = std::clamp(cx, 0, built_->chunks_x - 1);
    cz = std::clamp(cz, 0, built_->chunks_z - 1);
    lod = std::clamp(lod, 0, max_lod());
    return built_
        ->errors[static_cast<std::size_t>((cz * built_->chunks_x + cx) * (max_lod() + 1) + lod)];
}

Bounds TerrainRenderer::chunk_bounds(int cx, int cz) const {
    const Heightfield& f = heightfield();
    cx = std::clamp(cx, 0, built_->chunks_x - 1);
    cz = std::clamp(cz, 0, built_->chunks_z - 1);
    int x0 = cx * kChunkCells, x1 = std::min(x0 + kChunkCells, f.columns() - 1);
    int z0 = cz * kChunkCells, z1 = std::min(z0 + kChunkCells, f.rows() - 1);
    const Vector2& r = built_->chunk_range[static_cast<std::size_t>(cz * built_->chunks_x + cx)];
    Vector3 c = corner();
    return Bounds::from_min_max(
        c + Vector3{static_cast<float>(x0) * f.cell_x(), r.x, static_cast<float>(z0) * f.cell_z()},
        c + Vector3{static_cast<float>(x1) * f.cell_x(), r.y, static_cast<float>(z1) * f.cell_z()});
}

// Starts from the chunk's own choice, then brings in the chunks it touches on neighbouring tiles.
// Each side uses the same minimum and the same floor, so both reach the same level. Neighbours are
// asked for own_lod() and not select_lod(), which would call back and forth between the tiles.
int TerrainRenderer::select_lod(int cx, int cz, const Vector3& camera,
                                float pixels_per_radian) const {
    int lod = own_lod(cx, cz, camera, pixels_per_radian);
    const int nx = chunks_x(), nz = chunks_z();
    // The neighbour across a border this chunk lies on, when its chunks line
    // up with ours along that border.
    auto across = [&](const Ref<TerrainRenderer>& side, bool along_x) -> const TerrainRenderer* {
        const TerrainRenderer* n = side.get();
        if (!n || n == this) return nullptr;
        // Chunks are paired by index along the border, so their counts must match there. Without a
        // match the tile keeps its own level.
        if (along_x ? n->chunks_x() != nx : n->chunks_z() != nz) return nullptr;
        return n;
    };
    const TerrainRenderer* l = cx == 0 ? across(left, false) : nullptr;
    const TerrainRenderer* r = !l && cx == nx - 1 ? across(right, false) : nullptr;
    const TerrainRenderer* d = cz == 0 ? across(bottom, true) : nullptr;
    const TerrainRenderer* u = !d && cz == nz - 1 ? across(top, true) : nullptr;
    const TerrainRenderer* h = l ? l : r;
    const TerrainRenderer* v = d ? d : u;
    // Neither side goes finer than the coarsest of their skipped levels.
    auto skipped = [](const TerrainRenderer* t) {
        return std::clamp(t->heightmapMaximumLOD, 0, max_lod());
    };
    // If this tile skips no levels and its neighbour skips two, both draw the seam at level 2,
    // since the neighbour cannot go finer.
    int floor = skipped(this);
    auto join = [&](const TerrainRenderer* t, int tx, int tz) {
        lod = std::min(lod, t->own_lod(tx, tz, camera, pixels_per_radian));
        floor = std::max(floor, skipped(t));
    };
    // The touching chunk is at the opposite end of the neighbour: its last column when it lies to
    // the left, its first when to the right, in the same row.
    if (h) join(h, l ? h->chunks_x() - 1 : 0, cz);
    if (v) join(v, cx, d ? v->chunks_z() - 1 : 0);
    if (h && v) {
        // A corner where four tiles meet: the diagonal tile's corner chunk too.
        const TerrainRenderer* g = (d ? h->bottom : h->top).get();
        // The diagonal tile can be reached by two routes; the second is tried when the first link
        // is not set.
        if (!g) g = (l ? v->left : v->right).get();
        if (g && g != this && g->chunks_x() == nx && g->chunks_z() == nz)
            join(g, l ? nx - 1 : 0, d ? nz - 1 : 0);
    }
    return std::max(lod, floor);
}

int TerrainRenderer::own_lod(int cx, int cz, const Vector3& camera, float pixels_per_radian) const {
    const int finest = std::clamp(heightmapMaximumLOD, 0, max_lod());
    // At least 1, so a camera at or inside the chunk's box does not divide by zero.
    float distance = std::max(1.0f, std::sqrt(chunk_bounds(cx, cz).sqr_distance(camera)));
    for (int lod = max_lod(); lod > finest; --lod) {
        if (chunk_error(cx, cz, lod) * pixels_per_radian / distance <= heightmapPixelError)
            return lod;
    }
    return finest;
}

// Sorts trees into models and billboards by distance. A tree in the cross-fade band goes into both
// lists, with shares that add up to 1.
void TerrainRenderer::select_trees(const Vector3& camera, std::vector<TreeDraw>& full,
                                   std::vector<TreeDraw>& billboards) const {
    full.clear();
    billboards.clear();
    const auto& all = trees();
    const Vector3 c = corner();
    const float far2 = treeDistance * treeDistance;
    const float fade_end = treeBillboardDistance + std::max(treeCrossFadeLength, 0.0f);
    // Candidates for full models, nearest first.
    std::vector<std::pair<float, int>> near;
    for (std::size_t i = 0; i < all.size(); ++i) {
        float d2 = (c + all[i].position - camera).sqr_magnitude();
        // Squared distances are compared first, so the root is taken only for trees in range.
        if (d2 >= far2) continue;
        float d = std::sqrt(d2);
        if (d < fade_end) {
            near.emplace_back(d, static_cast<int>(i));
        } else {
            billboards.push_back({static_cast<int>(i), 1.0f});
        }
    }
    // Pairs sort by distance and then by index, so equally distant trees keep a steady order and
    // the same ones win the budget.
    std::sort(near.begin(), near.end());
    const std::size_t budget = static_cast<std::size_t>(std::max(treeMaximumFullLODCount, 0));
    for (std::size_t k = 0; k < near.size(); ++k) {
        auto [d, i] = near[k];
        // The budget counts fading trees as well as full ones. Trees past it become whole
        // billboards however near they are.
        if (k >= budget) {
            billboards.push_back({i, 1.0f});
            continue;
        }
        if (d < treeBillboardDistance || treeCrossFadeLength <= 0.0f) {
            if (d < treeBillboardDistance) {
                full.push_back({i, 1.0f});
            } else {
                billboards.push_back({i, 1.0f});
            }
            continue;
        }
        // With the defaults of 50 and 5, a tree at 52 gives t = 0.4: the model at 0.6 and the
        // billboard at 0.4.
        float t = (d - treeBillboardDistance) / treeCrossFadeLength;
        full.push_back({i, 1.0f - t});
        billboards.push_back({i, t});
    }
}

void TerrainRenderer::select_details(const Vector3& camera, std::vector<int>& out) const {
    out.clear();
    const auto& all = details();
    const Vector3 c = corner();
    const float d2max = detailObjectDistance * detailObjectDistance;
    const float density = std::clamp(detailObjectDensity, 0.0f, 1.0f);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The same objects stay as the density changes: each has a fixed rank.
        if (hash01(static_cast<int>(i), 0, 99u) >= density) continue;
        if ((c + all[i].position - camera).sqr_magnitude() < d2max)
            out.push_back(static_cast<int>(i));
    }
}

}  // namespace runtime
