// InternetConnection: the last probe's answer, for code that only needs a quick look.
#pragma once

#include "backend/ConnectionManager.h"

class InternetConnection {
  public:
    static bool IsAvailable() {
        const ConnectionManager* manager = ConnectionManager::Instance();
        return manager && manager->isConnectionAvailable;
    }
};
