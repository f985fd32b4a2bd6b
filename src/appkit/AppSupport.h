#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Where the programs keep their files. On macOS these are folders under Application
// Support; here the per-user folder is under the XDG data home. Both can be moved by an
// environment variable, which the tests use to keep every write inside a temporary folder.
namespace vardo::appkit
{
// $TONEWELL_APP_SUPPORT, else $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path appSupportDir();

// The maker's folder inside it: shared IR folders and the GPU log live here.
std::filesystem::path makerDir();

// One product's folder inside the maker's: its settings, presets and devices.
std::filesystem::path productDir (const std::string& productName);

// The places the maker's factory folder (installed once for all products) is looked for,
// in order: only $TONEWELL_FACTORY_DIR when it is set; else "quarrybell" in the share folder
// of the prefix this program or plug-in was installed into, then in the XDG data folders
// ($XDG_DATA_HOME or ~/.local/share, then each of $XDG_DATA_DIRS or /usr/local/share and
// /usr/share). Never empty, no place twice.
std::vector<std::filesystem::path> factoryDirCandidates();

// The first candidate that is a folder, else the first candidate.
std::filesystem::path factoryDir();
} // namespace vardo::appkit
