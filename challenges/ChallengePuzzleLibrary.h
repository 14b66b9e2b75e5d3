// ChallengePuzzleLibrary: opens the puzzle of an accepted challenge on the board from any scene
// (the banner, the inbox and the friends panel hand over to it). It keeps its own list of the
// eleven topics in library order, loads the topic's file into the puzzle loader, makes the
// challenge's puzzle the one to open (a new challenge draws one first) and loads "InGame". One
// instance on the persistent root (a later duplicate removes itself).
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

class ChallengePuzzleLibrary : public qv::Component {
  public:
    struct Magazine {
        std::string dataFile;  // the topic's puzzle file
        std::string displayName;
    };

    static ChallengePuzzleLibrary* Instance();

    std::vector<Magazine> gameMagazinesLibrary;  // the 11 topics in library order

    // Opens the challenge of topic `index` (a library position). False, with the reason logged
    // and challenge mode off, when the file or its puzzle cannot be opened.
    bool OnLoadChallengeMagazineContent(int index);
    bool OnLoadChallengePuzzlesWithinMagazine(int index);
    // The first topic's puzzle `challengePuzzleNumber`, the same way.
    bool PlayTutorial();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    bool Open(int index);
};
