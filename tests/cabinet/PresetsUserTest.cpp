#include "cabinet/Presets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace cabir
{
// The user lists read the cab builder's folders in the documents folder, afresh on each
// call. HOME points at a scratch folder, so the documents folder is its "Documents".
TEST (UserPresets, ListsComeFromTheDocumentsFolderOnEveryCall)
{
    namespace fs = std::filesystem;
    const fs::path home = fs::temp_directory_path() / "tw-cab-user-presets";
    fs::remove_all (home);
    const fs::path guitarFolder = home / "Documents" / "Quarrybell" / "Calder Guitar Cab Builder" / "Presets";
    fs::create_directories (guitarFolder);

    const char* oldHome = std::getenv ("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    setenv ("HOME", home.c_str(), 1);

    EXPECT_TRUE (Presets::user (2).empty());
    std::ofstream (guitarFolder / "mine.toml") << "name = \"Mine\"\ncabir = 1\nbox = \"4x12-closed\"\n";
    const auto guitarList = Presets::user (2);
    ASSERT_EQ (guitarList.size(), 1u);
    EXPECT_EQ (guitarList[0].name, "Mine");
    EXPECT_EQ (guitarList[0].file, (guitarFolder / "mine.toml").string());
    EXPECT_TRUE (Presets::user (1).empty()) << "the bass folder does not exist";

    if (oldHome != nullptr)
        setenv ("HOME", savedHome.c_str(), 1);
    else
        unsetenv ("HOME");
    fs::remove_all (home);
}
} // namespace cabir
