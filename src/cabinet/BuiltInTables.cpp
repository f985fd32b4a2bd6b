/*
 * Parses each built-in description text into a function-local static on first use, so the returned
 * references stay valid while the program runs, and picks one of the two tables by box name.
 */
#include "cabinet/BuiltInTables.h"

#include "cabinet/BassCatalog.h"
#include "cabinet/DescriptionTexts.h"
#include "cabinet/GuitarCatalog.h"

namespace cabir::synth
{
const Table& bassTable()
{
    static const Table table = parseTable (bassDescriptionText());
    return table;
}

const Table& guitarTable()
{
    static const Table table = parseTable (guitarDescriptionText());
    return table;
}

const Table& tableForBox (const std::string& box)
{
    // Bass is looked up first, so a name found in both catalogues gets the bass table.
    if (Catalog::containsBox (BassCatalog::get().kinds, box))
        return bassTable();
    if (Catalog::containsBox (GuitarCatalog::get().kinds, box))
        return guitarTable();
    return bassTable();
}
} // namespace cabir::synth
