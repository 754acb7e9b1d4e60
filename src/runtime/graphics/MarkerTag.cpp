#include "runtime/graphics/MarkerTag.h"

#include "runtime/Engine.h"
#include "runtime/services/MarkerService.h"

namespace runtime {

void MarkerTag::describe(TypeBuilder<MarkerTag>& t) {
    t.field("kind", &MarkerTag::kind);
    t.field("service", &MarkerTag::service);
}

MarkerService* MarkerTag::find_service() {
    if (!service) {
        GameObject* radar = engine().find("RadarManager");
        MarkerService* found = radar ? radar->get_component<MarkerService>() : nullptr;
        if (!found) found = engine().find_object_of_type<MarkerService>();
        service.reset(found);
    }
    return service.get();
}

// The first enabling happens before the scene's references are all bound
// and its services have started; registering waits for the first run.
void MarkerTag::onStart() {
    started_ = true;
    if (MarkerService* s = find_service()) s->AddIndicator(transform(), kind);
}

void MarkerTag::onEnable() {
    if (!started_) return;
    if (MarkerService* s = find_service()) s->AddIndicator(transform(), kind);
}

void MarkerTag::onDisable() {
    if (MarkerService* s = service.get()) s->RemoveIndicator(transform());
}

}  // namespace runtime
