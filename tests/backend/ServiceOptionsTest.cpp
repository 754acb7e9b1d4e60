#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "ServiceHarness.h"
#include "backend/Database.h"
#include "backend/EmbeddedService.h"
#include "backend/SecretFile.h"
#include "backend/ServiceOptions.h"
#include "backend/SocialTokens.h"

using backend::ServiceOptions;

namespace {

ServiceOptions::Parsed parse(std::vector<std::string> args,
                             std::map<std::string, std::string> env = {}) {
    return ServiceOptions::parse(args, [env](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
}

TEST(ServiceOptionsTest, CommandLineAndEnvironmentAreRead) {
    auto p = parse({"--db", "sqlite:/tmp/x.db", "--port=0", "--session-hours", "2",
                    "--password-cost", "minimum", "--login-failures-per-account", "7"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.db_url, "sqlite:/tmp/x.db");
    EXPECT_EQ(p.options.port, 0);
    EXPECT_EQ(p.options.session_lifetime_seconds, 7200);
    EXPECT_EQ(p.options.password_cost, backend::PasswordHasher::Cost::Minimum);
    EXPECT_EQ(p.options.throttle.per_account, 7);

    auto e = parse({}, {{"SKYDUEL_DB", "postgresql://u@h/db"},
                        {"SKYDUEL_SOCIAL_SECRET", std::string(32, 'z')}});
    EXPECT_EQ(e.options.db_url, "postgresql://u@h/db");
    EXPECT_EQ(e.options.social_secret, std::string(32, 'z'));
    EXPECT_TRUE(parse({"--help"}).show_help);
    for (const char* option : {"--db", "--port", "--title", "--social-secret-file",
                               "--password-cost", "--threads", "--max-body-bytes", "--log-level"})
        EXPECT_NE(ServiceOptions::help().find(option), std::string::npos) << option;
}

TEST(ServiceOptionsTest, BadArgumentsAreExplained) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--port", "70000"}, "--port"},
        {{"--port"}, "needs a value"},
        {{"--frobnicate", "1"}, "unknown option --frobnicate"},
        {{"--password-cost", "none"}, "--password-cost"},
        {{"stray"}, "unexpected argument"},
        {{"--social-secret-file", "/nonexistent/secret"}, "cannot read the secret file"},
    };
    for (const auto& [args, expected] : cases) {
        auto p = parse(args);
        EXPECT_NE(p.error.find(expected), std::string::npos) << p.error;
    }
    auto short_secret = parse({}, {{"SKYDUEL_SOCIAL_SECRET", "too-short"}});
    EXPECT_NE(short_secret.error.find("at least 32 bytes"), std::string::npos);
}

TEST(ServiceOptionsTest, EveryLimitIsAnOptionListedInTheHelp) {
    const std::string help = ServiceOptions::help();
    const char* options[] = {"--db-pool",
                             "--db-pool-wait-ms",
                             "--db-statement-timeout-ms",
                             "--db-connect-timeout-seconds",
                             "--host",
                             "--http-threads",
                             "--max-header-bytes",
                             "--max-headers",
                             "--max-connections",
                             "--max-connections-per-address",
                             "--idle-timeout-seconds",
                             "--request-timeout-seconds",
                             "--trusted-proxy",
                             "--access-log",
                             "--session-hours",
                             "--social-token-minutes",
                             "--max-sessions-per-account",
                             "--hash-concurrency",
                             "--login-failures-per-account-address",
                             "--login-failures-per-account",
                             "--login-failures-per-address",
                             "--login-window-seconds",
                             "--registrations-per-address",
                             "--registration-window-seconds",
                             "--throttle-entries"};
    for (const char* option : options) EXPECT_NE(help.find(option), std::string::npos) << option;

    auto p =
        parse({"--max-body-bytes=4096", "--max-connections-per-address", "9",
               "--request-timeout-seconds", "7", "--trusted-proxy", "10.0.0.1", "--trusted-proxy",
               "::1", "--access-log", "with-address", "--db-statement-timeout-ms", "750",
               "--max-sessions-per-account", "3", "--registrations-per-address", "4"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.http.max_body_bytes, 4096u);
    EXPECT_EQ(p.options.http.max_connections_per_address, 9u);
    EXPECT_EQ(p.options.http.request_timeout_seconds, 7u);
    EXPECT_EQ(p.options.trusted_proxies, (std::vector<std::string>{"10.0.0.1", "::1"}));
    EXPECT_EQ(p.options.access_log, backend::HttpApi::AccessLog::WithAddress);
    EXPECT_EQ(p.options.database.statement_timeout.count(), 750);
    EXPECT_EQ(p.options.max_sessions_per_account, 3u);
    EXPECT_EQ(p.options.throttle.registrations_per_address, 4);

    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"--trusted-proxy", "proxy.example"}, "--trusted-proxy"},
        {{"--access-log", "loud"}, "--access-log"},
        {{"--max-body-bytes", "10"}, "--max-body-bytes"},
    };
    for (const auto& [args, expected] : bad)
        EXPECT_NE(parse(args).error.find(expected), std::string::npos) << parse(args).error;
}

