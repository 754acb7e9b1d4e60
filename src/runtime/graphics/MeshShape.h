#pragma once

#include <string>
#include <string_view>

#include "runtime/Registry.h"
#include "runtime/graphics/JetShape.h"
#include "runtime/graphics/MeshData.h"
#include "runtime/math/Quaternion.h"

namespace runtime {

// A procedural model described in data: which shape, its size and place in
// the object's frame, its facet count, and whether it takes the material's
// paint or keeps its own colour.
//   {"shape": "box", "size": [2, 1, 4]}
//   {"shape": "cylinder", "size": [0.5, 3, 0.5], "center": [0, 1.5, 0], "color": "#404448",
//   "painted": false}
//   {"shape": "jet", "jet": {"wingSpan": 9, "finCount": 2}}
struct MeshShape {
    // "box", "sphere", "cylinder", "cone", "wedge", "plane", "jet" or "none".
    std::string shape = "box";
    Vector3 size = Vector3::one();
    Vector3 center;
    Quaternion rotation;
    int segments = 12;
    int rings = 8;
    // Multiplies the part; painted parts also take the material's colour and
    // texture, others show this colour alone.
    Color color = Color::white();
    bool painted = true;
    JetShape jet;

    static bool known_shape(std::string_view name);
    // The triangles in the object's frame. Throws std::invalid_argument for
    // an unknown shape name.
    MeshData build() const;

    static constexpr const char* type_name = "Graphics::MeshShape";
    static void describe(ValueTypeBuilder<MeshShape>& t);
};

// Reads the registered fields, then checks the shape name and facet counts so
// a typo fails when the scene loads rather than showing nothing.
template <>
struct FieldTraits<MeshShape> {
    static bool try_read(const json& v, MeshShape& out);
    static void read(const json& v, MeshShape& out, LoadContext& ctx);
    static json write(const MeshShape& value);
};
template <>
struct FieldTypeOf<MeshShape> {
    static const FieldType& get();
};

}  // namespace runtime
