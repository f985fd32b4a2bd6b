/*
 * Builds blocks of GLSL constants as text for the titan shaders. The helpers line, floats and vec
 * assemble the declarations, and number formats their doubles as float literals. The ripple layers
 * and the colour table also serve TitanScene, which sends values from them as uniforms, and
 * several scales printed here must equal divisors written out in its draw. The ripple block needs
 * the RMS of the texture actually built, so it can only be made once the world's textures exist.
 */
#include "worlds/titan/TitanPrologues.h"

#include "worlds/titan/CapsuleGlass.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace tonewell::copperwren
{
namespace
{
TitanPrologues::Colour linear (int r, int g, int b)
{
    // Input is 0 to 255 and the result 0 to 1: 138 / 255 is 0.541, and its power 2.2 is about
    // 0.259.
    const auto c = [] (int n) { return std::pow (n / 255.0, 2.2); };
    return { c (r), c (g), c (b) };
}

using Declaration = std::pair<const char*, std::string>;

// "const <type> A = a, B = b;\n"
std::string line (const char* type, std::initializer_list<Declaration> declarations, const char* comment = nullptr)
{
    // The name may carry an array size, as in BMIN[5]. The newline at the end also closes an
    // optional trailing comment, which would otherwise swallow the next declaration.
    std::string text = std::string ("const ") + type + " ";
    bool first = true;
    for (const auto& [name, value] : declarations)
    {
        text += (first ? "" : ", ") + std::string (name) + " = " + value;
        first = false;
    }
    text += ";";
    if (comment != nullptr)
        text += std::string (" // ") + comment;
    return text + "\n";
}

std::string floats (std::initializer_list<Declaration> declarations, const char* comment = nullptr)
{
    return line ("float", declarations, comment);
}

std::string n (double v)
{
    return TitanPrologues::number (v);
}

std::string vec (const char* type, std::initializer_list<double> values)
{
    // Works for array constructors too: type float[5] with five values gives a GLSL array, while
    // vec2 with 1 and 2 gives vec2(1.000000, 2.000000).
    std::string text = std::string (type) + "(";
    bool first = true;
    for (double v : values)
    {
        text += (first ? "" : ", ") + n (v);
        first = false;
    }
    return text + ")";
}
} // namespace

std::string TitanPrologues::number (double v)
{
    char buffer[64];
    // Fixed notation keeps a decimal point on whole numbers, so 16 prints as 16.000000 and is a
    // float in GLSL. Anything finer than six decimals is lost.
    std::snprintf (buffer, sizeof buffer, "%.6f", v);
    return buffer;
}

std::string TitanPrologues::vec3 (const Colour& c)
{
    return vec ("vec3", { c.r, c.g, c.b });
}

const TitanPrologues::Colours& TitanPrologues::colours()
{
    // Initialised by position, so the rows must follow the member order of Colours: horizon to
    // ambient first, then foam to flash.
    static const Colours table {
        linear (206, 138, 64),  linear (62, 36, 18),    linear (140, 98, 50),   linear (166, 140, 178),
        linear (34, 22, 38),    linear (10, 6, 13),     linear (214, 172, 136), linear (214, 196, 186),
        linear (120, 104, 140), linear (214, 204, 218), linear (112, 98, 132),  linear (60, 52, 74),
        linear (124, 110, 124), linear (226, 214, 255),
    };
    return table;
}

const std::array<TitanPrologues::RippleLayer, 3>& TitanPrologues::rippleLayers()
{
    // Each row is length, angle, drift, weight and the two offsets. ripples() prints length,
    // direction and weight, while TitanScene uses length, angle, drift and offsets to place the
    // layer.
    static const std::array<RippleLayer, 3> layers { {
        { 0.83, 0.35, 0.2, 0.03, 0.11, 0.52 },
        { 2.9, -0.22, 0.42, 0.026, 0.73, 0.18 },
        { 9.7, 0.62, 0.85, 0.014, 0.37, 0.88 },
    } };
    return layers;
}

std::string TitanPrologues::profile()
{
    // LA, LB, LC, DUNE_P and DUNE_N repeat the divisors and direction behind uLand0 to uLand2 and
    // uDuneOff in TitanScene::draw, and COLS_F its profileColumns. Change them together, or the
    // pattern's origin and its scale disagree.
    return floats ({ { "LA", n (46000) }, { "LB", n (13000) }, { "LC", n (5200) }, { "DUNE_P", n (1700) } })
           + floats ({ { "C0", n (0.555) }, { "C1", n (0.61) }, { "NEAR0", n (2000) }, { "NEAR1", n (3600) } })
           + line ("vec2", { { "DUNE_N", vec ("vec2", { 0.16918234906699603, 0.9855847669095608 }) } })
           + floats ({ { "R_T", n (2574700) } })
           + "const int BAND_STEPS = 16; " + floats ({ { "BAND_STEPS_F", n (16) }, { "COLS_F", n (1024) } });
}

std::string TitanPrologues::world()
{
    // The five bands join without gaps: each BMAX is the next BMIN, from 2000 out to 40000.
    return floats ({ { "TAN_MIN", n (-0.03) }, { "TAN_MAX", n (0.17) } })
           + floats ({ { "PROF_X0", n (-1.3) }, { "PROF_X1", n (1.3) } })
           + floats ({ { "BMIN[5]", vec ("float[5]", { 2000, 3600, 6000, 10500, 18000 }) } })
           + floats ({ { "BMAX[5]", vec ("float[5]", { 3600, 6000, 10500, 18000, 40000 }) } })
           + floats ({ { "HAZE_L", n (7000) }, { "LAND_HAZE_L", n (12000) } });
}

std::string TitanPrologues::scene()
{
    // MIST_L, CLOUD_L, OIL_L and MAGIC_CELL equal the divisors of uFog, uCloud, uOil and
    // uMagicBase in TitanScene::draw and must stay equal.
    return "const float CORE_W2 = 0.0036, CORE_AMP = 1.1; // the sun's core in the haze, sigma about 3.4 degrees\n"
           + floats ({ { "MIST_L", n (900) }, { "MIST_DENS", n (0.0034) }, { "MIST_HS", n (6) } })
           + floats ({ { "CLOUD_L", n (42000) }, { "CLOUD_H", n (12000) }, { "CLOUD_AMP", n (0.1) } })
           + floats ({ { "OIL_L", n (60) } })
           + floats ({ { "MAGIC_CELL", n (1500) }, { "MAGIC_P", n (0.22) }, { "MAGIC_T", n (110) } });
}

std::string TitanPrologues::ripples (double rippleRms)
{
    static const char* const names[3][4] = {
        { "RIP_L0", "RIP_C0", "RIP_S0", "RIP_W0" },
        { "RIP_L1", "RIP_C1", "RIP_S1", "RIP_W1" },
        { "RIP_L2", "RIP_C2", "RIP_S2", "RIP_W2" },
    };
    std::string text;
    for (size_t i = 0; i < 3; ++i)
    {
        const auto& layer = rippleLayers()[i];
        // Dividing by the texture's own RMS makes the sampled slope come out at the layer's
        // weight: with an RMS of 0.5, weight 0.03 is printed as 0.06, and 0.06 x 0.5 is 0.03.
        // rippleRms must not be zero.
        text += floats ({ { names[i][0], n (layer.length) },
                          { names[i][1], n (std::cos (layer.angle)) },
                          { names[i][2], n (std::sin (layer.angle)) },
                          { names[i][3], n (layer.weight / rippleRms) } },
                        "the layer weight is its target RMS slope");
    }
    const auto& c = colours();
    text += floats ({ { "SAT_RAD", n (std::tan (0.04974188368183839)) },
                      { "SAT_TC", n (0.9743700647852352) },
                      { "SAT_TS", n (0.224951054343865) },
                      { "RING_OPEN", n (0.075) } });
    text += line ("vec3", { { "FOAM", vec3 (c.foam) },
                            { "FOAM_SH", vec3 (c.foamShade) },
                            { "VAP_LIT", vec3 (c.vapourLit) },
                            { "VAP_SH", vec3 (c.vapourShade) } });
    text += line ("vec3", { { "STORM_D", vec3 (c.stormDark) }, { "STORM_L", vec3 (c.stormLit) }, { "FLASH", vec3 (c.flash) } });
    return text;
}

std::string TitanPrologues::drizzle()
{
    return floats ({ { "B", n (64) }, { "HB", n (11) } });
}

std::string TitanPrologues::glass()
{
    const auto& table = CapsuleGlass::wiperTable();
    // The three strings are left open here and closed when they are printed below. NW is printed
    // before them because their types use it, and its 3 must match the size of the wiper table.
    std::string pivots = "vec2[NW](", angles = "vec4[NW](", panes = "vec4[NW](";
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& w = table[i];
        const char* gap = i == 0 ? "" : ", ";
        pivots += gap + vec ("vec2", { w.pivotS, w.pivotT });
        angles += gap + vec ("vec4", { w.a0, w.a1, w.rIn, w.rOut });
        panes += gap + vec ("vec4", { w.aL, w.bL, w.aR, w.bR });
    }
    auto hub = line ("vec3", { { "HUB", vec ("vec3", { 0.0, 1.25, 0.35 }) } });
    hub.back() = ' '; // ROT_R shares the hub's line
    return hub + floats ({ { "ROT_R", n (6.8) } })
           + floats ({ { "WW", n (1.2) } })
           + "// wipers: pivot; stroke start, end, blade in, out; the pane's sides\n"
           + "const int NW = 3;\n"
           + line ("vec2", { { "WP[NW]", pivots + ")" } })
           + line ("vec4", { { "WA[NW]", angles + ")" } })
           + line ("vec4", { { "WM[NW]", panes + ")" } })
           + line ("vec2", { { "CAB_PX", vec ("vec2", { CapsuleGlass::cabinWidth, CapsuleGlass::cabinHeight }) } })
           + floats ({ { "SB", n (CapsuleGlass::sinTilt) },
                       { "CB", n (CapsuleGlass::cosTilt) },
                       { "YB", n (CapsuleGlass::yBottom) },
                       { "ZB", n (CapsuleGlass::zBottom) },
                       { "SHR", n (CapsuleGlass::shear) } })
           + floats ({ { "FLAKE_RATE", n (0.02) }, { "FILM_RATE", n (1.0 / 300.0) }, { "CELL", n (0.0085) }, { "FINE", n (0.0033) } });
}
} // namespace tonewell::copperwren
