/*
 * Checks that the online services start an embedded backend on first use and that the game's
 * client can log in to it. The test installs a callback that starts the backend and returns its
 * address, then pumps the engine's main queue until the login answers.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "backend/EmbeddedService.h"
#include "backend/ServiceHarness.h"
#include "runtime/Engine.h"
#include "runtime/services/BackendClient.h"
#include "runtime/services/OnlineServices.h"

namespace {

using backend_test::TempFolder;

// The game without a configured backend starts one in its own process and
// talks to it over loopback HTTP.
TEST(OnlineServices, EmbeddedBackendAnswersTheGamesClient) {
    TempFolder data;
    setenv("SKYDUEL_DATA_DIR", data.path().c_str(), 1);
    // A configured address would take the place of the embedded backend, so it is cleared before
    // the engine exists.
    unsetenv("SKYDUEL_BACKEND_URL");
    // Declared outside the engine's scope so that the backend outlives the client that talks to
    // it.
    std::unique_ptr<backend::EmbeddedService> embedded;
    int starts = 0;
    runtime::OnlineServices::set_embedded_backend([&] {
        ++starts;
        embedded = std::make_unique<backend::EmbeddedService>(
            backend::EmbeddedService::Options{data.path(), backend_test::shipped_title_path(),
                                              backend::PasswordHasher::Cost::Interactive});
        return embedded->base_url();
    });
    {
        runtime::Engine engine;
        auto& online = engine.service<runtime::OnlineServices>();
        EXPECT_EQ(starts, 0);  // nothing starts until the game asks
        bool done = false;
        std::string player;
        online.backend().login_with_device_id(
            "device-1", true,
            [&](const runtime::LoginResult& r) { player = r.player_id, done = true; },
            [&](const runtime::BackendError& e) {
                ADD_FAILURE() << e.report();
                done = true;
            });
        EXPECT_TRUE(backend_test::pump_until(engine.main_queue(), [&] { return done; }));
        EXPECT_FALSE(player.empty());
        EXPECT_EQ(online.base_url().rfind("http://127.0.0.1:", 0), 0u);
        // Further use must reuse the running backend, so the count stays at one.
        online.connectivity();
        EXPECT_EQ(starts, 1);
    }
    // The callback captures locals by reference and must not stay installed after they are gone.
    runtime::OnlineServices::set_embedded_backend(nullptr);
    unsetenv("SKYDUEL_DATA_DIR");
}

}  // namespace
