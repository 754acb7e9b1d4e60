/*
 * Generates the models as flat-shaded triangles, computing corner points from sizes or from a
 * JetShape and passing them to add_face, which settles winding, uv and the split into triangles.
 * Callers may therefore list corners in either direction round a face, as long as they give a
 * point on its inner side. jet() is the large one: it writes the body, tail cap, nozzles and a
 * single fin straight into the result, but collects paired surfaces in a right-hand mesh that is
 * appended twice, once mirrored. The canopy is likewise built as one half and mirrored. Sizes and
 * counts that would break the arithmetic are clamped first.
 */
#include "runtime/graphics/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace runtime {

namespace {

// Drops the coordinate along the face's largest normal component and maps the other two so that
// -size/2 gives 0 and +size/2 gives 1; x = 1 in a size of 4 gives 0.75. Only magnitudes are
// compared, so the normal need not be unit length. On ties y wins first, then x over z.
Vector2 planar_uv(const Vector3& p, const Vector3& normal, const Vector3& size) {
    const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    // A size of practically zero is replaced by 1, so flat shapes do not divide by zero.
    auto f = [](float v, float s) { return v / (s > 1e-6f ? s : 1.0f) + 0.5f; };
    if (ay >= ax && ay >= az) return {f(p.x, size.x), f(p.z, size.z)};
    if (ax >= az) return {f(p.z, size.z), f(p.y, size.y)};
    return {f(p.x, size.x), f(p.y, size.y)};
}

// Alpha 0 takes the part out of the material's paint, so it keeps this colour under any scheme.
Color fixed(const Color& c) {
    return {c.r, c.g, c.b, 0.0f};
}

// A tapered slab with a diamond section: wings, tail planes, fins, canards.
// The chord runs along -z from each leading edge; `thick` is the direction of
// the thickness (up for wings, sideways for fins).
void add_panel(MeshData& mesh, const Vector3& root_le, float root_chord, const Vector3& tip_le,
               float tip_chord, float thickness, const Vector3& thick, const Vector3& uv_size) {
    const Vector3 back{0.0f, 0.0f, -1.0f};
    // Thickness shrinks with the chord, keeping the same relative section: a chord going from 4 to
    // 1 takes a thickness of 0.2 down to 0.05. A root chord of zero or less keeps the thickness
    // unchanged.
    const float tip_thickness = thickness * (root_chord > 0.0f ? tip_chord / root_chord : 1.0f);
    struct Section {
        Vector3 le, top, te, bottom;
    };
    auto section = [&](const Vector3& le, float chord, float t) {
        // The thickest point sits 40% of the chord behind the leading edge, which makes the
        // four-point section a diamond longer towards the back.
        Vector3 mid = le + back * (chord * 0.4f);
        return Section{le, mid + thick * (t * 0.5f), le + back * chord, mid - thick * (t * 0.5f)};
    };
    Section r = section(root_le, root_chord, thickness);
    Section s = section(tip_le, tip_chord, tip_thickness);
    // The average of the four thickest points lies in the middle of the slab, so a single
    // reference point orients all six faces.
    Vector3 inside = (r.top + r.bottom + s.top + s.bottom) * 0.25f;
    const Color& c = MeshBuilder::kPainted;
    // Four skins come first, upper front and rear, then lower front and rear; the last two faces
    // close the tip and the root.
    MeshBuilder::add_face(mesh, {r.le, s.le, s.top, r.top}, inside, c, uv_size);
    MeshBuilder::add_face(mesh, {r.top, s.top, s.te, r.te}, inside, c, uv_size);
    MeshBuilder::add_face(mesh, {r.le, s.le, s.bottom, r.bottom}, inside, c, uv_size);
    MeshBuilder::add_face(mesh, {r.bottom, s.bottom, s.te, r.te}, inside, c, uv_size);
    MeshBuilder::add_face(mesh, {s.le, s.top, s.te, s.bottom}, inside, c, uv_size);
    MeshBuilder::add_face(mesh, {r.le, r.top, r.te, r.bottom}, inside, c, uv_size);
}

// A frustum along z from (z0, r0) to (z1, r1), centred on (x, y).
void add_nozzle(MeshData& mesh, float x, float y, float z0, float r0, float z1, float r1, int sides,
                const Color& outer, const Color& inner, const Vector3& uv_size) {
    // The midpoint of the axis is inside the frustum, so the side walls face outwards. No face is
    // added at z0, so that end stays open and has to be hidden by whatever it is sunk into.
    const Vector3 inside{x, y, (z0 + z1) * 0.5f};
    for (int k = 0; k < sides; ++k) {
        float a0 = 2.0f * mathf::PI * static_cast<float>(k) / static_cast<float>(sides);
        float a1 = 2.0f * mathf::PI * static_cast<float>(k + 1) / static_cast<float>(sides);
        Vector3 p00{x + r0 * std::cos(a0), y + r0 * std::sin(a0), z0};
        Vector3 p01{x + r0 * std::cos(a1), y + r0 * std::sin(a1), z0};
        Vector3 p10{x + r1 * std::cos(a0), y + r1 * std::sin(a0), z1};
        Vector3 p11{x + r1 * std::cos(a1), y + r1 * std::sin(a1), z1};
        MeshBuilder::add_face(mesh, {p00, p01, p11, p10}, inside, outer, uv_size);
        // The exhaust face, seen from behind.
        MeshBuilder::add_face(mesh, {Vector3{x, y, z1}, p10, p11}, Vector3{x, y, z0}, inner,
                              uv_size);
    }
}

}  // namespace

