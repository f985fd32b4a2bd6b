#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Where the programs keep their files. On macOS these are folders under Application
// Support; here the per-user folder is under the XDG data home. Both can be moved by an
// environment variable, which the tests use to keep every write inside a temporary folder.
namespace vardo::appkit
{
// $TONEWELL_APP_SUPPORT, else $XDG_DATA_HOME, else ~/.local/share. A variable that does not
// name an absolute folder is passed over with one plain line: a relative one would put the
// files wherever the program was started.
std::filesystem::path appSupportDir();

// The maker's folder inside it: shared IR folders and the GPU log live here.
std::filesystem::path makerDir();

// The maker's folder in the user's cache: $XDG_CACHE_HOME, else ~/.cache (a variable that
// does not name an absolute folder passed over as above), else the temporary folder. What
// lies there can be made again from elsewhere.
std::filesystem::path makerCacheDir();

// One product's folder inside it: its settings, presets and devices.
std::filesystem::path productDir (const std::string& productName);

// The places the maker's factory folder (installed once for all products) is looked for,
// in order: only $TONEWELL_FACTORY_DIR when it is set; else "quarrybell" in the share folder
// of the prefix this program or plug-in was installed into, then in the XDG data folders
// ($XDG_DATA_HOME or ~/.local/share, then each of $XDG_DATA_DIRS or /usr/local/share and
// /usr/share). Never empty, no place twice.
std::vector<std::filesystem::path> factoryDirCandidates();

// The first candidate that is a folder, else the first candidate.
std::filesystem::path factoryDir();

// What HOME must become before anything resolves a path from it, or empty when it may stay.
// JUCE expands a leading ~ through HOME, so a HOME of "~" or "~/" recurses without end, and
// a relative or empty one puts files in the working folder or the root. Unset stays unset
// (JUCE then asks the user database); any other HOME that is not an absolute path (or not
// text) gives the account's home when that is absolute, else the temporary folder.
std::string settledHome (const char* home, const std::string& accountHome);

// Puts settledHome into the environment, with one plain line saying so, the first time it is
// called in the process; later calls do nothing. Called before the first use of a path
// under the home: at the start of each program and of each processor.
void settleHome();
} // namespace vardo::appkit
