/*
 * Builds models from shape descriptions and checks their geometry: winding, normals, size,
 * symmetry and colours. The basic solids run through one parameterized test, while planes,
 * mirrored copies and jets have their own. A shared helper walks the triangles and compares each
 * with a point known to be inside the solid. Vertex alpha marks whether a part takes the object's
 * paint (1) or keeps its own colour (0).
 */
#include "GraphicsTestSupport.h"
#include "runtime/graphics/MeshBuilder.h"
#include "runtime/graphics/MeshShape.h"

namespace rt_test {
namespace {

// Every face of a convex model faces away from its middle, and its stored
// normal agrees with its winding.
void expect_outward(const MeshData& m, const Vector3& inside) {
    // Three indices make a triangle, and the order of its corners decides which way it faces.
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vector3& a = m.positions[m.indices[i]];
        const Vector3& b = m.positions[m.indices[i + 1]];
        const Vector3& c = m.positions[m.indices[i + 2]];
        Vector3 wound = Vector3::cross(b - a, c - a).normalized();
        Vector3 face_centre = (a + b + c) / 3.0f;
        // A positive product means the face points away from the inner point. That holds for
        // convex solids, so this helper does not suit a model with hollows.
        ASSERT_GT(Vector3::dot(wound, face_centre - inside), 0.0f) << "triangle " << i / 3;
        // Looks at the normal of the first corner. A product of 0.99 allows about 8 degrees
        // between it and the face.
        ASSERT_GT(Vector3::dot(wound, m.normals[m.indices[i]]), 0.99f) << "triangle " << i / 3;
    }
}

struct ShapeCase {
    const char* shape;
    // Full extents along each axis, compared with the size of the built model's bounds.
    Vector3 size;
    Vector3 inside;  // a point inside the solid
};

class MeshBuilderShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshBuilderShapes, ClosedModelsFaceOutwardsAndFillTheirSize) {
    const ShapeCase& c = GetParam();
    MeshShape s;
    s.shape = c.shape;
    s.size = c.size;
    MeshData m = s.build();
    // Checked before the helper runs, because the helper uses the indices to reach into the vertex
    // lists.
    ASSERT_TRUE(m.valid());
    ASSERT_FALSE(m.empty());
    expect_outward(m, c.inside);
    EXPECT_TRUE(approximately(m.bounds().size(), c.size, 1e-3f)) << m.bounds().size();
    for (const Color& col : m.colors) EXPECT_EQ(col.a, 1.0f);  // painted by default
}

// The last argument names each test after its shape, so a failure shows which solid is at fault.
// The names have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Shapes, MeshBuilderShapes,
                         ::testing::Values(ShapeCase{"box", {2, 1, 4}, {}},
                                           ShapeCase{"sphere", {3, 2, 3}, {}},
                                           ShapeCase{"cylinder", {1, 3, 1}, {}},
                                           ShapeCase{"cone", {2, 2, 2}, {0, -0.5f, 0}},
                                           ShapeCase{"wedge", {2, 2, 2}, {0, -0.4f, -0.4f}}),
                         [](const auto& info) { return std::string(info.param.shape); });

TEST(MeshBuilder, APlaneFacesUp) {
    MeshData m = MeshBuilder::plane({10, 0, 6});
    ASSERT_EQ(m.triangle_count(), 2u);
    for (const auto& n : m.normals) EXPECT_TRUE(approximately(n, Vector3::up()));
}

TEST(MeshBuilder, AMirroredCopyKeepsItsFacesOutwards) {
    MeshData half;
    half.append(MeshBuilder::box({1, 1, 1}), Matrix4x4::translate({2, 0, 0}));
    MeshData both;
    both.append(half, Matrix4x4::identity());
    // A scale of -1 along one axis reverses the winding, so `append` has to swap it back for the
    // faces to stay outwards.
    both.append(half, Matrix4x4::scale({-1, 1, 1}));
    MeshData left;
    // Both copies add the same number of indices, so the second half belongs to the mirrored one.
    // These indices still refer to the combined vertex lists, which is why positions and normals
    // are copied whole.
    for (std::size_t i = both.indices.size() / 2; i < both.indices.size(); ++i) {
        left.indices.push_back(both.indices[i]);
    }
    left.positions = both.positions;
    left.normals = both.normals;
    // The box was centred on x = 2, so its mirror image is centred on -2.
    expect_outward(left, {-2, 0, 0});
}

