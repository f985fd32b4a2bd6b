#pragma once

#include "products/Channels.h"

namespace tonewell
{
// The descriptor of one dashboard amp (BrassLark, TinFinch, CopperWren): what the three
// otherwise identical product records differ in. The dashboard editor's own fields join
// it with that editor.
struct ProductSpec
{
    const char* name = nullptr;
    const channels::Channels* channels = nullptr;
};
} // namespace tonewell
