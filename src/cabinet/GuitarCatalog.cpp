/*
 * Builds the table of guitar cabinets, microphones and voicings on the first call and hands out
 * the same constant object from then on. The box lists refer to cabinets by key, so a key must be
 * spelled the same in the kinds and in its list.
 */
#include "cabinet/GuitarCatalog.h"

namespace cabir
{
namespace
{
CabKind guitarKind (std::string key, float width, float height, std::vector<FrontPoint> drivers, float coneRadius,
                    std::string voicing)
{
    CabKind kind;
    kind.key = std::move (key);
    kind.family = 0;
    kind.width = width;
    kind.height = height;
    kind.drivers = std::move (drivers);
    kind.coneRadius = coneRadius;
    kind.mic = "sm57";
    kind.voicing = std::move (voicing);
    return kind;
}

Catalog buildGuitarCatalog()
{
    Catalog c;
    c.kinds = {
        guitarKind ("4x12-closed", 0.76f, 0.76f, { { -0.185f, 0.185f }, { 0.185f, 0.185f }, { -0.185f, -0.185f }, { 0.185f, -0.185f } }, 0.125f, "mid"),
        guitarKind ("2x12-vertical", 0.545f, 0.7f, { { 0.0f, 0.165f }, { 0.0f, -0.165f } }, 0.125f, "dark"),
        guitarKind ("2x12-open", 0.7f, 0.5f, { { -0.17f, 0.0f }, { 0.17f, 0.0f } }, 0.125f, "bright"),
        guitarKind ("1x12-open", 0.6f, 0.48f, { { 0.0f, -0.02f } }, 0.125f, "dark"),
        guitarKind ("4x10-open", 0.62f, 0.62f, { { -0.145f, 0.145f }, { 0.145f, 0.145f }, { -0.145f, -0.145f }, { 0.145f, -0.145f } }, 0.105f, "snap"),
        guitarKind ("2x10-open", 0.6f, 0.46f, { { -0.14f, 0.0f }, { 0.14f, 0.0f } }, 0.105f, "snap"),
        guitarKind ("1x10-open", 0.46f, 0.4f, { { 0.0f, 0.0f } }, 0.105f, "snap"),
    };
    c.mics = { "sm57", "e906", "md421", "re20", "u87", "ribbon" };
    // The closed, open and half lists together name each kind exactly once; a new kind needs an
    // entry in one of them to keep this.
    c.closedBoxes = { "4x12-closed" };
    c.openBoxes = { "2x12-open", "1x12-open", "4x10-open", "2x10-open", "1x10-open" };
    c.voicings = { "mid", "bright", "dark", "scoop", "flat", "snap" };
    // Labels line up with the voicings by position (index 3 is "scoop" and "SCOOP"), so insert or
    // reorder in both.
    c.voicingLabels = { "MID", "BRIGHT", "DARK", "SCOOP", "FLAT", "SNAP" };
    c.halfBoxes = { "2x12-vertical" };
    c.distanceScaleCm = 30.0f;
    return c;
}
} // namespace

const Catalog& GuitarCatalog::get()
{
    // C++ makes the first initialisation of a local static thread-safe, so concurrent first calls
    // still build one catalog.
    static const Catalog catalog = buildGuitarCatalog();
    return catalog;
}
} // namespace cabir
