// DevSocialSdk: the social network of the desktop and headless builds. It talks to the development
// social network of the reference server (under `<server>/social/`) with the game's HTTP client:
// a log-in asks the game for a display name through the sign-in prompt, signs in as that test
// identity and keeps the token it was given; Graph reads go to `/social/graph/<path>` with that
// token. Like a real SDK it remembers its session across restarts, in a file of its own (owner
// only) when it is given one.
//
// Owned by the app wiring; it must outlive the engine that uses it. Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Social.h"

namespace qv {

class HttpClient;

class DevSocialSdk final : public Social {
  public:
    // `serverBase` is the server's base address ("http://127.0.0.1:8080"); a trailing "/" is
    // dropped. With a `sessionFile` the session is read from it now and kept in it.
    DevSocialSdk(HttpClient& http, std::string serverBase, std::filesystem::path sessionFile = {});
    ~DevSocialSdk() override;

    void Init(InitDelegate onInitComplete, HideGameDelegate onHideGame) override;
    bool IsInitialized() const override { return initialized_; }
    void ActivateApp() override { ++activations_; }

    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  LoginCallback done) override;
    void LogOut() override;
    bool IsLoggedIn() const override { return !token_.empty(); }
    std::string AccessToken() const override { return token_; }

    void GraphRequest(const std::string& path, GraphCallback done) override;
    void GraphNextPage(const std::string& nextUrl, GraphCallback done) override;
    void SetSignInPrompt(SignInPrompt prompt) override { prompt_ = std::move(prompt); }

    int activations() const { return activations_; }
    const std::vector<std::string>& lastPermissions() const { return permissions_; }

    // The sign-in address for `name` (percent-encoded) and the Graph address for `path`.
    std::string SignInUrl(const std::string& name) const;
    std::string GraphUrl(const std::string& path) const;

  private:
    void SignIn(const std::string& name, LoginCallback done);
    void ShowGame(bool shown);
    void Fetch(const std::string& url, GraphCallback done);
    void LoadSession();
    void SaveSession() const;

    HttpClient& http_;
    std::string base_;
    std::filesystem::path sessionFile_;
    bool initialized_ = false;
    bool signingIn_ = false;
    int activations_ = 0;
    std::string token_;
    std::vector<std::string> permissions_;
    SignInPrompt prompt_;
    HideGameDelegate onHideGame_;
    // Answers that arrive after this object is gone find the flag cleared.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv
