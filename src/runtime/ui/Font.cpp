/*
 * Builds a Font from parsed resource content and throws a DataError at the first key or value it
 * can't accept, so callers never get a half-read font.
 */
#include "runtime/ui/Font.h"

#include "runtime/DataError.h"
#include "runtime/ResourceFile.h"

namespace runtime {

std::shared_ptr<const Font> Font::from_file(const ResourceFile& f) {
    auto font = std::make_shared<Font>();
    font->path = f.path;
    for (auto it = f.content.begin(); it != f.content.end(); ++it) {
        const std::string& key = it.key();
        if (key == "kind") continue;
        if (key != "family" && key != "style" && key != "file")
            throw DataError(f.file, "", key, "a font has no \"" + key + "\"");
        if (!it->is_string()) throw DataError(f.file, "", key, "expected a string");
    }
    font->family = f.content.value("family", "");
    // A missing family was read as an empty string, so both cases end here.
    if (font->family.empty()) throw DataError(f.file, "", "family", "a font needs its family");
    font->style = f.content.value("style", "Regular");
    font->file = f.content.value("file", "");
    // Refuses ".." anywhere, even in "a..b.ttf". An empty name passes.
    if (font->file.find("..") != std::string::npos || (!font->file.empty() && font->file[0] == '/'))
        throw DataError(f.file, "", "file", "a font file lies under the resource folder");
    return font;
}

}  // namespace runtime