TEST(MeshBuilder, AJetIsSymmetricAndAsLongAndWideAsAsked) {
    JetShape j;
    j.length = 16;
    j.wingSpan = 11;
    MeshData m = MeshBuilder::jet(j);
    ASSERT_TRUE(m.valid());
    Bounds b = m.bounds();
    EXPECT_NEAR(b.center.x, 0.0f, 1e-3f);
    EXPECT_NEAR(b.size().x, 11.0f, 0.05f);
    // Nose to nozzle: the fuselage plus the nozzle behind it.
    EXPECT_NEAR(b.max().z, 8.0f, 1e-3f);
    EXPECT_NEAR(b.min().z, -8.0f - j.nozzleLength, 1e-3f);
    // The canopy and nozzles keep their own colours; the rest takes the paint.
    std::size_t fixed = 0;
    // Counts the vertices with zero alpha, the ones paint leaves alone.
    for (const Color& c : m.colors) fixed += c.a == 0.0f;
    EXPECT_GT(fixed, 0u);
    EXPECT_LT(fixed, m.colors.size() / 2);
}

TEST(MeshBuilder, JetParametersChangeTheModel) {
    JetShape base;
    MeshData plain = MeshBuilder::jet(base);
    struct Change {
        const char* what;
        void (*apply)(JetShape&);
    };
    const Change changes[] = {
        {"twin fins", [](JetShape& j) { j.finCount = 2; }},
        {"no tail", [](JetShape& j) { j.tailSpan = 0; }},
        {"canards", [](JetShape& j) { j.canardSpan = 4; }},
        {"two engines", [](JetShape& j) { j.engineCount = 2; }},
        {"intakes", [](JetShape& j) { j.intakeSize = 0.5f; }},
    };
    // Each change starts from a fresh copy of the base shape, so the changes do not add up. A
    // different triangle count shows that the parameter altered the model's parts.
    for (const auto& c : changes) {
        JetShape j = base;
        c.apply(j);
        MeshData m = MeshBuilder::jet(j);
        EXPECT_TRUE(m.valid()) << c.what;
        EXPECT_NE(m.triangle_count(), plain.triangle_count()) << c.what;
    }
    JetShape swept = base;
    swept.wingSweep = 60;
    EXPECT_LT(MeshBuilder::jet(swept).bounds().min().z, plain.bounds().min().z + 1e-3f);
}

TEST(MeshShape, PartsArePlacedAndColouredInTheObjectsFrame) {
    MeshShape s;
    s.shape = "box";
    s.center = {0, 5, 0};
    s.rotation = Quaternion::euler(0, 90, 0);
    s.size = {4, 1, 1};
    s.color = {0.5f, 0.5f, 0.5f, 1.0f};
    s.painted = false;
    MeshData m = s.build();
    EXPECT_TRUE(approximately(m.bounds().center, {0, 5, 0}, 1e-4f));
    // The quarter turn about y swings the 4-unit side from x to z.
    EXPECT_TRUE(approximately(m.bounds().size(), {1, 1, 4}, 1e-4f));
    // Being unpainted sets the alpha to 0 although the colour was given with 1.
    for (const Color& c : m.colors) EXPECT_EQ(c, (Color{0.5f, 0.5f, 0.5f, 0.0f}));
    // This shape name builds an empty model and does not fail.
    s.shape = "none";
    EXPECT_TRUE(s.build().empty());
}

}  // namespace
}  // namespace rt_test
