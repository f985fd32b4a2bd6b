#include "cabinet/Catalog.h"

#include "cabinet/BassCatalog.h"
#include "cabinet/GuitarCatalog.h"

#include <atomic>

namespace cabir
{
namespace
{
std::atomic<const Catalog*> current { nullptr };
}

bool Catalog::containsBox (const std::vector<CabKind>& kinds, const std::string& key)
{
    for (const auto& kind : kinds)
        if (kind.key == key)
            return true;
    return false;
}

const Catalog& currentCatalog()
{
    const Catalog* catalog = current.load();
    if (catalog == nullptr)
    {
        const Catalog* expected = nullptr;
        current.compare_exchange_strong (expected, &BassCatalog::get());
        catalog = current.load();
    }
    return *catalog;
}

void selectCatalog (int32_t productKind)
{
    current.store (productKind == 2 ? &GuitarCatalog::get() : &BassCatalog::get());
}
} // namespace cabir
