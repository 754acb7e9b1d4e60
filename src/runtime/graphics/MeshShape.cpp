/*
 * Turns a shape description into triangles and moves it to and from JSON. build() picks the
 * MeshBuilder function by name, tints the result and then places it. Reading, writing and the
 * field type all rest on the one field list registered in describe().
 */
#include "runtime/graphics/MeshShape.h"

#include <stdexcept>

#include "runtime/FieldTraits.h"
#include "runtime/graphics/MeshBuilder.h"

namespace runtime {

namespace {
constexpr std::string_view kShapes[] = {"box",   "sphere", "cylinder", "cone",
                                        "wedge", "plane",  "jet",      "none"};

// Returns the first problem found, or null when the values are acceptable. Zero sizes pass; only
// negative ones are refused.
const char* check(const MeshShape& s) {
    if (!MeshShape::known_shape(s.shape))
        return "unknown shape (box, sphere, cylinder, cone, wedge, plane, jet or none)";
    if (s.segments < 3 || s.segments > 64) return "segments must be 3 to 64";
    if (s.rings < 2 || s.rings > 32) return "rings must be 2 to 32";
    if (s.size.x < 0.0f || s.size.y < 0.0f || s.size.z < 0.0f) return "size must not be negative";
    return nullptr;
}
}  // namespace

bool MeshShape::known_shape(std::string_view name) {
    for (auto s : kShapes) {
        if (s == name) return true;
    }
    return false;
}

MeshData MeshShape::build() const {
    MeshData part;
    if (shape == "box") {
        part = MeshBuilder::box(size);
    } else if (shape == "sphere") {
        part = MeshBuilder::sphere(size, segments, rings);
    } else if (shape == "cylinder") {
        part = MeshBuilder::cylinder(size, segments);
    } else if (shape == "cone") {
        part = MeshBuilder::cone(size, segments);
    } else if (shape == "wedge") {
        part = MeshBuilder::wedge(size);
    } else if (shape == "plane") {
        part = MeshBuilder::plane(size);
    } else if (shape == "jet") {
        part = MeshBuilder::jet(jet);
    } else if (shape == "none") {
        // Leaves before tinting and placing, as there are no vertices to change.
        return part;
    } else {
        // Reached when code sets an unknown name directly, since read() reports such names through
        // ctx.
        throw std::invalid_argument("unknown mesh shape \"" + shape + "\"");
    }
    // Multiplies the part's colour by the tint, so builder white becomes exactly `color`. Alpha
    // survives only when painted; canopy glass stays at 0 either way.
    for (Color& c : part.colors) {
        c = {c.r * color.r, c.g * color.g, c.b * color.b, painted ? c.a : 0.0f};
    }
    // The size is already in the vertices, so placing only rotates about the shape's own origin
    // and then moves to center. An unplaced shape skips the copy.
    if (center == Vector3::zero() && rotation == Quaternion::identity()) return part;
    MeshData placed;
    placed.append(part, Matrix4x4::trs(center, rotation, Vector3::one()));
    return placed;
}

// MeshRenderer's cache key is made from these fields, so a field that affects build() must be
// listed here or differing shapes would share triangles.
void MeshShape::describe(ValueTypeBuilder<MeshShape>& t) {
    t.field("shape", &MeshShape::shape);
    t.field("size", &MeshShape::size);
    t.field("center", &MeshShape::center);
    t.field("rotation", &MeshShape::rotation);
    t.field("segments", &MeshShape::segments);
    t.field("rings", &MeshShape::rings);
    t.field("color", &MeshShape::color);
    t.field("painted", &MeshShape::painted);
    t.field("jet", &MeshShape::jet);
}

bool FieldTraits<MeshShape>::try_read(const json& v, MeshShape& out) {
    // Works on a copy, so a failed read leaves `out` as it was.
    MeshShape s = out;
    if (!detail::try_read_field(FieldTypeOf<MeshShape>::get(), v, &s)) return false;
    out = s;
    return true;
}

void FieldTraits<MeshShape>::read(const json& v, MeshShape& out, LoadContext& ctx) {
    detail::read_record(detail::record_info_of<MeshShape>(), v, &out, ctx);
    // Ranges are checked after the fields are stored, so `out` already holds the refused values
    // when ctx.fail is called.
    if (const char* problem = check(out)) ctx.fail(problem);
}

json FieldTraits<MeshShape>::write(const MeshShape& value) {
    return detail::write_record(detail::record_info_of<MeshShape>(), &value);
}

const FieldType& FieldTypeOf<MeshShape>::get() {
    // Built once, on first use, and shared by reference afterwards.
    static const FieldType type = [] {
        FieldType t = custom_field_type<MeshShape>(MeshShape::type_name);
        t.record = &detail::record_info_of<MeshShape>();
        return t;
    }();
    return type;
}

}  // namespace runtime
