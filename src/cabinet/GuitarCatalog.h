/*
 * Gives shared read-only access to one catalog of guitar cabinets.
 */
#pragma once

#include "cabinet/Catalog.h"

namespace cabir
{
struct GuitarCatalog
{
    static const Catalog& get();
};
} // namespace cabir
