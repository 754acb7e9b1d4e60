/*
 * Checks pictures generated from JSON descriptions, pixel by pixel, and the errors that bad
 * descriptions raise. Most checks call the generator directly through make() and compare single
 * pixels with expect_color. The rest write asset files, start the engine and load sprites or
 * textures through its resources, which shows that the same descriptions work as game data.
 */
#include "runtime/DataError.h"
#include "runtime/ui/ProceduralImage.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Texture.h"
#include "runtime/ui/UiTestSupport.h"

namespace rt_test {
namespace {

// The second argument is only a name for error reports. It comes back from DataError::file() in
// the test of bad descriptions.
PixelImage make(const std::string& description) {
    return ProceduralImage::generate(json::parse(description), "test.json");
}

// The default tolerance is one and a half steps of an 8-bit channel, enough to absorb rounding
// when a colour is stored as bytes.
void expect_color(const PixelImage& img, int x, int y, const Color& c,
                  float tolerance = 1.5f / 255) {
    const Color p = img.pixel(x, y);
    EXPECT_NEAR(p.r, c.r, tolerance) << x << "," << y;
    EXPECT_NEAR(p.g, c.g, tolerance) << x << "," << y;
    EXPECT_NEAR(p.b, c.b, tolerance) << x << "," << y;
    EXPECT_NEAR(p.a, c.a, tolerance) << x << "," << y;
}

class SpriteTest : public UiTest {};

TEST_F(SpriteTest, SpritesAreResourcesWithProceduralPixels) {
    assets.write("resources/Badges/Sky.json", R"({"kind": "sprite", "procedural":
        {"type": "gradient", "from": "#000000", "to": "#FF0000", "direction": "horizontal",
         "width": 5, "height": 3}})");
    start();
    auto sky = engine->resources().load<Sprite>("Badges/Sky");
    EXPECT_EQ(sky->name, "Sky");
    ASSERT_EQ(sky->width(), 5);
    ASSERT_EQ(sky->height(), 3);
    EXPECT_EQ(sky->image.rgba().size(), 5u * 3u * 4u);
    expect_color(sky->image, 0, 1, Color(0, 0, 0));
    // Column 2 of 5 lies at 2 / 4 = 0.5 of the way. Bytes can't hold exactly half, and both 127
    // and 128 are within 1/255 of it.
    expect_color(sky->image, 2, 1, Color(0.5f, 0, 0), 1.0f / 255);
    expect_color(sky->image, 4, 2, Color(1, 0, 0));
    EXPECT_EQ(engine->resources().load<Sprite>("Badges/Sky"), sky);  // cached
}

TEST_F(SpriteTest, EachKindOfPictureDrawsWhatItSays) {
    const Color red(1, 0, 0), blue(0, 0, 1), white(1, 1, 1), clear(0, 0, 0, 0);
    auto vertical = make(
        R"({"type": "gradient", "from": "#0000FF", "to": "#FFFFFF", "height": 11, "width": 2})");
    expect_color(vertical, 1, 0, blue);  // row 0 is the bottom
    expect_color(vertical, 1, 10, white);

    // An edge vignette: clear out to half way, full at the edge.
    auto vignette = make(
        R"({"type": "gradient", "direction": "radial", "inner": 0.5, "from": "#FF000000", "to": "#FF0000", "width": 65, "height": 65})");
    // The centre of a 65 pixel image is 32 and its edge is 32 pixels away. The colour stays red
    // where alpha is zero, because "from" is red with an alpha of 00.
    expect_color(vignette, 32, 32, Color(1, 0, 0, 0));
    expect_color(vignette, 48, 32, Color(1, 0, 0, 0));  // half way out
    expect_color(vignette, 64, 32, red);
    // Pixel 56 is 24 / 32 = 0.75 of the way out. That is midway between the inner limit 0.5 and
    // the edge, so alpha is about one half.
    EXPECT_NEAR(vignette.pixel(56, 32).a, 0.5f, 0.05f);

    auto solid = make(R"({"type": "solid", "color": [1, 0, 0, 0.5], "width": 2, "height": 2})");
    expect_color(solid, 1, 1, Color(1, 0, 0, 0.5f), 1.0f / 255);

    auto stripes = make(
        R"({"type": "stripes", "colors": ["#FF0000", "#0000FF"], "stripe": 4, "width": 16, "height": 4})");
    // Stripes are 4 pixels wide: x = 1 falls in the first, 5 in the second, and 9 in the third,
    // where the two colours start over.
    expect_color(stripes, 1, 0, red);
    expect_color(stripes, 5, 3, blue);
    expect_color(stripes, 9, 2, red);
    auto bands = make(
        R"({"type": "stripes", "colors": ["#FF0000", "#0000FF"], "stripe": 4, "angle": 90, "width": 4, "height": 16})");
    // At 90 degrees the stripes stack upward, so the row picks the colour: row 1 is in the first
    // band and row 5 in the second.
    expect_color(bands, 3, 1, red);
    expect_color(bands, 3, 5, blue);

    auto star = make(
        R"({"type": "badge", "shape": "star", "fill": "#FFFFFF", "outline": "#FF0000", "outlineWidth": 3})");
    // No size is given here, and the badge is 64 by 64, so 32, 32 is its middle.
    expect_color(star, 32, 32, white);  // centre
    expect_color(star, 1, 1, clear);    // corner: background
    // Up the middle the fill gives way to the outline before the top point.
    int white_top = -1, red_top = -1;
    // Walking upward, each variable ends on the highest row of its colour. Green tells white from
    // red, since both have full red, and partly transparent edge pixels count for neither.
    for (int y = 32; y < 64; ++y) {
        const Color p = star.pixel(32, y);
        if (p.a > 0.99f && p.g > 0.99f) white_top = y;
        if (p.a > 0.99f && p.r > 0.99f && p.g < 0.01f) red_top = y;
    }
    EXPECT_GT(white_top, 40);
    EXPECT_GT(red_top, white_top);
    // A see-through fill inside an outline is a ring: clear in the middle.
    auto ring = make(
        R"({"type": "badge", "shape": "circle", "fill": "#00000000", "outline": "#FFFFFF", "outlineWidth": 3})");
    expect_color(ring, 32, 32, clear);
    // Row 60 is 28 pixels above the centre, which falls within the outline.
    expect_color(ring, 32, 60, white);
    for (const char* shape : {"circle", "shield", "chevron"}) {
        auto badge = make(std::string(R"({"type": "badge", "shape": ")") + shape +
                          R"(", "fill": "#0000FF"})");
        expect_color(badge, 0, 0, clear);
        // Counts fully opaque pixels. The bounds of 512 and 4096 only ask that the shape fills a
        // fair part of the square and not all of it, so small changes of outline don't break the
        // test.
        int covered = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) covered += badge.pixel(x, y).a > 0.99f;
        EXPECT_GT(covered, 64 * 64 / 8) << shape;
        EXPECT_LT(covered, 64 * 64) << shape;
    }

    auto face = make(
        R"({"type": "portrait", "skin": "#E0B090", "background": "#102030", "eyes": "#00FF00"})");
    // The expected values are the bytes of the hex colours in the description, scaled to 0..1.
    expect_color(face, 32, 28, Color(0xE0 / 255.0f, 0xB0 / 255.0f, 0x90 / 255.0f));  // cheek
    expect_color(face, 1, 62, Color(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f));   // background
    expect_color(face, 38, 35, Color(0, 1, 0));                                      // an eye

    const std::string camo =
        R"({"type": "camouflage", "colors": ["#112211", "#445544", "#887766"], "seed": 4})";
    auto a = make(camo), b = make(camo);
    // The pattern depends only on the description and its seed, so two runs must agree byte for
    // byte.
    EXPECT_EQ(a.rgba(), b.rgba());
    std::set<std::uint32_t> seen;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            Color c = a.pixel(x, y);
            // Packs the channels back into the 0xRRGGBB form used in the description. Comparing
            // whole sets proves that every listed colour occurs and that no blended shade does.
            seen.insert((std::lround(c.r * 255) << 16) | (std::lround(c.g * 255) << 8) |
                        std::lround(c.b * 255));
        }
    EXPECT_EQ(seen, (std::set<std::uint32_t>{0x112211, 0x445544, 0x887766}));
    EXPECT_NE(
        make(R"({"type": "camouflage", "colors": ["#112211", "#445544", "#887766"], "seed": 5})")
            .rgba(),
        a.rgba());
}

TEST_F(SpriteTest, BadDescriptionsNameTheFieldAndTheProblem) {
    // Each pair holds a description with one mistake and the path of the field that must be
    // blamed. An unknown key counts as a mistake too, so misspelt options are not silently
    // ignored.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"type": "hologram"})", "procedural.type"},
        {R"({"type": "solid"})", "procedural.color"},
        {R"({"type": "solid", "color": "red"})", "procedural.color"},
        {R"({"type": "solid", "color": "#FF0000", "width": 5000})", "procedural.width"},
        {R"({"type": "stripes", "colors": ["#FF0000"]})", "procedural.colors"},
        {R"({"type": "badge", "shape": "moon", "fill": "#FFFFFF"})", "procedural.shape"},
        {R"({"type": "gradient", "from": "#000000", "to": "#FFFFFF", "direction": "sideways"})",
         "procedural.direction"},
        {R"({"type": "solid", "color": "#FF0000", "sparkle": true})", "procedural.sparkle"},
    };
    for (const auto& [description, field] : cases) {
        try {
            make(description);
            // Reached only when the generator accepted the bad description.
            ADD_FAILURE() << description;
        } catch (const DataError& e) {
            EXPECT_EQ(e.field(), field) << description << ": " << e.what();
            EXPECT_EQ(e.file(), "test.json");
        }
    }
    // This sprite lacks its "procedural" part. The engine still starts with it present; the error
    // comes when it is loaded, and other resources stay usable.
    assets.write("resources/Bad.json", R"({"kind": "sprite"})");
    assets.write(
        "resources/Crosshair.json",
        R"({"kind": "texture", "procedural": {"type": "badge", "shape": "circle", "fill": "#FF0000", "width": 8, "height": 8}})");
    start();
    EXPECT_THROW(engine->resources().load<Sprite>("Bad"), DataError);
    EXPECT_EQ(engine->resources().load<Texture>("Crosshair")->width(), 8);
}

}  // namespace
}  // namespace rt_test
