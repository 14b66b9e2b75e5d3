// Keeping a damaged database aside: the file and its SQLite companions (the write-ahead log and
// the shared-memory index) are renamed together, never deleted, so whatever they still hold can
// be recovered by hand.
#pragma once

#include <filesystem>
#include <string>

// Renames `file` to "<name>.damaged" (or "<name>.damaged-2", -3, ... when that is taken) beside
// it, with its "-wal" and "-shm" files under the matching names. Returns the new path of the
// file, or an empty path (with the reason in `error`) when it could not be moved.
std::filesystem::path KeepDamagedAside(const std::filesystem::path& file, std::string* error);
