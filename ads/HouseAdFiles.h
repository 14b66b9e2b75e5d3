// HouseAdFiles: the house ads kept in the data folder: "image<id>.png" and "video<id>.mp4", and
// the "savedAds" list of the videos that have been prepared once. Files are written under a
// temporary name and renamed once whole, so a cut-off download never looks like an ad; the
// folder keeps at most kMaxFiles of them and kMaxBytes in all, the oldest going first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace HouseAdFiles {

inline constexpr size_t kMaxFiles = 12;
inline constexpr std::uintmax_t kMaxBytes = 48u << 20;
inline constexpr size_t kMaxDownloadBytes = 24u << 20;

std::filesystem::path ImagePath(int adId);
std::filesystem::path VideoPath(int adId);

// A whole file of that path (present and not empty).
bool Exists(const std::filesystem::path& file);
bool Read(const std::filesystem::path& file, std::string* bytes);
// Writes `bytes` whole or not at all, then prunes the folder; false with a reason.
bool Write(const std::filesystem::path& file, const std::string& bytes, std::string* error);
void Remove(const std::filesystem::path& file);
// Keeps the newest house files within the limits (and `keep`, whatever its age).
void Prune(const std::filesystem::path& keep = {});

// The "savedAds" list (a JSON array of ids; anything else reads as empty).
std::vector<int> SavedAds();
bool IsSaved(int adId);
void AddSaved(int adId);
void RemoveSaved(int adId);

}  // namespace HouseAdFiles
