#pragma once

#include <filesystem>

namespace Engine {

// The user's data folder for the game: $XDG_DATA_HOME/blockstead, else ~/.local/share/blockstead.
// Created when missing (a failure is logged; opening files there then reports it).
std::filesystem::path DefaultDataDir();

// Where the preferences store lives inside a data folder.
std::filesystem::path PrefsFile(const std::filesystem::path& dataDir);

// Where the analytics queue lives: a file of its own, so that damage to it can never cost progress.
std::filesystem::path AnalyticsFile(const std::filesystem::path& dataDir);

}  // namespace Engine
