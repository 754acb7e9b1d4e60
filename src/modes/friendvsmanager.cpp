/*
 * Sets up the wingman's jet from the friend entry of the versus record, or from default values
 * when there is no DataObject. onStart paints through switchtexture, the operation that can also
 * repaint the jet later, and then applies the level. Both paints share painted_, so a repaint
 * reuses the renderers matched first.
 */
#include "modes/friendvsmanager.h"

#include "flight/FlightSystem.h"
#include "modes/VersusSetup.h"
#include "profile/DataObject.h"
#include "runtime/graphics/MeshRenderer.h"

namespace MAINCONTROLLER {

void friendvsmanager::describe(runtime::TypeBuilder<friendvsmanager>& t) {
    t.field("mainbody", &friendvsmanager::mainbody);
    t.field("textures", &friendvsmanager::textures);
    t.field("textureindex", &friendvsmanager::textureindex);
    t.field("flightsystem", &friendvsmanager::flightsystem);
    t.operation<int>("switchtexture", &friendvsmanager::switchtexture);
}

void friendvsmanager::onStart() {
    static const playersdata kDefaults;
    const playersdata& pilot = DataObject::DO ? DataObject::DO->dataobject.friend_ : kDefaults;
    textureindex = pilot.texture;
    switchtexture(textureindex);
    if (!flightsystem) flightsystem = get_component<Stratoform::FlightSystem>();
    if (flightsystem) ApplyLevel(*flightsystem, pilot);
}

void friendvsmanager::switchtexture(int number) {
    // textureindex is not touched here; it keeps the number onStart read.
    PaintBody(game_object(), mainbody, textures, number, painted_);
}

}  // namespace MAINCONTROLLER
