// HomeController: the home screen's buttons (HomeController::OnClick(index)) and the exit
// confirmation. It flushes the preferences store when the Home scene starts and whenever the app
// is paused or resumed. Lives with the Home scene.
#pragma once

#include <string_view>

#include "platform/Component.h"

namespace qv {
class Node;
}
class HomePanel;

class HomeController : public qv::Component {
  public:
    static constexpr double kQuitDelay = 0.2;

    qv::Node* settingScreen = nullptr;
    qv::Node* exitPanel = nullptr;
    qv::Node* noConnectionScreen = nullptr;
    HomePanel* home = nullptr;

    // 0 library (word topics), 1 library (Maths topics), 2 settings, 3 friends (online),
    // 4 notifications, 5 share, 6 own profile (online), 7 friends or the social-login question,
    // 8 coin store; other values do nothing.
    void OnClick(int index);

    void ExitGame();    // the exit confirmation's "yes": quits 0.2 seconds later
    void CancelExit();  // its "no"

    void OnApplicationPause(bool paused) override;

  protected:
    void Start() override;

  private:
    // Shows the screen named `name`; the second form first checks that the backend is reachable.
    void ShowScreen(std::string_view name);
    void ShowWhenOnline(std::string_view name, bool ownProfile);
};
