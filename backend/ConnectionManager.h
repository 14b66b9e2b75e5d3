// ConnectionManager: the connectivity probe, a GET of the bare backend endpoint. Used by the
// transport beside every call and by screens that must know reachability before acting. One
// instance lives on a node of its own under the persistent root (created on first use; a later
// duplicate removes itself). Probes may overlap; each reports only to its own callback.
#pragma once

#include <functional>

#include "platform/Component.h"
#include "platform/Routine.h"

class ConnectionManager : public qv::Component {
  public:
    // The registered instance, or null.
    static ConnectionManager* Instance();
    // The registered instance, created on first use.
    static ConnectionManager& Get();

    // Result of the most recently finished probe; false until one has finished.
    bool isConnectionAvailable = false;

    // Starts one probe and reports its result to `callback` once, from the frame loop.
    void CheckConnection(std::function<void(bool)> callback);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    qv::Routine checkInternetConnection(std::function<void(bool)> callback);
};
