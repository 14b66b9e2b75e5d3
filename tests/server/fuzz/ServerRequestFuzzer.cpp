// libFuzzer target for the server's handling of outside input: the input is read as an API
// query (the server's own URL-encoded form parser) and run through the dispatcher against a
// real database, half of the time with a live session; the same bytes also go through the
// number, UTF-8, PNG (signature check and the decode and re-encode of uploads), multipart,
// log-masking and content parsers. Any crash, sanitizer report or server
// error answer (code 11) is a finding.
#include "server/AccessLog.h"
#include "server/ApiDispatcher.h"
#include "server/AvatarPainter.h"
#include "server/FormData.h"
#include "server/PictureCodec.h"
#include "server/Text.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace qs = quorvelle::server;

namespace {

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
        context.options.devServices = true;
        context.picturesDir = context.dataDir / "pictures";
        std::filesystem::create_directories(context.dataDir);
        qs::StoreSettings store;
        store.sqliteFile = context.dataDir / "fuzz.sqlite";
        store.connections = 4;
        context.db = qs::OpenStore(store);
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
    (void)qs::CleanPicture(input, nullptr);
    std::vector<qs::MultipartPart> parts;
    (void)qs::ParseMultipart("multipart/form-data; boundary=XyZ", input, parts);
    (void)qs::ParseMultipart(input.substr(0, input.find('\n')), input, parts);

    Harness& h = Shared();
    qs::ApiRequest request;
    if (size > 0 && (data[0] & 1)) {
        request.Add("applicationKey", "00000");
        request.Add("user_id", h.userId);
        request.Add("access_token", h.token);
    }
    qs::FormPairs pairs;
    qs::ParseUrlEncoded(input.substr(size > 0 ? 1 : 0), pairs);
    for (auto& [key, value] : pairs)
        request.Add(std::move(key), std::move(value));
    const std::string answer = h.api->Handle(request, "http://127.0.0.1:1");
    const auto body = nlohmann::json::parse(answer, nullptr, false);
    if (body.is_discarded() || !body["responseMsg"].is_object() ||
        body.value("responseCode", 0) == 11)
        std::abort();
    return 0;
}
