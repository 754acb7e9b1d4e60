/*
 * Turns a JSON description into a finished picture: generate() checks the size, picks a branch by
 * "type", and that branch names its allowed keys, reads them and paints. Portraits are built by
 * paint(), which samples a yes/no shape test; badges by paint_polygon(), which works from the
 * distance to an outline; the other types compute one colour per pixel directly. Layers go down
 * from back to front, so the order of paint calls decides what covers what. The noise comes from
 * hashing positions with a seed and keeps no state between calls.
 */
#include "runtime/ui/ProceduralImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/DataError.h"
#include "runtime/DescriptionReader.h"
#include "runtime/FieldTraits.h"
#include "runtime/Registry.h"
#include "runtime/math/Mathf.h"

namespace runtime {

namespace {

using json = nlohmann::json;
using Inside = std::function<bool(float u, float v)>;

// Adds colours to the base reader. The code after a fail() call relies on it not returning:
// colors(), for one, goes on to use the iterator it has just found to be bad.
struct Reader : DescriptionReader {
    Reader(const json& d, const std::string& file)
        : DescriptionReader(d, file, "procedural", {"type", "width", "height"}, "picture") {}
    // The fallback serves only a missing optional key. A key that is present but malformed fails
    // even when it is optional, and with `required` set the fallback is never returned.
    Color color(const std::string& key, Color fallback, bool required = false) const {
        auto it = d.find(key);
        if (it == d.end()) {
            if (required) fail(key, "needs a colour");
            return fallback;
        }
        Color c;
        if (!FieldTraits<Color>::try_read(*it, c))
            fail(key, "expected a colour \"#RRGGBB(AA)\" or [r, g, b(, a)]");
        return c;
    }
    // The minimum of two entries also protects the callers, which take a remainder by the list's
    // size or subtract one from it.
    std::vector<Color> colors(const std::string& key) const {
        auto it = d.find(key);
        if (it == d.end() || !it->is_array() || it->size() < 2)
            fail(key, "needs a list of at least two colours");
        std::vector<Color> out;
        for (const auto& c : *it) {
            Color parsed;
            if (!FieldTraits<Color>::try_read(c, parsed))
                fail(key, "expected colours \"#RRGGBB(AA)\" or [r, g, b(, a)]");
            out.push_back(parsed);
        }
        return out;
    }
    // Hides the base template so that callers can pass plain integers for the limits and always
    // get a float back.
    float number(const std::string& key, float fallback, float min, float max) const {
        return DescriptionReader::number<float>(key, fallback, min, max);
    }
};

// Paints `color` wherever `inside` holds, in coordinates u, v in [-1, 1]
// across the picture (v up), with several samples per pixel for smooth
// edges (fewer for big pictures, so a large one still loads quickly).
void paint(PixelImage& img, const Inside& inside, const Color& color) {
    const int w = img.width(), h = img.height();
    const long area = static_cast<long>(w) * h;
    // Samples per side, so the cost grows with the square: up to 256 x 256 pixels each pixel takes
    // 16 tests, up to 1024 x 1024 it takes 4, and beyond that a single one at its centre.
    const int samples = area <= 256L * 256L ? 4 : area <= 1024L * 1024L ? 2 : 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    // Samples sit at the centres of the sub-cells. In a picture 64 wide with 4
                    // samples, the first is 0.125 pixels in, so u is about -0.996. Both axes span
                    // -1 to 1 whatever the picture's proportions, so a round shape stretches with
                    // a picture that isn't square.
                    float u = (x + (sx + 0.5f) / samples) / w * 2.0f - 1.0f;
                    float v = (y + (sy + 0.5f) / samples) / h * 2.0f - 1.0f;
                    if (inside(u, v)) ++hits;
                }
            }
            // The share of hits becomes the coverage: 8 of 16 samples inside lay the colour on at
            // half its alpha.
            if (hits) img.blend_pixel(x, y, color, hits / float(samples * samples));
        }
    }
}

// A polygon corner in the same -1 to 1 coordinates that paint() uses.
struct Point {
    float u, v;
};

// Even-odd test: follows a ray from the point towards larger u and flips the answer at each edge
// it crosses, so an odd number of crossings means inside. It works for concave outlines such as
// the star and the chevron. The last corner joins the first.
bool in_polygon(const std::vector<Point>& poly, float u, float v) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        // The first half holds only for edges with one end above v and the other not, which skips
        // level edges and so keeps the division from hitting zero.
        if ((a.v > v) != (b.v > v) && u < (b.u - a.u) * (v - a.v) / (b.v - a.v) + a.u) in = !in;
    }
    return in;
}

