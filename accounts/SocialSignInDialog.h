// SocialSignInDialog: the game's own dialog for the social network's sign-in. It offers a few test
// identities as buttons ("SignInAs:Asha" ...), a field to type another name (keyboard text on the
// desktop) with its "SignIn" button, and "Cancel"; the back key cancels too. It lives on the
// persistent root so that it draws above every scene, and answers one prompt at a time.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace qv {
class Node;
}

class SocialSignInDialog : public qv::Component {
  public:
    static constexpr std::array<std::string_view, 4> kTestIdentities = {"Asha", "Bilal", "Chloe",
                                                                        "Dmitri"};
    static constexpr size_t kMaxNameCharacters = 32;
    static constexpr const char* kPlaceholder = "Type a name";

    using Answer = std::function<void(std::optional<std::string>)>;

    static SocialSignInDialog* Instance();

    qv::Node* nameText = nullptr;  // the typed name (or the placeholder)
    qv::Node* signInButton = nullptr;

    // Shows the dialog; `answer` gets the chosen name, or nothing when the player cancels. A
    // prompt still open is cancelled first.
    void Open(Answer answer);
    bool isOpen() const;

    void SignInAs(std::string_view name);
    void SignIn();  // with the typed name
    void Cancel();

    const std::string& typedName() const { return typed_; }
    // `text` with its last UTF-8 character removed.
    static std::string DropLastCharacter(std::string text);
    static size_t CharacterCount(std::string_view text);

  protected:
    void Update() override;
    void OnDestroy() override;

  private:
    void Close(std::optional<std::string> name);
    void ShowTyped();

    Answer answer_;
    std::string typed_;
};

// Builds the dialog (root "SocialSignInDialog", inactive) under `persistentRoot`.
SocialSignInDialog& BuildSocialSignInDialog(qv::Node& persistentRoot);
