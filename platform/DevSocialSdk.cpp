// The development social network over HTTP.
#include "platform/DevSocialSdk.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <utility>

#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/UrlEncoding.h"

namespace qv {
namespace {

// The network's own error message in an answer, or a description of the transport failure.
std::string ErrorOf(const HttpResponse& r, const nlohmann::json& body) {
    // The body's own message wins over the transport state: an HTTP 400 carrying
    // {"error":{"message":"bad name"}} yields "bad name", not the status. The callers parse
    // without exceptions, so `body` may be a discarded value; is_object() is false for it and the
    // transport checks below decide.
    if (body.is_object() && body.contains("error")) {
        const nlohmann::json& e = body["error"];
        if (e.is_object() && e.contains("message") && e["message"].is_string())
            return e["message"].get<std::string>();
        if (e.is_string()) return e.get<std::string>();
    }
    if (!r.error.empty()) return r.error;
    if (r.networkError) return "the social network cannot be reached";
    if (r.httpError) return "the social network answered HTTP " + std::to_string(r.status);
    // Empty means that neither the body nor the transport reported an error; SignIn then supplies
    // a text of its own.
    return {};
}

}  // namespace

DevSocialSdk::DevSocialSdk(HttpClient& http, std::string serverBase,
                           std::filesystem::path sessionFile)
    : http_(http), base_(std::move(serverBase)), sessionFile_(std::move(sessionFile)) {
    // Every slash at the end goes, because the address builders append "/social/..." and
    // GraphNextPage compares against that exact prefix. An address made only of slashes ends up
    // empty, which Init treats as not initialised.
    while (!base_.empty() && base_.back() == '/')
        base_.pop_back();
    // Needs sessionFile_ to be set already. A stored token makes IsLoggedIn true before Init has
    // been called.
    LoadSession();
}

void DevSocialSdk::LoadSession() {
    if (sessionFile_.empty()) return;
    std::ifstream in(sessionFile_, std::ios::binary);
    // A file that cannot be opened counts as signed out and is not logged, as on a first start.
    if (!in) return;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions off, malformed text gives a discarded value, which fails is_object() and
    // takes the logging branch. The contains() check must come before the lookup, since operator[]
    // on a const object requires the key to exist.
    const auto session = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (session.is_object() && session.contains("access_token") &&
        session["access_token"].is_string())
        token_ = session["access_token"].get<std::string>();
    else
        Log("social: the stored session is unreadable; signed out");
}

void DevSocialSdk::SaveSession() const {
    if (sessionFile_.empty()) return;
    std::error_code ec;
    // An empty token is the signed-out state, so the file is removed and the next start finds no
    // session. The error code keeps a file that is already absent from throwing.
    if (token_.empty()) {
        std::filesystem::remove(sessionFile_, ec);
        return;
    }
    // Written beside the old one and renamed over it, readable by this user only.
    const std::filesystem::path staged = sessionFile_.string() + ".new";
    {
        // The mask applies when the file is created, so it is narrowed just around the open: 0666
        // without 077 leaves 0600. It belongs to the whole process, hence the immediate restore.
        const mode_t old = ::umask(077);
        std::ofstream out(staged, std::ios::binary | std::ios::trunc);
        ::umask(old);
        out << nlohmann::json{{"access_token", token_}}.dump();
        // Returning here skips the rename, so the previous session file stays as it was.
        if (!out) {
            Log("social: the session cannot be stored");
            return;
        }
    }
    // The mask has no effect on a ".new" file left by an earlier run, which keeps its old mode
    // when truncated; the mode is therefore set explicitly as well.
    std::filesystem::permissions(
        staged, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
    // The block above has closed the stream, so its buffer is written out before the file takes
    // the final name.
    std::filesystem::rename(staged, sessionFile_, ec);
    if (ec) Log("social: the session cannot be stored: " + ec.message());
}

DevSocialSdk::~DevSocialSdk() {
    *alive_ = false;
}

void DevSocialSdk::Init(InitDelegate onInitComplete, HideGameDelegate onHideGame) {
    // Nothing to fetch: the network is ready as soon as its address is known.
    onHideGame_ = std::move(onHideGame);
    // The callback runs before Init returns, and also when the address is empty, so it has to ask
    // IsInitialized for the outcome.
    initialized_ = !base_.empty();
    if (onInitComplete) onInitComplete();
}

std::string DevSocialSdk::SignInUrl(const std::string& name) const {
    return base_ + "/social/signin?name=" + PercentEncode(name);
}

std::string DevSocialSdk::GraphUrl(const std::string& path) const {
    std::string_view p = path;
    // "/me" and "me" give the same address.
    while (!p.empty() && p.front() == '/')
        p.remove_prefix(1);
    std::string url = base_ + "/social/graph/" + std::string(p);
    // "me" becomes "me?access_token=...", while "me?fields=name" already has a query and gets
    // "&access_token=...". Signed out, no token parameter is added.
    if (!token_.empty())
        url += std::string(p.find('?') == std::string_view::npos ? "?" : "&") +
               "access_token=" + PercentEncode(token_);
    return url;
}

void DevSocialSdk::ShowGame(bool shown) {
    if (onHideGame_) onHideGame_(shown);
}

void DevSocialSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                            LoginCallback done) {
    SocialLoginResult failed;
    if (!initialized_) {
        failed.error = "the social network is not initialised";
    } else if (signingIn_) {
        failed.error = "a sign-in is already in progress";
    } else if (!prompt_) {
        failed.error = "there is no sign-in dialog";
    }
    if (!failed.error.empty()) {
        if (done) done(failed);
        return;
    }
    // Only remembered for lastPermissions(); the sign-in request carries just the name.
    permissions_ = permissions;
    // Set before the prompt runs, because the prompt may answer within the call. It stays set
    // until the prompt is cancelled or SignIn's answer arrives, and a second log-in is refused
    // meanwhile.
    signingIn_ = true;
    ShowGame(false);
    // The prompt may answer after this object is gone, so the callback checks the flag before it
    // touches `this`.
    std::weak_ptr<bool> alive = alive_;
    prompt_([this, alive, done = std::move(done)](std::optional<std::string> name) {
        if (alive.expired() || !*alive.lock()) return;
        ShowGame(true);
        // No name or an empty one is reported as cancelled, not as an error, and no request is
        // sent.
        if (!name || name->empty()) {
            signingIn_ = false;
            SocialLoginResult cancelled;
            cancelled.cancelled = true;
            if (done) done(cancelled);
            return;
        }
        SignIn(*name, done);
    });
}

void DevSocialSdk::SignIn(const std::string& name, LoginCallback done) {
    std::weak_ptr<bool> alive = alive_;
    http_.Get(SignInUrl(name), 0, [this, alive, done](const HttpResponse& r) {
        if (alive.expired() || !*alive.lock()) return;
        // Cleared before `done` runs, so that callback may start another log-in.
        signingIn_ = false;
        SocialLoginResult result;
        const auto body = nlohmann::json::parse(r.body, nullptr, /*allow_exceptions=*/false);
        // An empty token counts as a failure because IsLoggedIn reads it as signed out. The order
        // matters: each lookup runs only after contains() has confirmed the key.
        const bool ok = !r.networkError && !r.httpError && r.error.empty() && body.is_object() &&
                        body.contains("access_token") && body["access_token"].is_string() &&
                        !body["access_token"].get<std::string>().empty();
        if (ok) {
            token_ = body["access_token"].get<std::string>();
            SaveSession();
            result.loggedIn = true;
            result.accessToken = token_;
        } else {
            result.error = ErrorOf(r, body);
            // Reached, for example, by a successful answer whose body is {}: ErrorOf finds nothing
            // to report, but the caller still needs a reason.
            if (result.error.empty()) result.error = "the social network's answer is unreadable";
            Log("social sign-in failed: " + result.error);
        }
        if (done) done(result);
    });
}

// Purely local: no request is sent, and SaveSession deletes the file because the token is now
// empty.
void DevSocialSdk::LogOut() {
    token_.clear();
    SaveSession();
}

void DevSocialSdk::GraphRequest(const std::string& path, GraphCallback done) {
    Fetch(GraphUrl(path), std::move(done));
}

void DevSocialSdk::GraphNextPage(const std::string& nextUrl, GraphCallback done) {
    // Only this network's own Graph addresses are followed, with the token added here.
    const std::string graph = base_ + "/social/graph/";
    // An address that already has a token is refused because GraphUrl appends the current one.
    // "<base>/social/graph/me/friends?after=5" passes, is cut to "me/friends?after=5" and is built
    // anew by GraphUrl.
    const bool ours = !base_.empty() && nextUrl.compare(0, graph.size(), graph) == 0 &&
                      nextUrl.find_first_of(" \r\n#") == std::string::npos &&
                      nextUrl.find("access_token=") == std::string::npos;
    if (!ours) {
        SocialGraphResult refused;
        refused.error = "the next page is not an address of this social network";
        Log("social: " + refused.error);
        if (done) done(refused);
        return;
    }
    Fetch(GraphUrl(nextUrl.substr(graph.size())), std::move(done));
}

// The callback uses nothing of this object but the flag, which keeps `done` from being called once
// the SDK is destroyed.
void DevSocialSdk::Fetch(const std::string& url, GraphCallback done) {
    std::weak_ptr<bool> alive = alive_;
    http_.Get(url, 0, [alive, done = std::move(done)](const HttpResponse& r) {
        if (alive.expired() || !*alive.lock()) return;
        SocialGraphResult result;
        const auto body = nlohmann::json::parse(r.body, nullptr, /*allow_exceptions=*/false);
        if (r.networkError || r.httpError || !r.error.empty()) {
            result.error = ErrorOf(r, body);
        } else if (body.is_discarded()) {
            // Whatever does not parse as JSON is taken for picture bytes, so an empty body gives
            // empty textureBytes and no error.
            result.textureBytes = r.body;  // a picture
        } else {
            result.rawResult = r.body;
            // An array or a plain JSON value is available through rawResult only.
            if (body.is_object()) result.resultDictionary = body;
        }
        if (done) done(result);
    });
}

}  // namespace qv
