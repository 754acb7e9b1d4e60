#include "runtime/Template.h"

namespace runtime {

std::shared_ptr<const Template> Template::from_file(const ResourceFile& file) {
    auto it = file.content.find("object");
    if (it == file.content.end() || !it->is_object())
        throw DataError(file.file, "", "object", "a template holds one root object under \"object\"");
    auto t = std::make_shared<Template>();
    t->path = file.path;
    t->file = file.file;
    t->object = *it;
    return t;
}

}  // namespace runtime