void MeshBuilder::add_face(MeshData& mesh, std::initializer_list<Vector3> corners,
                           const Vector3& inside, const Color& color, const Vector3& uv_size) {
    // Fewer than three corners enclose no area, so the mesh is left untouched.
    if (corners.size() < 3) return;
    std::vector<Vector3> p(corners);
    Vector3 centroid;
    for (const Vector3& c : p) centroid += c;
    centroid /= static_cast<float>(p.size());
    // Newell's normal: robust for slightly non-planar quads.
    Vector3 n;
    // Each edge, including the closing one from last corner to first, adds its cross product. The
    // sum points along the face normal with twice the polygon's area as its length, which is
    // enough here because only direction matters.
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector3& a = p[i];
        const Vector3& b = p[(i + 1) % p.size()];
        n += Vector3::cross(a, b);
    }
    // Reversing the corners flips the winding when the normal points towards `inside`. The fan
    // then starts from what was the last corner. If `inside` lies in the plane of the face the dot
    // product is zero and the given order stands, so callers must keep it off the plane.
    if (Vector3::dot(n, centroid - inside) < 0.0f) std::reverse(p.begin(), p.end());
    // n still belongs to the order before the reversal, so the same test negates it to match the
    // new winding.
    Vector3 face_normal = Vector3::dot(n, centroid - inside) < 0.0f ? -n : n;
    std::vector<Vector2> uv;
    uv.reserve(p.size());
    for (const Vector3& c : p) uv.push_back(planar_uv(c, face_normal, uv_size));
    // A quad becomes triangles 0-1-2 and 0-2-3. A fan like this covers the polygon correctly only
    // if it is convex.
    for (std::size_t i = 1; i + 1 < p.size(); ++i)
        mesh.add_triangle(p[0], p[i], p[i + 1], uv[0], uv[i], uv[i + 1], color);
}

