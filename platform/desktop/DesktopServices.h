// Desktop implementations of the small platform services: the device identifier kept in the data
// folder, analytics written as JSON lines, URLs opened with the desktop's opener.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Services.h"

namespace qv {

// A random identifier created on first use and kept in `<data>/device-id`.
class FileDeviceInfo final : public DeviceInfo {
  public:
    explicit FileDeviceInfo(std::filesystem::path dataDir)
        : path_(std::move(dataDir) / "device-id") {}
    std::string UniqueIdentifier() override;
    // Writes the identifier to its file again if the file is gone (the data folder was removed
    // while the game runs), so the next run is the same installation.
    void KeepOnDisk();

  private:
    std::filesystem::path path_;
    std::string id_;
};

// One JSON object per event in `<data>/analytics.jsonl`.
class JsonLinesAnalytics final : public Analytics {
  public:
    explicit JsonLinesAnalytics(const std::filesystem::path& dataDir);
    void CustomEvent(std::string_view name,
                     const std::vector<std::pair<std::string, AnalyticsValue>>& values) override;
    void Flush() override { out_.flush(); }

  private:
    std::ofstream out_;
};

// Opens http(s) and mailto/tel URLs with xdg-open, passed as one argument (never through a shell).
class DesktopShell final : public SystemShell {
  public:
    void OpenURL(std::string_view url) override;
};

}  // namespace qv
