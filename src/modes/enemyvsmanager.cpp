/*
 * Applies one enemy entry of the versus record to the jet it sits on. onStart chooses the entry by
 * enemynumber, then hands its texture to PaintBody and its level to ApplyLevel, so the number must
 * be set before onStart runs.
 */
#include "modes/enemyvsmanager.h"

#include "flight/FlightSystem.h"
#include "modes/VersusSetup.h"
#include "profile/DataObject.h"
#include "runtime/graphics/MeshRenderer.h"

namespace MAINCONTROLLER {

void enemyvsmanager::describe(runtime::TypeBuilder<enemyvsmanager>& t) {
    t.field("enemynumber", &enemyvsmanager::enemynumber);
    t.field("mainbody", &enemyvsmanager::mainbody);
    t.field("textures", &enemyvsmanager::textures);
    t.field("textureindex", &enemyvsmanager::textureindex);
    t.field("flightsystem", &enemyvsmanager::flightsystem);
}

void enemyvsmanager::onStart() {
    // A dogfight started without the hangar plays the record's defaults.
    static const playersdata kDefaults;
    const playersdata* pilot = &kDefaults;
    if (DataObject* profile = DataObject::DO.get())
        pilot = enemynumber == 0 ? &profile->dataobject.enemyone : &profile->dataobject.enemytwo;
    textureindex = pilot->texture;
    if (!mainbody.empty()) PaintBody(game_object(), mainbody[0], textures, textureindex, painted_);
    // A flight system already set in the field is kept; otherwise the one on this object is used,
    // and with neither the level is not applied.
    if (!flightsystem) flightsystem = get_component<Stratoform::FlightSystem>();
    if (flightsystem) ApplyLevel(*flightsystem, *pilot);
}

}  // namespace MAINCONTROLLER
