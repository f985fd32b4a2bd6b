#include "appkit/AppSupport.h"

#include <cstdlib>

namespace vardo::appkit
{
namespace
{
const char* nonEmptyEnv (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr && *value != 0 ? value : nullptr;
}
} // namespace

std::filesystem::path appSupportDir()
{
    if (const char* dir = nonEmptyEnv ("TONEWELL_APP_SUPPORT"))
        return dir;
    if (const char* dir = nonEmptyEnv ("XDG_DATA_HOME"))
        return dir;
    if (const char* home = nonEmptyEnv ("HOME"))
        return std::filesystem::path (home) / ".local" / "share";
    return std::filesystem::temp_directory_path();
}

std::filesystem::path makerDir()
{
    return appSupportDir() / "Quarrybell";
}

std::filesystem::path productDir (const std::string& productName)
{
    return makerDir() / productName;
}

std::filesystem::path factoryDir()
{
    if (const char* dir = nonEmptyEnv ("TONEWELL_FACTORY_DIR"))
        return dir;
    return "/usr/local/share/quarrybell";
}
} // namespace vardo::appkit
