// Social: what the game expects of a social-network SDK. Initialise it, log in with read
// permissions, log out, and read the network's Graph by path. Every result is delivered on the
// main thread (from the frame loop), never from inside the call that started it unless the call
// can answer without waiting.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qv {

// The outcome of a log-in. Exactly one of: an error text, `cancelled`, or `loggedIn` with a token.
struct SocialLoginResult {
    std::string error;  // empty when none
    bool cancelled = false;
    bool loggedIn = false;
    std::string accessToken;  // the network's token for this player
};

// The outcome of a Graph request.
struct SocialGraphResult {
    std::string error;  // empty when none
    bool cancelled = false;
    nlohmann::json resultDictionary;  // the decoded answer when it was a JSON object, else null
    std::string rawResult;            // the answer's text when it was JSON
    std::string textureBytes;         // picture requests: the picture's bytes as downloaded
};

class Social {
  public:
    virtual ~Social() = default;

    using InitDelegate = std::function<void()>;
    // Called with false when the SDK's own interface covers the game, true when it is gone.
    using HideGameDelegate = std::function<void(bool isGameShown)>;
    using LoginCallback = std::function<void(const SocialLoginResult&)>;
    using GraphCallback = std::function<void(const SocialGraphResult&)>;
    // Asks the player for the name to sign in with; `answer` gets the name, or nothing when the
    // player gave up. It may be answered later, from a later frame.
    using SignInPrompt =
        std::function<void(std::function<void(std::optional<std::string> name)> answer)>;

    virtual void Init(InitDelegate onInitComplete, HideGameDelegate onHideGame) = 0;
    virtual bool IsInitialized() const = 0;
    // Reports that the app came to the foreground (the network counts app activations).
    virtual void ActivateApp() = 0;

    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          LoginCallback done) = 0;
    virtual void LogOut() = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual std::string AccessToken() const = 0;  // empty while logged out

    // A Graph read such as "/me?fields=first_name" or "me/picture?...&redirect=false".
    virtual void GraphRequest(const std::string& path, GraphCallback done) = 0;
    // The next page of a paged Graph answer: `nextUrl` is the answer's "paging.next". An address
    // that is not one of this network's own Graph addresses fails (the token never leaves it).
    virtual void GraphNextPage(const std::string& nextUrl, GraphCallback done) = 0;

    // The sign-in interface of an SDK that lets the game draw it. An SDK with an interface of its
    // own ignores this.
    virtual void SetSignInPrompt(SignInPrompt prompt) { (void)prompt; }
};

}  // namespace qv
