// Saved puzzle progress in the preferences store.
#include "crossword/SaveGameState.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "session/PreferenceKeys.h"

namespace {

// Keeps a puzzle's progress record and its start-cell flags as JSON text under separate preference
// keys. Saving runs Serialise and then Prefs::Set; loading checks that the key exists and hands
// the text to a parser that accepts it whole or not at all. The mode is looked up on each call and
// not remembered, so a difficulty change between a save and a load can lead to the other mode's
// keys. Awake registers the shared instance and OnDestroy releases it.
SaveGameState* instance = nullptr;

bool MemoryMode() {
    return Prefs::Get(PrefKeys::difficulty) != 0;
}
const StringKey& ProgressKey(bool memory) {
    return memory ? PrefKeys::gamestatem : PrefKeys::gamestaten;
}
const StringKey& CellsKey(bool memory) {
    return memory ? PrefKeys::statecellm : PrefKeys::statecelln;
}

// Leaves `out` untouched on failure. The value goes through 64 bits so that 3000000000 is refused
// and not wrapped; 4.0 is refused too, being a floating-point number in JSON.
bool ReadInt(const nlohmann::json& j, const char* name, std::int32_t& out) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return false;
    const auto value = it->get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

// Accepts only JSON true and false; a 0 or 1 in their place fails.
bool ReadBool(const nlohmann::json& j, const char* name, bool& out) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

// With exceptions off, the parser reports bad text as a discarded value, which becomes an empty
// result here.
std::optional<nlohmann::json> ParseJson(std::string_view text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// Takes the mode as an argument so that LoadData can pass the current one and LoadDataForSelection
// a chosen one.
std::optional<SaveData> LoadRecord(bool memory) {
    if (!Prefs::Has(ProgressKey(memory))) return std::nullopt;
    return SaveGameState::ParseSaveData(Prefs::Get(ProgressKey(memory)));
}

}  // namespace

SaveGameState& SaveGameState::Instance() {
    // The pointer is filled by Awake, not here, so Awake must have run by the time AddComponent
    // returns.
    if (!instance)
        qv::Engine::Get().persistentRoot().Add("SaveGameState").AddComponent<SaveGameState>();
    return *instance;
}

void SaveGameState::Awake() {
    if (instance && instance != this) {
        node().Destroy();  // the first instance stays for the run
        return;
    }
    instance = this;
}

void SaveGameState::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here and must not clear the first
    // instance's pointer.
    if (instance == this) instance = nullptr;
}

std::string SaveGameState::Serialise(const ::SaveData& record) {
    // ordered_json writes members in insertion order; the plain json type would sort them by name.
    nlohmann::ordered_json j;
    j["index"] = record.index;
    j["topicId"] = record.topicId;
    j["levelID"] = record.levelID;
    j["cellsFilled"] = record.cellsFilled;
    return j.dump();
}

std::string SaveGameState::Serialise(const std::vector<StartingCellStats>& cells) {
    // Made an array explicitly so that an empty list is written as "[]". A default value would be
    // written as "null", which ParseStartingCells refuses.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const StartingCellStats& c : cells) {
        nlohmann::ordered_json j;
        j["cellId"] = c.cellId;
        j["horizontalDone"] = c.horizontalDone;
        j["verticalDone"] = c.verticalDone;
        j["verticalHint"] = c.verticalHint;
        // The capital H belongs to the stored name, and ParseStartingCells looks it up with the
        // same spelling.
        j["HorizontalHint"] = c.HorizontalHint;
        list.push_back(std::move(j));
    }
    return list.dump();
}

std::optional<SaveData> SaveGameState::ParseSaveData(std::string_view text) {
    const auto j = ParseJson(text);
    if (!j || !j->is_object()) return std::nullopt;
    ::SaveData record;
    // One missing or mistyped member rejects the record, so a caller gets no half-filled one.
    // Extra members are ignored.
    if (!ReadInt(*j, "index", record.index) || !ReadInt(*j, "topicId", record.topicId) ||
        !ReadInt(*j, "levelID", record.levelID))
        return std::nullopt;
    const auto cells = j->find("cellsFilled");
    if (cells == j->end() || !cells->is_array()) return std::nullopt;
    // An empty array is valid. The elements are checked for type and 32-bit range, not against the
    // size of a board.
    for (const auto& v : *cells) {
        if (!v.is_number_integer()) return std::nullopt;
        const auto value = v.get<std::int64_t>();
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        record.cellsFilled.push_back(static_cast<std::int32_t>(value));
    }
    return record;
}

std::optional<std::vector<StartingCellStats>> SaveGameState::ParseStartingCells(
    std::string_view text) {
    const auto j = ParseJson(text);
    if (!j || !j->is_array()) return std::nullopt;
    std::vector<StartingCellStats> cells;
    for (const auto& item : *j) {
        if (!item.is_object()) return std::nullopt;
        StartingCellStats c;
        // One bad entry rejects the whole list, not just that cell.
        if (!ReadInt(item, "cellId", c.cellId) ||
            !ReadBool(item, "horizontalDone", c.horizontalDone) ||
            !ReadBool(item, "verticalDone", c.verticalDone) ||
            !ReadBool(item, "verticalHint", c.verticalHint) ||
            !ReadBool(item, "HorizontalHint", c.HorizontalHint))
            return std::nullopt;
        cells.push_back(c);
    }
    return cells;
}

void SaveGameState::SaveData(const ::SaveData& record) {
    Prefs::Set(ProgressKey(MemoryMode()), Serialise(record));
}

std::optional<SaveData> SaveGameState::LoadData() const {
    return LoadRecord(MemoryMode());
}

void SaveGameState::SaveStartingCellData(const std::vector<StartingCellStats>& cells) {
    Prefs::Set(CellsKey(MemoryMode()), Serialise(cells));
}

std::vector<StartingCellStats> SaveGameState::LoadStartingCellData() const {
    const StringKey& key = CellsKey(MemoryMode());
    if (!Prefs::Has(key)) return {};
    // A missing key and an unreadable list both come back empty, so the caller cannot tell them
    // apart.
    return ParseStartingCells(Prefs::Get(key)).value_or(std::vector<StartingCellStats>{});
}

void SaveGameState::DeleteState() {
    // Read once so that both deletions concern the same mode.
    const bool memory = MemoryMode();
    if (Prefs::Has(CellsKey(memory))) Prefs::Delete(CellsKey(memory));
    if (Prefs::Has(ProgressKey(memory))) Prefs::Delete(ProgressKey(memory));
}

std::optional<SaveData> SaveGameState::LoadDataForSelection(int mode) const {
    // Stricter than MemoryMode, which takes any non-zero difficulty as memory mode.
    if (mode != 0 && mode != 1) return std::nullopt;
    return LoadRecord(mode == 1);
}

bool SaveGameState::HasData() const {
    return Prefs::Has(ProgressKey(MemoryMode()));
}
