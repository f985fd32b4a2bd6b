#pragma once

#include "cabinet/Catalog.h"

namespace cabir
{
struct BassCatalog
{
    static const Catalog& get();

    // The kind's own back as a State back number (0 closed, 1 ported, 2 open, 3 half),
    // looked up in the current catalogue.
    static int32_t groupOf (const CabKind& kind);

    // The largest width and, independently, the largest height of the current catalogue.
    static std::pair<float, float> maxBoxSize();
};
} // namespace cabir
