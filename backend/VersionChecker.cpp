// The start-up version check.
#include "backend/VersionChecker.h"

#include <charconv>
#include <vector>

#include "backend/ConnectionManager.h"
#include "backend/RestApiMethods.h"
#include "backend/UpdatePopUp.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"
#include "ui/Widgets.h"

namespace {

// Compares the installed version with the backend's and shows or hides the update popup
// accordingly. Start tests the connection first: online it requests the game config and validates
// the answer, offline it validates the stored version. Both routes meet in ValidateVersion, which
// relies on IsUpdateDue and changes the popup only when that gives a result. BuildVersionCheck
// must link popup and checker before the buttons can reach the store or quit.
std::vector<std::string_view> SplitAtDots(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        // With no dot left, npos as the length takes the rest of the text. Empty text gives one
        // empty part, and "1." gives "1" and an empty part.
        parts.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

std::optional<long long> ParseComponent(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "5b" yields 5 with `end` short of
    // the text's end and is rejected. Overflow is reported through `error`.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<bool> VersionChecker::IsUpdateDue(std::string_view installed,
                                                std::string_view server) {
    const std::vector<std::string_view> mine = SplitAtDots(installed);
    const std::vector<std::string_view> theirs = SplitAtDots(server);
    // For 1.3.5 against 1.4 the second position decides, 3 < 4, so an update is due; against 1.3
    // the shared positions are equal and the result is false.
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
        const std::optional<long long> a = ParseComponent(mine[i]);
        const std::optional<long long> b = ParseComponent(theirs[i]);
        if (!a || !b) return std::nullopt;
        if (*a != *b) return *a < *b;  // the first position that differs decides
    }
    return false;
}

void VersionChecker::ValidateVersion(std::string_view serverVersion) {
    const std::optional<bool> due = IsUpdateDue(ApplicationVersion, serverVersion);
    if (!due) {
        qv::Log("version check: cannot compare \"" + std::string(serverVersion) + "\"");
        return;
    }
    ShowPopUp(*due);
}

void VersionChecker::Start() {
    // The callbacks copy this shared pointer, which keeps the cell alive after the checker is
    // gone; they must test its content before using the checker.
    std::shared_ptr<VersionChecker*> self = self_;
    ConnectionManager::Get().CheckConnection([self](bool reachable) {
        VersionChecker* checker = *self;
        if (!checker) return;
        if (!reachable) {
            // Offline: the version heard last decides; with none the popup stays hidden.
            if (Prefs::Has(PrefKeys::gameVersion))
                checker->ValidateVersion(Prefs::Get(PrefKeys::gameVersion));
            else
                checker->ShowPopUp(false);
            return;
        }
        HideLoadingPanel();
        com::Quorvelle::RESTApi::RestApiMethods::getInstance().GetGameConfig(
            [](com::Quorvelle::RESTApi::BadRequestType kind) {
                qv::Log("version check failed: " + std::to_string(kind.value()));
            },
            [self](const com::Quorvelle::RESTApi::UserVersionChecker& answer) {
                const std::string& version = answer.versions.config_value_ANDROID;
                if (VersionChecker* current = *self) {
                    current->ApplicationVersionFromServer = version;
                    current->ValidateVersion(version);
                }
                // Stored even when the checker has been destroyed or the version could not be
                // compared, so a later offline start can use it.
                Prefs::Set(PrefKeys::gameVersion, version);
            });
    });
}

void VersionChecker::OnDestroy() {
    *self_ = nullptr;
}

void VersionChecker::ShowPopUp(bool show) {
    if (!updatePopUp) return;
    if (show)
        updatePopUp->Activate();
    else if (updatePopUp->IsScreenEnabled())
        updatePopUp->Deactivate();
}

void VersionChecker::OpenStorePage() {
    engine().shell().OpenURL(androidStoreLink);
}

void VersionChecker::QuitApp() {
    engine().Quit();
}

VersionChecker& BuildVersionCheck(qv::Node& parent, CommonScreens& common) {
    qv::Node& popup = ui::Popup(parent, "UpdatePopUp", {860, 700}, "Update available");
    qv::Node& card = ui::CardOf(popup);
    ui::Label(card, "message",
              "A new version of Quorvelle is out.\nUpdate the game to keep playing.", {0, 60},
              {760, 220}, 40, ui::Palette::InkSoft);
    auto& screen = popup.AddComponent<UpdatePopUp>();
    ui::Button(card, "OpenStorePage", "UPDATE", {-200, -230}, {340, 120}, ui::Palette::Primary,
               [&screen] { screen.OpenStorePage(); });
    ui::Button(card, "QuitApp", "QUIT", {200, -230}, {340, 120}, ui::Palette::Secondary,
               [&screen] { screen.QuitApp(); });
    AddScreen(common, screen);

    auto& checker = parent.Add("VersionChecker").AddComponent<VersionChecker>();
    checker.updatePopUp = &screen;
    // The link back to the checker; without it the popup's buttons would only play their sound.
    screen.checker = &checker;
    return checker;
}
