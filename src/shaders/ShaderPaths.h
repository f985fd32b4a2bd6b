#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tonewell::shaders
{
constexpr std::size_t sourcePathCount = 127;

// Every shader source path ("folder/file"), in the order of ShaderData's named resources:
// entry i is the path of resource i. Generated from resources/shaders/shaders.list.
extern const std::array<std::string_view, sourcePathCount> sourcePaths;
} // namespace tonewell::shaders
