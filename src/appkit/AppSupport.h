#pragma once

#include <filesystem>
#include <string>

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

// The maker's factory folder, installed once for all products:
// $TONEWELL_FACTORY_DIR, else /usr/local/share/quarrybell.
std::filesystem::path factoryDir();
} // namespace vardo::appkit
