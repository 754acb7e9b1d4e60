/*
 * Holds a surface's colours, flags and texture in a State object, and converts materials to and
 * from JSON. Setters change the State and then call touch; read_values does so once after all
 * keys. A material loaded from a file remembers its resource path, which decides whether a field
 * is later written as a "res:" reference or as its values. Textures likewise keep their path
 * beside the picture, because only the path is written out.
 */
#include "runtime/graphics/Material.h"

#include "runtime/Engine.h"
#include "runtime/FieldTraits.h"
#include "runtime/ResourceFile.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Texture.h"

namespace runtime {

namespace {

// The picture inside a texture or sprite resource, kept alive by it.
std::shared_ptr<const PixelImage> load_picture(Resources& resources, const std::string& path,
                                               LoadContext& ctx) {
    // The file is read first just to learn its kind, since a texture and a sprite load as
    // different types; a missing or non-string kind counts as empty and ends in the failure below.
    ResourceFile file = resources.read(path);
    auto kind = file.content.find("kind");
    std::string k = kind != file.content.end() && kind->is_string() ? kind->get<std::string>() : "";
    if (k == Texture::kind) {
        auto t = resources.load<Texture>(path);
        // The pointer addresses the image but shares ownership of the whole texture, so the image
        // can't outlive its owner.
        return std::shared_ptr<const PixelImage>(t, &t->image);
    }
    if (k == Sprite::kind) {
        auto s = resources.load<Sprite>(path);
        return std::shared_ptr<const PixelImage>(s, &s->image);
    }
    // fail has to leave by throwing, as no picture can be returned here.
    ctx.fail("\"" + path + "\" is a \"" + k + "\" resource, expected a texture or a sprite");
}

}  // namespace

Material::Material() : state_(std::make_shared<State>()) {}

void Material::set_color(const Color& c) {
    state_->color = c;
    touch();
}
void Material::set_emissive(const Color& c) {
    state_->emissive = c;
    touch();
}
void Material::set_specular(float s) {
    state_->specular = s;
    touch();
}
void Material::set_unlit(bool unlit) {
    state_->unlit = unlit;
    touch();
}
void Material::set_transparent(bool transparent) {
    state_->transparent = transparent;
    touch();
}

void Material::set_main_texture(const Resource<Texture>& texture) {
    // An empty handle clears the texture, and the return keeps the code below from dereferencing
    // it.
    if (!texture) return clear_main_texture();
    set_main_texture(texture.path(),
                     std::shared_ptr<const PixelImage>(texture.shared(), &texture->image));
}

void Material::set_main_texture(const Resource<Sprite>& sprite) {
    if (!sprite) return clear_main_texture();
    set_main_texture(sprite.path(),
                     std::shared_ptr<const PixelImage>(sprite.shared(), &sprite->image));
}

// Path and picture change together, because write_values records the path while drawing needs the
// picture.
void Material::set_main_texture(std::string path, std::shared_ptr<const PixelImage> image) {
    state_->texture_path = std::move(path);
    state_->texture = std::move(image);
    touch();
}

void Material::clear_main_texture() {
    set_main_texture("", nullptr);
}

Material Material::clone() const {
    Material copy;
    *copy.state_ = *state_;
    // Without a path the copy is written out by its values; otherwise it would be saved as a
    // reference to the file and lose its own changes.
    copy.state_->resource_path.clear();
    copy.state_->version = 1;
    return copy;
}

// Applies keys one by one onto the current values: absent keys keep theirs, and a failure part-way
// leaves earlier keys applied. The callers here therefore read into a new Material.
void Material::read_values(const json& v, LoadContext& ctx) {
    if (!v.is_object())
        ctx.fail("expected a material {\"color\", \"texture\", ...} or \"res:Path\"");
    for (const auto& [key, value] : v.items()) {
        LoadContext::Scope scope(ctx, "." + key);
        // from_file passes the file's whole content, where the resource kind may stand beside the
        // values.
        if (key == "kind") continue;
        if (key == "color") {
            FieldTraits<Color>::read(value, state_->color, ctx);
        } else if (key == "emissive") {
            FieldTraits<Color>::read(value, state_->emissive, ctx);
        } else if (key == "specular") {
            FieldTraits<float>::read(value, state_->specular, ctx);
        } else if (key == "unlit") {
            FieldTraits<bool>::read(value, state_->unlit, ctx);
        } else if (key == "transparent") {
            FieldTraits<bool>::read(value, state_->transparent, ctx);
        } else if (key == "texture") {
            // An explicit null removes the texture, whereas leaving the key out keeps it.
            if (value.is_null()) {
                state_->texture_path.clear();
                state_->texture.reset();
                continue;
            }
            // rfind from position 0 tests only for a prefix: "res:Hull" passes and yields the path
            // "Hull", while "Hull" alone is refused.
            if (!value.is_string() || value.get<std::string>().rfind("res:", 0) != 0)
                ctx.fail("expected a texture resource \"res:Path\" or null");
            if (!ctx.resources) ctx.fail("resources are not available here");
            std::string path = value.get<std::string>().substr(4);
            try {
                state_->texture = load_picture(*ctx.resources, path, ctx);
            } catch (const DataError& e) {
                // Reports the failure again through this context, adding which texture was asked
                // for.
                ctx.fail("cannot load texture \"" + path + "\": " + e.what());
            }
            // Set only after loading has succeeded, so a failed load leaves the old path with its
            // old picture.
            state_->texture_path = path;
        } else {
            // Unknown keys are errors, so a misspelt name is reported, not silently ignored.
            ctx.fail("a material has no \"" + key +
                     "\" (color, texture, emissive, specular, unlit, transparent)");
        }
    }
    touch();
}

json Material::write_values() const {
    json out = {{"color", FieldTraits<Color>::write(state_->color)},
                {"emissive", FieldTraits<Color>::write(state_->emissive)},
                {"specular", state_->specular},
                {"unlit", state_->unlit},
                {"transparent", state_->transparent}};
    // An empty path becomes null, which read_values takes as no texture.
    out["texture"] =
        state_->texture_path.empty() ? json(nullptr) : json("res:" + state_->texture_path);
    return out;
}

std::shared_ptr<const Material> Material::from_file(const ResourceFile& file) {
    auto material = std::make_shared<Material>();
    LoadContext ctx;
    ctx.file = file.file;
    Engine* engine = Engine::current_or_null();
    // Without a running engine there are no resources; plain values still load, but a "res:"
    // texture fails.
    ctx.resources = engine ? &engine->resources() : nullptr;
    material->read_values(file.content, ctx);
    // Recorded so that a field holding this material can be written as a reference to its file.
    material->state_->resource_path = file.path;
    return material;
}

// Tests whether v reads as an in-place material. A "res:" string gives false, and out changes only
// when every key was read.
bool FieldTraits<Material>::try_read(const json& v, Material& out) {
    if (!v.is_object()) return false;
    Material m;
    LoadContext ctx;
    try {
        m.read_values(v, ctx);
    } catch (const DataError&) {
        return false;
    }
    out = m;
    return true;
}

void FieldTraits<Material>::read(const json& v, Material& out, LoadContext& ctx) {
    if (v.is_string() && v.get<std::string>().rfind("res:", 0) == 0) {
        std::string path = v.get<std::string>().substr(4);
        if (!ctx.resources) ctx.fail("resources are not available here");
        try {
            // Takes the material through the resource loader, so the reference stands for the
            // file's values.
            out = *ctx.resources->load<Material>(path);
        } catch (const DataError& e) {
            ctx.fail("cannot load material \"" + path + "\": " + e.what());
        }
        return;
    }
    // A material written in place is the field's own, even inside a template
    // instance that shares its file with others.
    Material fresh;
    fresh.read_values(v, ctx);
    out = fresh;
}

const FieldType& FieldTypeOf<Material>::get() {
    // Built on the first call and kept, so every caller gets the same object.
    static const FieldType type = custom_field_type<Material>("material");
    return type;
}

json FieldTraits<Material>::write(const Material& m) {
    // The reference replaces the values entirely: a material from "Hull" is written as "res:Hull",
    // with no colours beside it.
    if (!m.resource_path().empty()) return "res:" + m.resource_path();
    return m.write_values();
}

}  // namespace runtime
