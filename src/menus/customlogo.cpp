/*
 * Sets the sprite of the image on the same object once, at start, from the stored language.
 */
#include "menus/customlogo.h"

#include "profile/StoredKeys.h"
#include "runtime/Log.h"
#include "runtime/ui/Image.h"

namespace MAINCONTROLLER {

using runtime::Log;

void customlogo::describe(runtime::TypeBuilder<customlogo>& t) {
    t.field("logos", &customlogo::logos);
}

void customlogo::onStart() {
    const bool arabic = Stored::get(keys::langage, "") == "Arabic";
    const std::size_t pick = arabic ? 1 : 0;
    auto* image = get_component<runtime::Image>();
    // Any language but Arabic gets by with one logo, while Arabic needs the second; on failure the
    // image keeps the sprite it had.
    if (!image || logos.size() <= pick) {
        Log::error("customlogo on \"" + game_object().name() +
                   "\" needs an image beside it and two logos");
        return;
    }
    image->sprite = logos[pick];
}

}  // namespace MAINCONTROLLER