// Distance from (u, v) to the polygon's outline, measured in pixels of a
// w x h picture.
float edge_distance(const std::vector<Point>& poly, float u, float v, int w, int h) {
    // The coordinates span 2 units over w pixels, so half the width turns them into pixels.
    // Measuring after this scaling keeps outlines equally thick on all sides of a picture that
    // isn't square.
    const float sx = w * 0.5f, sy = h * 0.5f;
    float best = mathf::INF;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const float ax = poly[j].u * sx, ay = poly[j].v * sy;
        const float bx = poly[i].u * sx, by = poly[i].v * sy;
        const float px = u * sx, py = v * sy;
        const float dx = bx - ax, dy = by - ay;
        const float len2 = dx * dx + dy * dy;
        // Projects the point onto the edge; t is 0 at one end and 1 at the other. The clamp below
        // makes points beyond an end measure to that corner, and an edge of no length counts as a
        // single point.
        float t = len2 > 0.0f ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        best = std::min(best, std::hypot(px - (ax + t * dx), py - (ay + t * dy)));
    }
    return best;
}

// Lists the corners in order around the outline, without repeating the first at the end. The
// shapes stay within 0.95 of the centre on both axes, which leaves a small margin. An empty or
// unknown name fails, and "points" is read for stars only.
std::vector<Point> badge_shape(const Reader& r, const std::string& shape) {
    std::vector<Point> poly;
    if (shape == "circle") {
        for (int i = 0; i < 64; ++i) {
            float a = i * 2.0f * mathf::PI / 64.0f;
            poly.push_back({0.95f * std::cos(a), 0.95f * std::sin(a)});
        }
    } else if (shape == "star") {
        int points = static_cast<int>(r.number("points", 5, 3, 24));
        for (int i = 0; i < points * 2; ++i) {
            // Starts at the top and alternates tips with inner corners: 5 points make 10 corners,
            // 36 degrees apart.
            float a = mathf::PI / 2.0f + i * mathf::PI / points;
            float radius = i % 2 == 0 ? 0.95f : 0.42f;
            poly.push_back({radius * std::cos(a), radius * std::sin(a)});
        }
    } else if (shape == "shield") {
        poly = {{-0.8f, 0.9f}, {0.8f, 0.9f}, {0.8f, 0.15f}};
        // The lower edges curve in to the point.
        for (int i = 1; i < 12; ++i) {
            // As t goes from 0 to 1, u falls from 0.8 to 0 and v from 0.15 to -0.95; halfway it is
            // at (0.6, -0.4). The loop leaves out both ends because they are added separately.
            float t = i / 12.0f;
            float u = 0.8f * (1.0f - t * t);
            float v = 0.15f - 1.1f * t;
            poly.push_back({u, v});
        }
        poly.push_back({0.0f, -0.95f});
        // Counts down to climb the left side from the tip, mirroring the right, so the corners
        // stay in one unbroken circuit.
        for (int i = 11; i >= 1; --i) {
            float t = i / 12.0f;
            poly.push_back({-0.8f * (1.0f - t * t), 0.15f - 1.1f * t});
        }
        poly.push_back({-0.8f, 0.15f});
    } else if (shape == "chevron") {
        poly = {{-0.9f, -0.25f}, {0.0f, 0.7f},  {0.9f, -0.25f},
                {0.9f, -0.7f},   {0.0f, 0.25f}, {-0.9f, -0.7f}};
    } else {
        r.fail("shape", "expected \"star\", \"shield\", \"circle\" or \"chevron\"");
    }
    return poly;
}

// Paints the polygon shrunk by `inset` pixels, its edge smoothed over one
// pixel by the distance to the outline. `replace`: the colour takes the place
// of what is under it (a see-through fill inside an outline leaves a ring)
// instead of being laid over it.
void paint_polygon(PixelImage& img, const std::vector<Point>& poly, const Color& color, float inset,
                   bool replace = false) {
    const int w = img.width(), h = img.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w * 2.0f - 1.0f;
            const float v = (y + 0.5f) / h * 2.0f - 1.0f;
            const float d = edge_distance(poly, u, v, w, h);
            // Negative inside the outline, positive outside.
            const float signed_distance = in_polygon(poly, u, v) ? -d : d;
            // With no inset, a pixel centred on the outline gets coverage 0.5, one half a pixel
            // further in gets 1 and one half a pixel further out gets 0. An inset of 3 moves that
            // whole ramp 3 pixels inwards.
            const float coverage = std::clamp(0.5f - (signed_distance + inset), 0.0f, 1.0f);
            if (coverage <= 0.0f) continue;
            if (replace) {
                // The lerp moves alpha along with the colour, so a clear fill really removes what
                // is below; blending a clear colour would leave it untouched.
                img.set_pixel(x, y, Color::lerp(img.pixel(x, y), color, coverage));
            } else {
                img.blend_pixel(x, y, color, coverage);
            }
        }
    }
}

