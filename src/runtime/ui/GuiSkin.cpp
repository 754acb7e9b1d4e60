/*
 * Reads a GUI skin from parsed resource content, one key at a time. Keys that are absent leave the
 * defaults of the class in place, while an unknown key or a bad value throws a DataError and the
 * partly filled skin is dropped.
 */
#include "runtime/ui/GuiSkin.h"

#include "runtime/DataError.h"
#include "runtime/FieldTraits.h"
#include "runtime/Registry.h"
#include "runtime/ResourceFile.h"

namespace runtime {

std::shared_ptr<const GuiSkin> GuiSkin::from_file(const ResourceFile& f) {
    auto skin = std::make_shared<GuiSkin>();
    skin->path = f.path;
    for (auto it = f.content.begin(); it != f.content.end(); ++it) {
        const std::string& k = it.key();
        const json& v = *it;
        if (k == "kind") continue;
        if (k == "font") {
            if (!v.is_string()) throw DataError(f.file, "", k, "expected a font family");
            skin->font = v.get<std::string>();
        } else if (k == "fontSize") {
            // The size is range-checked only after a successful read, so 0 and -3 are refused as
            // well as text.
            if (!FieldTraits<int>::try_read(v, skin->fontSize) || skin->fontSize <= 0)
                throw DataError(f.file, "", k, "expected a positive whole number");
        } else if (k == "textColor" || k == "buttonColor" || k == "boxColor") {
            // Binds to the field the key names, so one read and one error serve all three colours.
            Color& c = k == "textColor"     ? skin->textColor
                       : k == "buttonColor" ? skin->buttonColor
                                            : skin->boxColor;
            if (!FieldTraits<Color>::try_read(v, c))
                throw DataError(f.file, "", k,
                                "expected a colour \"#RRGGBB(AA)\" or [r, g, b(, a)]");
        } else {
            throw DataError(f.file, "", k, "a GUI skin has no \"" + k + "\"");
        }
    }
    return skin;
}

}  // namespace runtime
