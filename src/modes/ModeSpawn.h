#pragma once

#include <string>
#include <vector>

#include "runtime/Resources.h"
#include "runtime/Template.h"
#include "runtime/math/Vector3.h"

namespace runtime {
class Engine;
class GameObject;
}  // namespace runtime

namespace MAINCONTROLLER {

// The placement every mode manager uses: a copy of `t` at `base` plus
// (x, 0, z), x and z whole numbers drawn from [-radius, radius), with no
// rotation, tagged `tag` (empty: the template's own tag). The spawn shows in
// the event log.
runtime::GameObject* SpawnAround(runtime::Engine& engine, const runtime::Template& t,
                                 const runtime::Vector3& base, int radius, const std::string& tag);

// Entry `index` of a template list; a missing entry is logged (naming the
// manager and list) and the first entry stands in, so a bad index in the
// versus record never leaves a battle without an opponent. Null only for an
// empty list.
const runtime::Template* TemplateAt(const std::vector<runtime::Resource<runtime::Template>>& list,
                                    int index, const std::string& owner, const char* list_name);

}  // namespace MAINCONTROLLER
