// SaveGameState: the saved progress of the puzzle in play, one per mode (normal and memory), in
// the preferences store. Every operation reads the preference "difficulty" when it runs and uses
// the memory-mode keys when it is not 0. One instance lives on the persistent root for the run.
//
// Stored forms (compact JSON, members in this order):
//   progress     {"index":4,"topicId":2,"levelID":7,"cellsFilled":[0,1,2,2,7]}
//   start cells  [{"cellId":0,"horizontalDone":true,"verticalDone":false,
//                  "verticalHint":false,"HorizontalHint":false}, ...]
// Text that is not JSON of these shapes reads as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

// The progress record: the selected word, the topic and level, and the cells the game filled.
struct SaveData {
    std::int32_t index = 0;                 // number of the selected word (0 if none)
    std::int32_t topicId = 0;               // library position of the topic
    std::int32_t levelID = 0;               // 0-based level index
    std::vector<std::int32_t> cellsFilled;  // grid indices filled by the game, in fill order

    bool operator==(const SaveData&) const = default;
};

// The flags of one numbered cell.
struct StartingCellStats {
    std::int32_t cellId = 0;      // grid index of the numbered cell
    bool horizontalDone = false;  // its across word is complete
    bool verticalDone = false;    // its down word is complete
    bool verticalHint = false;    // memory mode: its down clue was bought
    bool HorizontalHint = false;  // memory mode: its across clue was bought

    bool operator==(const StartingCellStats&) const = default;
};

class SaveGameState : public qv::Component {
  public:
    // The run's instance, created on the persistent root on first use.
    static SaveGameState& Instance();

    void SaveData(const ::SaveData& record);
    // The mode's progress record; nothing when the key is absent or does not hold one.
    std::optional<::SaveData> LoadData() const;
    void SaveStartingCellData(const std::vector<StartingCellStats>& cells);
    // The mode's flag list; empty when the key is absent or does not hold one.
    std::vector<StartingCellStats> LoadStartingCellData() const;
    // Deletes the mode's flags and then its progress record.
    void DeleteState();
    // The progress record of mode 1 (memory) or 0 (normal), whatever "difficulty" says.
    std::optional<::SaveData> LoadDataForSelection(int mode) const;
    // Whether the mode's progress key exists (even if it holds no valid record).
    bool HasData() const;

    // The stored forms.
    static std::string Serialise(const ::SaveData& record);
    static std::string Serialise(const std::vector<StartingCellStats>& cells);
    static std::optional<::SaveData> ParseSaveData(std::string_view text);
    static std::optional<std::vector<StartingCellStats>> ParseStartingCells(std::string_view text);

  protected:
    void Awake() override;
    void OnDestroy() override;
};
