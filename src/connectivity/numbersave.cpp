/*
 * Sends the text of an input field as the `nb` query value of a GET request and logs one of three
 * outcomes.
 */
#include "connectivity/numbersave.h"

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/services/WebRequests.h"

namespace MAINCONTROLLER {

void numbersave::describe(runtime::TypeBuilder<numbersave>& t) {
    t.field("url", &numbersave::url);
    t.field("numberinput", &numbersave::numberinput);
    t.operation("AssignValue", &numbersave::AssignValue);
}

void numbersave::AssignValue() {
    // An unset field still sends the request, with an empty number.
    const std::string number = numberinput ? numberinput->text : "";
    // No separator is added, so `url` must end in its own slash: "base" would give
    // "basesavenumber.php".
    const std::string address =
        url + "savenumber.php?nb=" + runtime::WebRequests::encode_query_value(number);
    // The callback captures nothing, so it does not depend on this component still existing.
    engine().service<runtime::WebRequests>().get(address, [](const runtime::WebResponse& r) {
        if (r.network_error) {
            runtime::Log::error("The number was not sent: " + r.error);
        } else if (r.status >= 400) {
            runtime::Log::error("The number was not saved: HTTP " + std::to_string(r.status));
        } else {
            runtime::Log::info("Succes");
        }
    });
}

}  // namespace MAINCONTROLLER
