#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tonewell::test
{
// A folder in the temporary folder for this test process alone, removed with everything
// in it when the process ends. Usable for a static made before main: it needs no JUCE.
class ProcessTempFolder
{
public:
    explicit ProcessTempFolder (const char* prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string (prefix) + "-XXXXXX")).string();
        if (mkdtemp (pattern.data()) != nullptr)
            folder = pattern;
    }

    ~ProcessTempFolder()
    {
        if (! folder.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all (folder, ignored);
        }
    }

    ProcessTempFolder (const ProcessTempFolder&) = delete;
    ProcessTempFolder& operator= (const ProcessTempFolder&) = delete;

    // Empty when it could not be made.
    const std::string& path() const { return folder; }

private:
    std::string folder;
};
} // namespace tonewell::test