TEST(ServiceOptionsTest, SecretFilesAreMadePrivateAndRefusedWhenOpen) {
    backend_test::TempFolder dir;
    auto path = dir.path() / "secret";
    std::string made = backend::SecretFile::load_or_create(path);
    EXPECT_EQ(made.size(), 64u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(backend::SecretFile::load_or_create(path), made);  // kept, not remade
    ::chmod(path.c_str(), 0644);
    EXPECT_THROW(backend::SecretFile::load(path), std::runtime_error);
}

TEST(ServiceOptionsTest, DatabasePasswordsNeverReachTheDescription) {
    EXPECT_EQ(backend::Database::redact("postgresql://user:s3cret@db.example/skyduel"),
              "postgresql://user:***@db.example/skyduel");
    EXPECT_EQ(backend::Database::redact("postgresql://db/skyduel?password=s3cret&sslmode=require"),
              "postgresql://db/skyduel?password=***&sslmode=require");
}

TEST(ServiceOptionsTest, SocialTokensCarryTheIdentityUntilTheyExpire) {
    backend::SocialTokens tokens(std::string(32, 'k'), "skyduel", 60);
    std::string t = tokens.issue("subject-0123456789abcdef0123456789abcdef", "Viper", 1000);
    auto id = tokens.verify(t, 1030);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id->subject, "subject-0123456789abcdef0123456789abcdef");
    EXPECT_EQ(id->display_name, "Viper");
    EXPECT_FALSE(tokens.verify(t, 1060).has_value());
    EXPECT_THROW(backend::SocialTokens("short", "skyduel", 60), std::invalid_argument);
}

TEST(EmbeddedServiceTest, ServesOnLoopbackAndKeepsItsSecretPerDataFolder) {
    backend_test::TempFolder data;
    std::string secret;
    {
        backend::EmbeddedService embedded({data.path(), backend_test::shipped_title_path(),
                                           backend::PasswordHasher::Cost::Minimum});
        EXPECT_EQ(embedded.base_url().rfind("http://127.0.0.1:", 0), 0u);
        httplib::Client c(embedded.base_url());
        auto r = c.Get("/healthz");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        secret = backend::SecretFile::load(data.path() / backend::EmbeddedService::kSecretFile);
    }
    EXPECT_TRUE(std::filesystem::exists(data.path() / backend::EmbeddedService::kDatabaseFile));
    backend::EmbeddedService again(
        {data.path(), backend_test::shipped_title_path(), backend::PasswordHasher::Cost::Minimum});
    EXPECT_EQ(backend::SecretFile::load(data.path() / backend::EmbeddedService::kSecretFile),
              secret);
}

}  // namespace
