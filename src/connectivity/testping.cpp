/*
 * Asks one host for /generate_204 over HTTPS or HTTP and writes the outcome in a label. Both
 * operations go through ask, which takes the host from the online services and hands a callback to
 * the web requests. The label reads "Testing" until an error or that callback replaces it.
 */
#include "connectivity/testping.h"

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/services/OnlineServices.h"
#include "runtime/services/WebRequests.h"

namespace MAINCONTROLLER {

namespace {
std::string last_segment(const std::string& url) {
    auto slash = url.find_last_of('/');
    // A text without a slash comes back whole; one that ends in a slash gives an empty string.
    return slash == std::string::npos ? url : url.substr(slash + 1);
}
}  // namespace

void testping::describe(runtime::TypeBuilder<testping>& t) {
    t.field("output", &testping::output);
    t.operation("CheckInternethttps", &testping::CheckInternethttps);
    t.operation("CheckInternethttp", &testping::CheckInternethttp);
}

void testping::CheckInternethttps() {
    ask(true);
}

void testping::CheckInternethttp() {
    ask(false);
}

void testping::ask(bool https) {
    if (output) output->set_text("Testing");
    std::string base;
    try {
        base = engine().service<runtime::OnlineServices>().base_url();
    } catch (const std::exception& e) {
        runtime::Log::error(std::string("No connectivity endpoint to ask: ") + e.what());
        if (output) output->set_text(std::string("generate_204 ") + e.what());
        return;
    }
    // The same host, by the scheme asked for.
    const auto scheme_end = base.find("://");
    // Skips the three characters of "://"; a base without a scheme is used whole.
    const std::string host = scheme_end == std::string::npos ? base : base.substr(scheme_end + 3);
    const std::string url = (https ? "https://" : "http://") + host + "/generate_204";
    runtime::Ref<testping> self(this);
    engine().service<runtime::WebRequests>().get(url, [self](const runtime::WebResponse& r) {
        if (!self) return;
        const std::string segment = last_segment(r.url);
        if (r.network_error) {
            if (self->output) self->output->set_text(segment + " " + r.error);
            return;
        }
        // Any HTTP status gets here, not just 204. A 204 carries no body, so the label then shows
        // the segment alone.
        runtime::Log::info("Error0");
        if (self->output) self->output->set_text(segment + " " + r.body);
    });
}

}  // namespace MAINCONTROLLER
