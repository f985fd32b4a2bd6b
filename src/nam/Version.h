#pragma once

#include <string>

namespace nam
{
enum class VersionSupport
{
    Unsupported,
    Partial,
    Full
};

// Model file versions: "major.minor.patch" in digits, 0.5.0 to 0.7.0 fully supported,
// later 0.7.x partially (loads with a warning on stderr), everything else refused.
VersionSupport version_support (const std::string& version) noexcept;

// Throws std::runtime_error "Model config is an unsupported version V." when refused.
void verify_config_version (const std::string& version);
} // namespace nam