MeshData MeshBuilder::box(const Vector3& size) {
    MeshData m;
    const Vector3 h = size * 0.5f;
    // The bits of the index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
    // (binary 101) is +x, -y, +z. The faces below list neighbours, such as 0, 1, 3, 2, because 0,
    // 1, 2, 3 would cross over itself.
    Vector3 c[8];
    for (int i = 0; i < 8; ++i)
        c[i] = {(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    const Vector3 o;
    add_face(m, {c[0], c[1], c[3], c[2]}, o, kPainted, size);  // back (-z)
    add_face(m, {c[4], c[5], c[7], c[6]}, o, kPainted, size);  // front (+z)
    add_face(m, {c[0], c[2], c[6], c[4]}, o, kPainted, size);  // left
    add_face(m, {c[1], c[3], c[7], c[5]}, o, kPainted, size);  // right
    add_face(m, {c[0], c[1], c[5], c[4]}, o, kPainted, size);  // bottom
    add_face(m, {c[2], c[3], c[7], c[6]}, o, kPainted, size);  // top
    return m;
}

MeshData MeshBuilder::sphere(const Vector3& size, int segments, int rings) {
    MeshData m;
    // Three segments and two rings are the least that enclose a volume.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    const Vector3 h = size * 0.5f;
    auto point = [&](int ring, int seg) {
        // theta runs from the +y pole to the -y pole and phi goes once round the y axis. Each axis
        // is scaled by its own half size, so unequal sizes give an ellipsoid.
        float theta = mathf::PI * static_cast<float>(ring) / static_cast<float>(rings);
        float phi = 2.0f * mathf::PI * static_cast<float>(seg) / static_cast<float>(segments);
        return Vector3{h.x * std::sin(theta) * std::cos(phi), h.y * std::cos(theta),
                       h.z * std::sin(theta) * std::sin(phi)};
    };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            Vector3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1),
                    d = point(r + 1, s);
            // On the first ring a and b are both the top pole, and on the last c and d are both
            // the bottom one, so those bands take one triangle per segment instead of a quad with
            // a collapsed edge. Eight segments and four rings give 8 + 32 + 8 = 48 triangles.
            if (r == 0) {
                add_face(m, {a, c, d}, {}, kPainted, size);
            } else if (r == rings - 1) {
                add_face(m, {a, b, d}, {}, kPainted, size);
            } else {
                add_face(m, {a, b, c, d}, {}, kPainted, size);
            }
        }
    }
    return m;
}

MeshData MeshBuilder::cylinder(const Vector3& size, int segments) {
    MeshData m;
    segments = std::max(segments, 3);
    const Vector3 h = size * 0.5f;
    auto ring = [&](int s, float y) {
        float phi = 2.0f * mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        return Vector3{h.x * std::cos(phi), y, h.z * std::sin(phi)};
    };
    for (int s = 0; s < segments; ++s) {
        Vector3 b0 = ring(s, -h.y), b1 = ring(s + 1, -h.y), t0 = ring(s, h.y),
                t1 = ring(s + 1, h.y);
        // The origin is inside the solid and off every face, so it orients the wall and both caps
        // alike. Each segment adds four triangles: two for the wall and one for each cap.
        add_face(m, {b0, b1, t1, t0}, {}, kPainted, size);
        add_face(m, {Vector3{0, h.y, 0}, t0, t1}, {}, kPainted, size);
        add_face(m, {Vector3{0, -h.y, 0}, b0, b1}, {}, kPainted, size);
    }
    return m;
}

MeshData MeshBuilder::cone(const Vector3& size, int segments) {
    MeshData m;
    segments = std::max(segments, 3);
    const Vector3 h = size * 0.5f;
    const Vector3 apex{0.0f, h.y, 0.0f};
    // A quarter of the height above the base: with size.y = 4 the base is at -2, the apex at 2 and
    // this point at -1.
    const Vector3 inside{0.0f, -h.y * 0.5f, 0.0f};
    for (int s = 0; s < segments; ++s) {
        float p0 = 2.0f * mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        float p1 = 2.0f * mathf::PI * static_cast<float>(s + 1) / static_cast<float>(segments);
        Vector3 b0{h.x * std::cos(p0), -h.y, h.z * std::sin(p0)};
        Vector3 b1{h.x * std::cos(p1), -h.y, h.z * std::sin(p1)};
        add_face(m, {apex, b0, b1}, inside, kPainted, size);
        add_face(m, {Vector3{0, -h.y, 0}, b0, b1}, inside, kPainted, size);
    }
    return m;
}

