#pragma once

#include <filesystem>

// Where an installed program or plug-in was installed, found from its own file, so that it
// reads the art and data installed beside it whatever prefix the install was given.
namespace vardo::appkit
{
// The install prefix of a binary at `binary` in one of the layouts the install makes:
//   <prefix>/bin/<program>
//   <prefix>/lib/lv2/<bundle>.lv2/<library>
//   <prefix>/lib/vst3/<bundle>.vst3/Contents/<architecture>/<library>
// and, for an install into <home>/.local, the plug-in folders hosts scan in the home:
//   <home>/.lv2/<bundle>.lv2/<library>, <home>/.vst3/<bundle>.vst3/Contents/<architecture>/<library>
// Empty for any other place (a build folder, a test).
std::filesystem::path installPrefixOf (const std::filesystem::path& binary, const std::filesystem::path& home);

// The file this code was loaded from: the program, or the plug-in's shared library. Empty
// when the loader cannot tell.
std::filesystem::path loadedBinary();
} // namespace vardo::appkit