// Scrambles a lattice position and a seed into 32 bits. The arithmetic is unsigned, so overflow
// simply wraps, and equal inputs always give equal results. The shifts carry high bits down into
// the low ones, which are the bits value_noise() takes.
std::uint32_t hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Smooth value noise in [0, 1] with lattice spacing `cell` pixels.
float value_noise(float x, float y, float cell, std::uint32_t seed) {
    float gx = x / cell, gy = y / cell;
    int x0 = static_cast<int>(std::floor(gx)), y0 = static_cast<int>(std::floor(gy));
    float fx = gx - x0, fy = gy - y0;
    // Keeps 24 bits, as many as a float holds exactly, so the result runs from 0 to 1 with both
    // ends possible.
    auto at = [&](int i, int j) { return (hash(i, j, seed) & 0xFFFFFF) / float(0xFFFFFF); };
    // Flat at both ends, so neighbouring cells meet without visible creases; 0.25 becomes about
    // 0.156.
    auto smooth = [](float t) { return t * t * (3.0f - 2.0f * t); };
    float sx = smooth(fx), sy = smooth(fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// The test holds copies of the centre and radii, so it can outlive this call. Both radii must be
// nonzero, since they are divisors.
Inside ellipse(float cu, float cv, float ru, float rv) {
    return [=](float u, float v) {
        float du = (u - cu) / ru, dv = (v - cv) / rv;
        return du * du + dv * dv <= 1.0f;
    };
}

// Reads its settings before painting, then works forwards from the background, each layer covering
// part of the one before.
void portrait(PixelImage& img, const Reader& r) {
    const Color skin = r.color("skin", {0.93f, 0.76f, 0.6f});
    const Color hair = r.color("hair", {0.25f, 0.16f, 0.1f});
    const Color eyes = r.color("eyes", {0.2f, 0.35f, 0.6f});
    const Color shirt = r.color("shirt", {0.2f, 0.3f, 0.2f});
    const Color background = r.color("background", {0.55f, 0.7f, 0.85f});
    const int style = static_cast<int>(r.number("hairStyle", 0, 0, 2));
    img.fill(background);
    paint(img, ellipse(0.0f, -1.15f, 0.95f, 0.65f), shirt);
    paint(
        img, [](float u, float v) { return std::fabs(u) < 0.18f && v < -0.3f && v > -0.7f; }, skin);
    if (style == 1)  // long hair falls behind the head
        paint(
            img, [](float u, float v) { return std::fabs(u) < 0.62f && v > -0.45f && v < 0.5f; },
            hair);
    paint(img, ellipse(0.0f, 0.08f, 0.48f, 0.6f), skin);
    if (style != 2) {
        // Slightly wider and taller than the head, so hair shows around it, while the cut at v 0.3
        // keeps it above the eyes, which end at 0.19.
        auto cap = ellipse(0.0f, 0.22f, 0.53f, 0.55f);
        paint(
            img, [cap](float u, float v) { return v > 0.3f && cap(u, v); }, hair);
    }
    const Color white = Color::white();
    // The sign mirrors one eye to the other side of the centre.
    for (float side : {-1.0f, 1.0f}) {
        paint(img, ellipse(0.19f * side, 0.12f, 0.11f, 0.07f), white);
        paint(img, ellipse(0.19f * side, 0.12f, 0.055f, 0.055f), eyes);
    }
    paint(img, ellipse(0.0f, -0.27f, 0.17f, 0.035f), Color(0.55f, 0.2f, 0.2f));
}

}  // namespace

PixelImage ProceduralImage::generate(const json& d, const std::string& file) {
    if (!d.is_object())
        throw DataError(file, "", "procedural", "expected a picture description {\"type\": ...}");
    Reader r{d, file};
    const std::string type = r.text("type", "");
    const int w = static_cast<int>(r.number("width", 64, 1, 2048));
    const int h = static_cast<int>(r.number("height", 64, 1, 2048));
    // The casts above cut off fractions, so a width of 64.5 differs from its cast value 64 and is
    // refused here.
    if (r.number("width", 64, 1, 2048) != w || r.number("height", 64, 1, 2048) != h)
        r.fail("width", "width and height are whole numbers of pixels");
    PixelImage img(w, h);

    if (type == "solid") {
        r.only({"color"});
        img.fill(r.color("color", Color::white(), true));
    } else if (type == "gradient") {
        r.only({"from", "to", "direction", "inner"});
        const Color from = r.color("from", Color::black(), true);
        const Color to = r.color("to", Color::white(), true);
        const std::string dir = r.text("direction", "vertical");
        if (dir != "horizontal" && dir != "vertical" && dir != "radial")
            r.fail("direction", "expected \"horizontal\", \"vertical\" or \"radial\"");
        // Radial: "from" up to this fraction of the way to the edge, then the blend.
        const float inner = r.number("inner", 0, 0, 0.99f);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Dividing by w - 1 gives the first and last columns exactly the two end colours.
                // A picture one pixel wide would divide by zero, so it takes 0.
                float u = w > 1 ? x / float(w - 1) : 0.0f;
                float v = h > 1 ? y / float(h - 1) : 0.0f;
                // Reaches 1 at the middle of each side; the cap gives the corners beyond that the
                // plain "to" colour.
                float d = std::min(1.0f, std::hypot(u * 2 - 1, v * 2 - 1));
                // With inner 0.5, a pixel at d 0.75 is halfway through the blend, and one at d 0.3
                // goes negative and is held at 0. The limit of 0.99 on inner keeps the divisor
                // above zero.
                float t = dir == "horizontal" ? u
                          : dir == "vertical" ? v
                                              : std::max(0.0f, (d - inner) / (1.0f - inner));
                img.set_pixel(x, y, Color::lerp(from, to, t));
            }
        }
    } else if (type == "stripes") {
        r.only({"colors", "stripe", "angle"});
        const auto colors = r.colors("colors");
        const float stripe = r.number("stripe", 8, 1, 4096);
        const float angle = r.number("angle", 0, -360, 360) * mathf::DEG2RAD;
        const float cu = std::cos(angle), cv = std::sin(angle);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // How far the pixel's centre lies along the stripe direction, in pixels; it can be
                // negative for some angles.
                float along = (x + 0.5f) * cu + (y + 0.5f) * cv;
                // Rounds down instead of towards zero, otherwise the bands on either side of 0
                // would merge into one of double width.
                auto band = static_cast<long>(std::floor(along / stripe));
                auto n = static_cast<long>(colors.size());
                // The remainder of a negative band is negative, so n is added and the remainder
                // taken again: band -1 of 3 colours gives -1, then 2, the last colour.
                img.set_pixel(x, y, colors[static_cast<std::size_t>(((band % n) + n) % n)]);
            }
        }
    } else if (type == "camouflage") {
        r.only({"colors", "scale", "seed"});
        const auto colors = r.colors("colors");
        const float scale = r.number("scale", 16, 1, 4096);
        const auto seed = static_cast<std::uint32_t>(r.number("seed", 1, 0, 4294967295.0f));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The weights add up to 1, so the sum stays between 0 and 1. The second, finer
                // layer roughens the blob edges, and its shifted seed keeps it from following the
                // first.
                float n = 0.65f * value_noise(x + 0.5f, y + 0.5f, scale, seed) +
                          0.35f * value_noise(x + 0.5f, y + 0.5f, scale / 2.5f, seed + 7);
                auto i = static_cast<std::size_t>(n * colors.size());
                // With four colours, 0.6 gives 2.4 and picks index 2. Noise of exactly 1 would
                // give index 4, hence the limit to the last colour.
                img.set_pixel(x, y, colors[std::min(i, colors.size() - 1)]);
            }
        }
    } else if (type == "badge") {
        r.only({"shape", "fill", "outline", "outlineWidth", "background", "points"});
        const std::string shape = r.text("shape", "");
        auto poly = badge_shape(r, shape);
        const Color fill = r.color("fill", Color::white(), true);
        const Color outline = r.color("outline", Color::clear());
        const float outline_width = r.number("outlineWidth", 0, 0, 1024);
        img.fill(r.color("background", Color::clear()));
        // The outline is painted as the whole shape, then the fill takes over all but a rim of
        // outline_width pixels. Without a visible outline the fill goes right to the shape's edge.
        if (outline_width > 0.0f && outline.a > 0.0f) {
            paint_polygon(img, poly, outline, 0.0f);
            paint_polygon(img, poly, fill, outline_width, true);
        } else {
            paint_polygon(img, poly, fill, 0.0f);
        }
    } else if (type == "portrait") {
        r.only({"skin", "hair", "eyes", "shirt", "background", "hairStyle"});
        portrait(img, r);
    } else {
        r.fail("type",
               "expected \"solid\", \"gradient\", \"stripes\", \"camouflage\", \"badge\" or "
               "\"portrait\"");
    }
    return img;
}

}  // namespace runtime