MeshData MeshBuilder::wedge(const Vector3& size) {
    MeshData m;
    const Vector3 h = size * 0.5f;
    const Vector3 bl{-h.x, -h.y, -h.z}, br{h.x, -h.y, -h.z};  // bottom back
    const Vector3 fl{-h.x, -h.y, h.z}, fr{h.x, -h.y, h.z};    // bottom front
    const Vector3 tl{-h.x, h.y, -h.z}, tr{h.x, h.y, -h.z};    // top back
    // The origin cannot serve here: it lies exactly on the slope from the top back edge to the
    // bottom front edge, so add_face could not tell which side is out.
    const Vector3 inside{0.0f, -h.y / 3.0f, -h.z / 3.0f};     // centroid of the section
    add_face(m, {bl, br, fr, fl}, inside, kPainted, size);
    add_face(m, {bl, br, tr, tl}, inside, kPainted, size);
    add_face(m, {tl, tr, fr, fl}, inside, kPainted, size);
    add_face(m, {bl, tl, fl}, inside, kPainted, size);
    add_face(m, {br, tr, fr}, inside, kPainted, size);
    return m;
}

MeshData MeshBuilder::plane(const Vector3& size) {
    MeshData m;
    const float x = size.x * 0.5f, z = size.z * 0.5f;
    // The reference point one unit below makes the quad face up, and it is visible from that side
    // only by its winding. With a vertical normal the uv uses x and z alone, so the 1 for y has no
    // effect.
    add_face(m, {Vector3{-x, 0, -z}, Vector3{x, 0, -z}, Vector3{x, 0, z}, Vector3{-x, 0, z}},
             Vector3{0, -1, 0}, kPainted, Vector3{size.x, 1.0f, size.z});
    return m;
}

