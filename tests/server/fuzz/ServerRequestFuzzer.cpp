// libFuzzer target for the server's handling of outside input: the input is read as an API
// query (pairs split on '&' and '=', percent-decoded) and run through the dispatcher against a
// real database, half of the time with a live session; the same bytes also go through the
// number, UTF-8, PNG, log-masking and content parsers. Any crash, sanitizer report or server
// error answer (code 11) is a finding.
#include "server/AccessLog.h"
#include "server/ApiDispatcher.h"
#include "server/AvatarPainter.h"
#include "server/Schema.h"
#include "server/Text.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace qs = quorvelle::server;

namespace {

std::string Decode(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
            hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

struct Harness {
    std::filesystem::path dir;
    qs::ServerContext context;
    std::unique_ptr<qs::ApiDispatcher> api;
    std::string userId, token;

    Harness() {
        dir = std::filesystem::temp_directory_path() /
              ("quorvelle-fuzz-" + std::to_string(std::random_device{}()));
        context.options.clock = [] { return std::int64_t{1700000000}; };
        context.options.accessLog = false;
        context.dataDir = dir / "server";
        context.picturesDir = context.dataDir / "pictures";
        std::filesystem::create_directories(context.picturesDir);
        context.db = std::make_unique<qs::DatabasePool>(context.dataDir / "fuzz.sqlite", 4);
        {
            auto db = context.db->Acquire();
            qs::MigrateSchema(*db);
        }
        context.catalog = qs::PuzzleCatalog::Load(QUORVELLE_FIXTURE_PUZZLES, nullptr);
        context.push.Open(*context.db);
        // Receipts reach the signature check and the catalogue (the corpus has one).
        context.storeKey = qs::StoreKey::Generate();
        std::string ignored;
        qs::StoreProducts::Parse(R"({"products":[{"id":"coins_500","name":"A","type":"consumable",
            "coins":500,"price":"1"}]})",
                                 &context.store, &ignored);
        api = std::make_unique<qs::ApiDispatcher>(context);
        qs::ApiRequest login;
        login.Add("applicationKey", "00000");
        login.Add("type", "1");
        login.Add("device_token", "fuzz");
        login.Add("methodName", "user.login");
        const auto answer = nlohmann::json::parse(api->Handle(login, "http://127.0.0.1:1"));
        userId = std::to_string(answer["responseMsg"]["user_id"].get<std::int64_t>());
        token = answer["responseMsg"]["access_token"];
    }
    ~Harness() {
        api.reset();
        context.db.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Harness& Shared() {
    static Harness harness;
    return harness;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    (void)qs::ParseInt(input);
    (void)qs::ParseWholeSeconds(input);
    if (qs::IsCleanUtf8(input)) (void)qs::Utf8Length(input);
    (void)qs::MaskTarget(input);
    (void)qs::AccessLine(input, "GET", input, 200, 1, 0.1);
    (void)qs::PuzzleCatalog::CountPuzzles(input);
    (void)qs::PuzzleCatalog::BonusMaxScoreOf(input);
    (void)qs::LooksLikePng(input);

    Harness& h = Shared();
    qs::ApiRequest request;
    if (size > 0 && (data[0] & 1)) {
        request.Add("applicationKey", "00000");
        request.Add("user_id", h.userId);
        request.Add("access_token", h.token);
    }
    std::string_view rest = input.substr(size > 0 ? 1 : 0);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const auto eq = pair.find('=');
        if (eq != std::string_view::npos)
            request.Add(Decode(pair.substr(0, eq)), Decode(pair.substr(eq + 1)));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    const std::string answer = h.api->Handle(request, "http://127.0.0.1:1");
    const auto body = nlohmann::json::parse(answer, nullptr, false);
    if (body.is_discarded() || !body["responseMsg"].is_object() ||
        body.value("responseCode", 0) == 11)
        std::abort();
    return 0;
}
