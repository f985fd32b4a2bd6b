/*
 * build() stores its reason before returning false, so error() stays empty until a build is tried;
 * draw counts are held to 1..16.
 */
#include "worlds/UnbuiltScene.h"

#include <algorithm>

namespace tonewell::worlds
{
UnbuiltScene::UnbuiltScene (std::string name) : sceneName (std::move (name)) {}

bool UnbuiltScene::build()
{
    failure = "the " + sceneName + " scene is not drawn by this build";
    return false;
}

void UnbuiltScene::setDraws (int n)
{
    samples = std::clamp (n, 1, 16);
}
} // namespace tonewell::worlds
