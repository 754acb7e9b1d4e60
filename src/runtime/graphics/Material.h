#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/math/Color.h"
#include "runtime/ui/PixelImage.h"

namespace runtime {

class Sprite;
class Texture;

// How a surface looks: colour, main texture (a "texture" or "sprite"
// resource: paint schemes, runway markings), emissive colour, specular
// strength, unlit and transparent flags.
//
// A Material is a handle: copies share one set of values, so changing the
// main texture of the material a menu holds repaints every model drawn with
// it. Materials named by resource ("res:Paint/Jet3Body", a file of kind
// "material") are shared by everything that names them; a material written
// in place ({"color": "#8899AA"}) belongs to its field. clone() makes a
// private copy.
class Material {
  public:
    static constexpr const char* kind = "material";

    Material();

    /* VALUES */
    const Color& color() const { return state_->color; }
    void set_color(const Color& c);
    const Color& emissive() const { return state_->emissive; }
    void set_emissive(const Color& c);
    float specular() const { return state_->specular; }
    void set_specular(float s);
    bool unlit() const { return state_->unlit; }
    void set_unlit(bool unlit);
    // Drawn blended by the colour's alpha, after the opaque surfaces.
    bool transparent() const { return state_->transparent; }
    void set_transparent(bool transparent);

    /* MAIN TEXTURE (none: the colour alone) */
    const std::shared_ptr<const PixelImage>& main_texture() const { return state_->texture; }
    // The resource path it came from; empty for none.
    const std::string& main_texture_path() const { return state_->texture_path; }
    void set_main_texture(const Resource<Texture>& texture);
    void set_main_texture(const Resource<Sprite>& sprite);
    void set_main_texture(std::string path, std::shared_ptr<const PixelImage> image);
    void clear_main_texture();

    // Grows with every change, so a renderer can tell its copy is stale.
    std::uint64_t version() const { return state_->version; }
    bool shares_values_with(const Material& other) const { return state_ == other.state_; }
    // The material resource this handle shares; empty for a private one.
    const std::string& resource_path() const { return state_->resource_path; }
    Material clone() const;

    // Reads {"color", "texture", "emissive", "specular", "unlit", "transparent"}
    // into this material; unknown keys and bad values fail through ctx.
    void read_values(const json& values, LoadContext& ctx);
    json write_values() const;

    // A "material" resource file: the values above beside "kind".
    static std::shared_ptr<const Material> from_file(const ResourceFile& file);

  private:
    struct State {
        Color color = Color::white();
        Color emissive = Color::black();
        float specular = 0.25f;
        bool unlit = false;
        bool transparent = false;
        std::string texture_path;
        std::shared_ptr<const PixelImage> texture;
        std::string resource_path;  // set for a material resource
        std::uint64_t version = 1;
    };
    void touch() { ++state_->version; }

    std::shared_ptr<State> state_;
};

// "res:Path" shares a material resource; an object makes a private one.
template <>
struct FieldTraits<Material> {
    static bool try_read(const json& v, Material& out);
    static void read(const json& v, Material& out, LoadContext& ctx);
    static json write(const Material& m);
};
template <>
struct FieldTypeOf<Material> {
    static const FieldType& get();
};

}  // namespace runtime
