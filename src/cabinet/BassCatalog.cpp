/*
 * Holds the built-in table of bass cabinets and answers two questions about a catalog. `get`
 * builds the table once, through `bassKind` for each row. `groupOf` and `maxBoxSize` read
 * `currentCatalog()` instead, so their answers follow whichever catalog that returns.
 */
#include "cabinet/BassCatalog.h"

#include <algorithm>

namespace cabir
{
namespace
{
// A front position that may be absent. The flag is needed because (0, 0) is a real place: the horn
// of 4x10-classic sits there.
struct Opt
{
    bool present;
    FrontPoint at;
};

constexpr Opt none { false, {} };

Opt at (float x, float y) { return { true, { x, y } }; }

// Horn and port have the same type and stand side by side, as do width and height, so a swapped
// pair still compiles. For an absent horn or port the point is stored as (0, 0); read `hasHorn` or
// `hasPort` before using it.
CabKind bassKind (std::string key, int32_t family, float width, float height, std::vector<FrontPoint> drivers,
                  float coneRadius, Opt horn, Opt port, std::string mic)
{
    CabKind kind;
    kind.key = std::move (key);
    kind.family = family;
    kind.width = width;
    kind.height = height;
    kind.drivers = std::move (drivers);
    kind.coneRadius = coneRadius;
    kind.hasHorn = horn.present;
    kind.horn = horn.at;
    kind.hasPort = port.present;
    kind.port = port.at;
    kind.mic = std::move (mic);
    return kind;
}

Catalog buildBassCatalog()
{
    Catalog c;
    // Positions are offsets from the middle of the front, in the same unit as the box size. For
    // 8x10-classic the height 1.22 gives edges at 0.61 either way; the outer cones reach 0.42 +
    // 0.105 = 0.525, which leaves the horn its place at 0.565. The family number goes with the
    // word in the key: classic 0, round 1, plain 2, neo 3, light 4.
    c.kinds = {
        bassKind ("1x15-classic", 0, 0.61f, 0.56f, { { 0.0f, 0.02f } }, 0.165f, at (0.22f, 0.2f), at (0.0f, -0.22f), "re20"),
        bassKind ("2x10-classic-tall", 0, 0.33f, 0.61f, { { 0.0f, 0.14f }, { 0.0f, -0.14f } }, 0.105f, none, none, "md421"),
        bassKind ("2x10-classic", 0, 0.61f, 0.46f, { { -0.14f, 0.0f }, { 0.14f, 0.0f } }, 0.105f, at (0.0f, 0.16f), none, "md421"),
        bassKind ("4x10-classic", 0, 0.61f, 0.66f, { { -0.145f, 0.145f }, { 0.145f, 0.145f }, { -0.145f, -0.145f }, { 0.145f, -0.145f } }, 0.105f, at (0.0f, 0.0f), none, "md421"),
        bassKind ("4x10-classic-tall", 0, 0.61f, 0.76f, { { -0.145f, 0.19f }, { 0.145f, 0.19f }, { -0.145f, -0.1f }, { 0.145f, -0.1f } }, 0.105f, at (0.0f, 0.045f), at (0.0f, -0.31f), "md421"),
        bassKind ("6x10-classic", 0, 0.61f, 1.02f, { { -0.145f, 0.32f }, { 0.145f, 0.32f }, { -0.145f, 0.03f }, { 0.145f, 0.03f }, { -0.145f, -0.26f }, { 0.145f, -0.26f } }, 0.105f, at (0.0f, 0.175f), at (0.0f, -0.45f), "md421"),
        bassKind ("8x10-classic", 0, 0.66f, 1.22f, { { -0.15f, 0.42f }, { 0.15f, 0.42f }, { -0.15f, 0.14f }, { 0.15f, 0.14f }, { -0.15f, -0.14f }, { 0.15f, -0.14f }, { -0.15f, -0.42f }, { 0.15f, -0.42f } }, 0.105f, at (0.0f, 0.565f), none, "re20"),
        bassKind ("1x12-round", 1, 0.52f, 0.4f, { { -0.09f, 0.0f } }, 0.13f, at (0.17f, 0.08f), at (0.17f, -0.12f), "md421"),
        bassKind ("1x15-round", 1, 0.56f, 0.58f, { { 0.0f, -0.04f } }, 0.165f, at (0.18f, 0.19f), at (0.0f, -0.25f), "d112"),
        bassKind ("2x10-round", 1, 0.56f, 0.42f, { { -0.135f, -0.02f }, { 0.135f, -0.02f } }, 0.105f, at (0.0f, 0.13f), at (0.0f, -0.17f), "md421"),
        bassKind ("2x12-round", 1, 0.63f, 0.48f, { { -0.155f, -0.02f }, { 0.155f, -0.02f } }, 0.13f, at (0.0f, 0.16f), at (0.0f, -0.19f), "md421"),
        bassKind ("4x10-round", 1, 0.58f, 0.66f, { { -0.14f, 0.145f }, { 0.14f, 0.145f }, { -0.14f, -0.145f }, { 0.14f, -0.145f } }, 0.105f, at (0.0f, 0.0f), at (0.0f, -0.3f), "md421"),
        bassKind ("8x8-round", 1, 0.56f, 0.98f, { { -0.13f, 0.33f }, { 0.13f, 0.33f }, { -0.13f, 0.11f }, { 0.13f, 0.11f }, { -0.13f, -0.11f }, { 0.13f, -0.11f }, { -0.13f, -0.33f }, { 0.13f, -0.33f } }, 0.085f, at (0.0f, 0.0f), at (0.0f, -0.45f), "md421"),
        bassKind ("1x15-plain", 2, 0.6f, 0.66f, { { 0.0f, 0.03f } }, 0.165f, none, none, "d112"),
        bassKind ("2x10-plain", 2, 0.6f, 0.4f, { { -0.14f, 0.0f }, { 0.14f, 0.0f } }, 0.105f, none, none, "md421"),
        bassKind ("4x10-plain", 2, 0.64f, 0.64f, { { -0.15f, 0.15f }, { 0.15f, 0.15f }, { -0.15f, -0.15f }, { 0.15f, -0.15f } }, 0.105f, none, none, "md421"),
        bassKind ("8x10-plain", 2, 0.64f, 1.24f, { { -0.15f, 0.43f }, { 0.15f, 0.43f }, { -0.15f, 0.145f }, { 0.15f, 0.145f }, { -0.15f, -0.145f }, { 0.15f, -0.145f }, { -0.15f, -0.43f }, { 0.15f, -0.43f } }, 0.105f, none, none, "re20"),
        bassKind ("4x10-neo", 3, 0.59f, 0.6f, { { -0.14f, 0.16f }, { 0.14f, 0.16f }, { -0.14f, -0.1f }, { 0.14f, -0.1f } }, 0.105f, at (0.0f, 0.03f), at (0.0f, -0.265f), "md421"),
        bassKind ("2x10-neo", 3, 0.59f, 0.475f, { { -0.14f, -0.03f }, { 0.14f, -0.03f } }, 0.105f, at (0.0f, 0.16f), at (0.0f, -0.2f), "md421"),
        bassKind ("1x15-neo", 3, 0.59f, 0.65f, { { 0.0f, -0.04f } }, 0.165f, at (0.0f, 0.23f), none, "d112"),
        bassKind ("4x6-neo", 3, 0.4f, 0.4f, { { -0.09f, 0.07f }, { 0.09f, 0.07f }, { -0.09f, -0.11f }, { 0.09f, -0.11f } }, 0.06f, at (0.0f, 0.165f), none, "md421"),
        bassKind ("2x12-neo", 3, 0.72f, 0.39f, { { -0.17f, -0.01f }, { 0.17f, -0.01f } }, 0.13f, at (0.0f, 0.14f), none, "md421"),
        bassKind ("1x12-light", 4, 0.49f, 0.39f, { { -0.06f, -0.01f } }, 0.13f, at (0.17f, 0.1f), at (0.17f, -0.13f), "md421"),
        bassKind ("1x15-light", 4, 0.49f, 0.49f, { { 0.0f, -0.03f } }, 0.165f, at (0.17f, 0.19f), at (-0.17f, -0.21f), "d112"),
        bassKind ("2x10-light", 4, 0.49f, 0.53f, { { -0.11f, 0.12f }, { 0.11f, -0.11f } }, 0.105f, at (0.13f, 0.17f), at (-0.13f, -0.2f), "md421"),
        bassKind ("2x12-light", 4, 0.5f, 0.72f, { { 0.0f, 0.13f }, { 0.0f, -0.19f } }, 0.13f, at (0.0f, 0.31f), at (0.17f, -0.3f), "md421"),
        bassKind ("4x10-light", 4, 0.56f, 0.58f, { { -0.13f, 0.15f }, { 0.13f, 0.15f }, { -0.13f, -0.11f }, { 0.13f, -0.11f } }, 0.105f, at (0.0f, 0.02f), at (0.0f, -0.26f), "md421"),
        bassKind ("2x15-light", 4, 0.49f, 0.87f, { { 0.0f, 0.2f }, { 0.0f, -0.16f } }, 0.165f, at (0.0f, 0.4f), at (0.0f, -0.38f), "d112"),
    };
    // Each mic named by a kind above (md421, re20, d112) must appear here too; the others are in
    // the list without being any kind's own.
    c.mics = { "md421", "sm57", "re20", "d112", "u87", "u47", "ribbon" };
    // These must match the keys above letter for letter, as a misspelt one is simply never found.
    // The list is not derived from the ports: 2x10-classic has no port and is not in it, so it
    // does not count as closed.
    c.closedBoxes = { "2x10-classic-tall", "4x10-classic", "8x10-classic", "1x15-plain", "2x10-plain", "4x10-plain", "8x10-plain" };
    c.distanceScaleCm = 30.0f;
    return c;
}

// Exact, case-sensitive match by linear search; an empty list holds nothing.
bool listed (const std::vector<std::string>& list, const std::string& key)
{
    return std::find (list.begin(), list.end(), key) != list.end();
}
} // namespace

const Catalog& BassCatalog::get()
{
    // Built on the first call, and only once even if threads race for it. The reference stays
    // valid until the program's statics are destroyed.
    static const Catalog catalog = buildBassCatalog();
    return catalog;
}

int32_t BassCatalog::groupOf (const CabKind& kind)
{
    const auto& catalog = currentCatalog();
    // The lists are tried in this order, so a key in two of them gets the earlier group. With the
    // table above, 8x10-plain gives 0 and 4x10-neo, being in no list, falls through to 1.
    if (listed (catalog.closedBoxes, kind.key))
        return 0;
    if (listed (catalog.openBoxes, kind.key))
        return 2;
    if (listed (catalog.halfBoxes, kind.key))
        return 3;
    return 1;
}

std::pair<float, float> BassCatalog::maxBoxSize()
{
    std::pair<float, float> size { 0.0f, 0.0f };
    for (const auto& kind : currentCatalog().kinds)
    {
        // Width and height are maximised apart, so the result may fit no single cabinet: the table
        // above gives 0.72 from 2x12-neo and 1.24 from 8x10-plain. A catalog without kinds gives
        // (0, 0), which a caller must not divide by.
        size.first = std::max (size.first, kind.width);
        size.second = std::max (size.second, kind.height);
    }
    return size;
}
} // namespace cabir