MeshData MeshBuilder::jet(const JetShape& j) {
    MeshData m;
    // These floors keep a body of some size even when the shape holds zeros or negative values,
    // and keep the divisions by L below valid.
    const float L = std::max(j.length, 0.5f);
    const float R = std::max(j.radius, 0.05f);
    const float H = std::max(j.height, 0.2f);
    const int sides = std::clamp(j.sides, 4, 24);
    const float nose = std::clamp(j.noseLength, 0.05f, 0.8f);
    // The tail taper begins at 75% of the length, or later behind a long nose: a nose of 0.8 moves
    // it to 0.85. It stays below 1, so the taper's divisor in radius_at is never zero.
    const float tail_start = std::max(0.75f, nose + 0.05f);
    const float span_extent = std::max({j.wingSpan, j.tailSpan, 4.0f * R});
    // One projection spans the whole aircraft: seen from above, the widest span fills u and the
    // length fills v, with the nose at v = 1. Adjoining parts therefore continue the same paint
    // scheme.
    const Vector3 uv_size{span_extent, span_extent, L};
    // The nose is at +L/2 and the tail at -L/2; with L = 10, t = 0.25 gives z = 2.5.
    auto z_at = [&](float t) { return L * 0.5f - t * L; };

    // Radius and centre height of the fuselage at fraction t from the nose.
    auto radius_at = [&](float t) {
        // With u = t / nose, 2u - u * u climbs from 0 to 1 and levels off at u = 1, so the nose
        // meets the straight body without a step. The power blunts the tip: halfway along, 0.75 to
        // the 0.6 is about 0.84 of R.
        if (t < nose)
            return R * std::pow(std::max(0.0f, 2.0f * (t / nose) - (t / nose) * (t / nose)), 0.6f);
        if (t <= tail_start) return R;
        float s = (t - tail_start) / (1.0f - tail_start);
        return R * (1.0f - s * (1.0f - j.tailRadius));
    };
    // The tip droops below the centre line, and the droop fades linearly to nothing where the nose
    // ends.
    auto centre_at = [&](float t) { return t < nose ? -0.18f * R * H * (1.0f - t / nose) : 0.0f; };

    /* FUSELAGE */
    std::vector<float> stations;
    // Stations crowd towards the tip, where the radius changes fastest. They must stay in
    // ascending order, since each neighbouring pair becomes one band; these nine make eight.
    for (float s : {0.0f, 0.08f, 0.22f, 0.42f, 0.68f, 1.0f}) stations.push_back(s * nose);
    stations.push_back(nose + (tail_start - nose) * 0.5f);
    stations.push_back(tail_start);
    stations.push_back(1.0f);
    auto ring_point = [&](float t, int k) {
        // The half step puts a flat facet, not an edge, squarely on the +x side.
        float a = 2.0f * mathf::PI * (static_cast<float>(k) + 0.5f) / static_cast<float>(sides);
        float r = radius_at(t);
        return Vector3{r * std::cos(a), centre_at(t) + r * H * std::sin(a), z_at(t)};
    };
    for (std::size_t i = 0; i + 1 < stations.size(); ++i) {
        float t0 = stations[i], t1 = stations[i + 1];
        // Each band uses its own point on the drooping axis, as a single point for the whole body
        // would not suit the tapering ends.
        Vector3 axis{0.0f, (centre_at(t0) + centre_at(t1)) * 0.5f, (z_at(t0) + z_at(t1)) * 0.5f};
        for (int k = 0; k < sides; ++k) {
            Vector3 a = ring_point(t0, k), b = ring_point(t0, k + 1);
            Vector3 c = ring_point(t1, k + 1), d = ring_point(t1, k);
            if (i == 0) {
                add_face(m, {a, c, d}, axis, kPainted, uv_size);  // the nose tip is a point
            } else {
                add_face(m, {a, b, c, d}, axis, kPainted, uv_size);
            }
        }
    }
    // Tail cap behind the last station.
    {
        const Vector3 centre{0.0f, 0.0f, z_at(1.0f)};
        // One unit ahead of the cap, inside the body, so the cap faces backwards.
        const Vector3 inside{0.0f, 0.0f, z_at(1.0f) + 1.0f};
        for (int k = 0; k < sides; ++k)
            add_face(m, {centre, ring_point(1.0f, k), ring_point(1.0f, k + 1)}, inside,
                     fixed(j.nozzleColor), uv_size);
    }

    /* NOZZLES */
    {
        const float tail_r = R * j.tailRadius;
        const int engines = std::clamp(j.engineCount, 1, 2);
        // Twin nozzles are narrowed to 55% to sit side by side. With a tail radius of 0.4 and
        // nozzleRadius 1, each has radius 0.22 and is centred at x = -0.2 or 0.2.
        const float nr =
            tail_r * std::clamp(j.nozzleRadius, 0.1f, 1.2f) * (engines == 2 ? 0.55f : 1.0f);
        // The front end starts 0.2 inside the body, so the open end of the frustum is covered by
        // the tail cap.
        const float z0 = z_at(1.0f) + 0.2f, z1 = z_at(1.0f) - std::max(j.nozzleLength, 0.05f);
        const Color inner{0.05f, 0.05f, 0.06f, 0.0f};
        for (int e = 0; e < engines; ++e) {
            float x = engines == 2 ? (e == 0 ? -0.5f : 0.5f) * tail_r : 0.0f;
            add_nozzle(m, x, 0.0f, z0, nr, z1, nr * 0.85f, 8, fixed(j.nozzleColor), inner, uv_size);
        }
    }

    /* LIFTING SURFACES, built on the right and mirrored */
    MeshData right;
    // Adds only the right-hand panel; the mirrored append below supplies the left. A half span
    // that does not reach past root_x adds nothing. With span 10, root_x 0.5 and 45 degrees of
    // sweep, reach is 4.5 and the tip's leading edge lies 4.5 behind the root's.
    auto wing_pair = [&](float span, float root_chord, float tip_chord, float sweep_deg, float pos,
                         float y, float dihedral_deg, float root_x, float thickness) {
        if (span * 0.5f <= root_x || root_chord <= 0.0f) return;
        float reach = span * 0.5f - root_x;
        Vector3 root_le{root_x, y, z_at(pos)};
        Vector3 tip_le{span * 0.5f, y + reach * std::tan(dihedral_deg * mathf::DEG2RAD),
                       z_at(pos) - reach * std::tan(sweep_deg * mathf::DEG2RAD)};
        add_panel(right, root_le, root_chord, tip_le, std::max(tip_chord, 0.05f), thickness,
                  Vector3::up(), uv_size);
    };
    // The extremes of wingHeight put the wing at three quarters of the body's half height, so its
    // root stays buried in the fuselage.
    const float wing_y = std::clamp(j.wingHeight, -1.0f, 1.0f) * R * H * 0.75f;
    wing_pair(j.wingSpan, j.wingRootChord, j.wingTipChord, j.wingSweep, j.wingPosition, wing_y,
              j.wingDihedral, R * 0.6f, j.wingThickness);
    if (j.tailSpan > 0.0f) {
        float t = std::clamp(j.tailPosition, 0.0f, 1.0f);
        // The root follows the body's radius at this station, so it still starts inside the
        // fuselage where the tail tapers.
        wing_pair(j.tailSpan, j.tailRootChord, j.tailTipChord, j.tailSweep, t, 0.0f, 0.0f,
                  radius_at(t) * 0.6f, j.wingThickness * 0.7f);
    }
    if (j.canardSpan > 0.0f) {
        float t = std::clamp(j.canardPosition, 0.0f, 1.0f);
        wing_pair(j.canardSpan, j.canardChord, j.canardChord * 0.45f, 45.0f, t,
                  wing_y + R * H * 0.25f, 0.0f, radius_at(t) * 0.6f, j.wingThickness * 0.6f);
    }
    if (j.intakeSize > 0.0f) {
        float s = j.intakeSize * R;
        // The intake mouth lies 2.5 intake widths ahead of the wing's leading edge at the root,
        // and the box runs back from there.
        float z_front = z_at(std::clamp(j.wingPosition, 0.1f, 0.9f)) + s * 2.5f;
        float len = L * 0.22f;
        Vector3 centre{R * 0.85f + s * 0.4f, -R * H * 0.15f, z_front - len * 0.5f};
        // box() works out uvs from its own size and append copies them, so the intake does not
        // follow the aircraft-wide projection.
        right.append(box(Vector3{s, s * 1.3f, len}), Matrix4x4::translate(centre));
        // The dark mouth floats 0.01 ahead of the box so the two surfaces do not coincide and
        // flicker. It leaves a painted rim of 0.1 * s on all four sides.
        Vector3 f = centre + Vector3{0.0f, 0.0f, len * 0.5f + 0.01f};
        float hx = s * 0.4f, hy = s * 0.55f;
        add_face(right,
                 {f + Vector3{-hx, -hy, 0}, f + Vector3{hx, -hy, 0}, f + Vector3{hx, hy, 0},
                  f + Vector3{-hx, hy, 0}},
                 f - Vector3{0, 0, 1}, Color{0.04f, 0.04f, 0.05f, 0.0f}, uv_size);
    }
    /* FINS: one on the centre line, or a canted pair built on the right */
    if (j.finHeight > 0.0f && j.finRootChord > 0.0f) {
        float t = std::clamp(j.finPosition, 0.0f, 1.0f);
        // Rooting at 80% of the body's half height sinks the fin slightly, leaving no gap at the
        // curved top.
        float top = radius_at(t) * H * 0.8f;
        float sweep = std::tan(j.finSweep * mathf::DEG2RAD);
        if (j.finCount >= 2) {
            float cant = j.finCant * mathf::DEG2RAD;
            Vector3 root_le{radius_at(t) * 0.55f, top * 0.8f, z_at(t)};
            Vector3 tip_le = root_le + Vector3{j.finHeight * std::sin(cant),
                                               j.finHeight * std::cos(cant), -j.finHeight * sweep};
            // Perpendicular to the canted span direction (sin, cos), so the fin keeps its
            // thickness at any cant. At 30 degrees the tip moves out by half of finHeight and up
            // by 0.87 of it.
            Vector3 thick{std::cos(cant), -std::sin(cant), 0.0f};
            add_panel(right, root_le, j.finRootChord, tip_le, j.finTipChord, j.wingThickness * 0.7f,
                      thick, uv_size);
        } else {
            Vector3 root_le{0.0f, top, z_at(t)};
            Vector3 tip_le{0.0f, top + j.finHeight, z_at(t) - j.finHeight * sweep};
            // Goes straight into m, since a fin on the centre line would be doubled by the
            // mirroring.
            add_panel(m, root_le, j.finRootChord, tip_le, j.finTipChord, j.wingThickness * 0.7f,
                      Vector3::right(), uv_size);
        }
    }
    // Everything paired must be in `right` by now. Mirroring copies uvs unchanged, so left
    // surfaces show the same part of the texture as the right ones.
    m.append(right, Matrix4x4::identity());
    m.append(right, Matrix4x4::scale(Vector3{-1.0f, 1.0f, 1.0f}));

    /* CANOPY: the upper half of a stretched, faceted ellipsoid */
    if (j.canopyLength > 0.0f && j.canopyHeight > 0.0f) {
        float t_front = std::clamp(j.canopyPosition, 0.0f, 1.0f);
        // canopyPosition marks the front, so half the length is added to find the middle: position
        // 0.2 and length 2 on a body of 10 give 0.3.
        float t_mid = t_front + 0.5f * j.canopyLength / L;
        float base = centre_at(t_mid) + radius_at(t_mid) * H * 0.8f;
        Vector3 c{0.0f, base, z_at(t_mid)};
        float a = j.canopyWidth * radius_at(t_mid), b = j.canopyHeight, hl = j.canopyLength * 0.5f;
        const int segs = 8, rings = 3;
        // theta from the top of the bubble down to its rim, phi from its
        // front round the right side to its back; the back is drawn out.
        auto q = [&](int ring, int seg) {
            float theta = 0.5f * mathf::PI * static_cast<float>(ring) / static_cast<float>(rings);
            float phi = mathf::PI * static_cast<float>(seg) / static_cast<float>(segs);
            float along = std::cos(phi);
            // sin(phi) is not negative over this range, so all points lie on the +x side. Behind
            // the middle the length is stretched: a half length of 1 reaches 1 forwards and 1.3
            // back.
            return c + Vector3{a * std::sin(theta) * std::sin(phi), b * std::cos(theta),
                               hl * std::sin(theta) * along * (along < 0.0f ? 1.3f : 1.0f)};
        };
        MeshData half;
        const Color glass = fixed(j.canopyColor);
        for (int r = 0; r < rings; ++r) {
            for (int s = 0; s < segs; ++s) {
                Vector3 v0 = q(r, s), v1 = q(r, s + 1), v2 = q(r + 1, s + 1), v3 = q(r + 1, s);
                // Ring 0 is the single top point, so its faces are triangles.
                if (r == 0) {
                    add_face(half, {v0, v2, v3}, c, glass, uv_size);
                } else {
                    add_face(half, {v0, v1, v2, v3}, c, glass, uv_size);
                }
            }
        }
        // The half and its mirror image meet on the plane x = 0.
        m.append(half, Matrix4x4::identity());
        m.append(half, Matrix4x4::scale(Vector3{-1.0f, 1.0f, 1.0f}));
    }
    return m;
}

}  // namespace runtime
