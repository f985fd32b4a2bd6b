/*
 * A software renderer that draws a flight over a CpuTerrain into a frame of palette indices and
 * converts it to an image at the end. Each render sizes the frame, moves the camera and paints
 * from back to front: clouds, haze, a cached backdrop, then the ground in slices from far to near.
 * Later layers simply overwrite earlier ones, so their order is essential. Positions count
 * sixteenths of a cell, and the screen measures scale with `unit`, which is 1 at 200 rows.
 */
#include "dashboard/CpuView.h"

#include "dashboard/CpuPalette.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tonewell::brasslark
{
namespace
{
constexpr int side = CpuTerrain::side;
// In sixteenths of a cell this is 4096 cells, or 16 whole trips round the grid, so neither ground
// nor clouds jump when a position wraps.
constexpr double wrapSpan = 65536.0;
constexpr int nearSlice = 32000; // a base row far below any frame: the slice reaches the bottom

// Nearest integer, halves away from zero (inline: the ridges round twice a pixel).
inline int nearest (double v) { return v >= 0 ? (int) (v + 0.5) : -(int) (0.5 - v); }

double wrap (double v)
{
    // fmod keeps the sign of its argument, so negative positions are lifted back into range: -3
    // becomes 65533.
    v = std::fmod (v, wrapSpan);
    return v < 0 ? v + wrapSpan : v;
}

// The 4 x 4 ordered-dither matrix, row-major.
constexpr int bayer[16] = { 0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5 };

int bayerIndex (int x, int y) { return (y & 3) * 4 + (x & 3); }
// Thresholds run from 1/32 to 31/32, so a level without a fraction is never stepped up.
double threshold (int index) { return (bayer[index] + 0.5) / 16.0; }

// A level 0..top split into its whole part and a dithered step up.
int dithered (double level, double t, int top)
{
    // A level of 2.4 gives shade 3 on the six of sixteen pixels whose threshold is below 0.4, and
    // shade 2 on the others.
    const double whole = std::floor (level);
    return std::min (top, (int) whole + (level - whole > t ? 1 : 0));
}

// Slice depths in cells, nearest first: 1..40, 42..60 by 2, 64..100 by 4.
const std::vector<int>& sliceDepths()
{
    static const std::vector<int> depths = [] {
        std::vector<int> d;
        for (int i = 1; i <= 40; ++i)
            d.push_back (i);
        for (int i = 42; i <= 60; i += 2)
            d.push_back (i);
        for (int i = 64; i <= 100; i += 4)
            d.push_back (i);
        return d;
    }();
    return depths;
}

double profileAt (const std::array<float, CpuTerrain::ridgeSamples>& p, double u)
{
    // Interpolates linearly between samples. The index is clamped, so the slope probes 24 samples
    // beyond either end of the ridge read the end sample.
    const double whole = std::floor (u);
    const auto at = [&p] (double i) { return (double) p[(size_t) std::clamp ((int) i, 0, CpuTerrain::ridgeSamples - 1)]; };
    const double a = at (whole), b = at (whole + 1);
    return a + (b - a) * (u - whole);
}
} // namespace

CpuView::CpuView (Clocks c) : clocks (std::move (c)) {}

CpuView::~CpuView() = default;

// In cells per second. Hold wins over everything else, and a gear outside 1..4 counts as the
// nearest valid one: gear 3 with turbo gives 20.
double CpuView::targetSpeed (int gear, bool turbo, bool hold)
{
    static constexpr double cells[] = { 2, 5, 10, 16 };
    if (hold)
        return 0.0;
    return (turbo ? 2.0 : 1.0) * cells[std::clamp (gear, 1, 4) - 1];
}

void CpuView::render (const Inputs& in, bool advance)
{
    // The look is read only when there is no terrain yet; while one exists, a different in.look
    // has no effect here.
    if (terrain == nullptr)
        build (in.look);
    fitFrame (in);
    move (in, advance);
    // The clock starts after building, sizing and moving, so the figure covers drawing and
    // conversion only.
    const double start = clocks.now();
    const int eye = eyeHeight();
    drawClouds (eye);
    drawSkyAndHaze (eye);
    drawBackdrop();
    drawTerrain (eye);
    toImage();
    const auto took = (float) ((clocks.now() - start) * 1000.0);
    // A negative value means nothing has been measured yet, so the first time is taken whole.
    // Later ones count a tenth: 10 ms followed by a 20 ms frame gives 11.
    ms = ms < 0.0f ? took : ms + 0.1f * (took - ms);
    ++frames;
    ++drawn;
}

void CpuView::drawBackdrop()
{
    // The backdrop does not depend on the camera, so it is drawn once and kept. An empty buffer is
    // what marks it stale; build and fitFrame clear it for that reason.
    if (backdrop.size() != frame.size())
    {
        // Every pixel the backdrop draws is a colour index above 0, whatever lay under it.
        std::vector<uint8_t> sky ((size_t) frame.size(), 0);
        // The drawing methods below write to `frame`, so a blank buffer takes its place. After
        // this swap `sky` holds the live picture, and the two later swaps store the backdrop and
        // put the picture back.
        sky.swap (frame);
        if (terrain->look == 0)
            drawRidges();
        else if (terrain->look == 1)
            drawIcePlanet();
        else
            drawRingedPlanet();
        backdrop.swap (frame);
        frame.swap (sky);
        // These starting values make the copy loop below empty when nothing was drawn.
        backdropFirst = H;
        backdropLast = -1;
        for (int y = 0; y < H; ++y)
            if (std::any_of (backdrop.begin() + y * W, backdrop.begin() + (y + 1) * W, [] (uint8_t v) { return v != 0; }))
            {
                backdropFirst = std::min (backdropFirst, y);
                backdropLast = y;
            }
    }
    // Index 0 means transparent here. Only rows that contain something are visited.
    for (int y = backdropFirst; y <= backdropLast; ++y)
    {
        const auto* from = backdrop.data() + (size_t) (y * W);
        auto* to = frame.data() + (size_t) (y * W);
        for (int x = 0; x < W; ++x)
            if (from[x] != 0)
                to[x] = from[x];
    }
}

void CpuView::build (int look)
{
    // Any other look becomes 0, so terrain->look is always 0, 1 or 2, as the branches on it
    // expect.
    look = look == 1 || look == 2 ? look : 0;
    terrain = std::make_unique<CpuTerrain> (CpuTerrain::generate (look, CpuTerrain::timerTicks (clocks.secondsSinceMidnight())));
    palette = cpuPalette (look);
    backdrop.clear();
    // Read after the generation, so the time spent building does not move the camera.
    lastTime = clocks.now();
}

void CpuView::fitFrame (const Inputs& in)
{
    const int rows = nearest (in.height * (double) in.renderScale);
    // At least 50 rows and always an even number, so that the horizon halves the frame: 135 rows
    // become 134.
    const int newH = rows < 51 ? 50 : rows & ~1;
    const double newAspect = in.height < 1 ? 0.0 : (double) in.width / in.height;
    if (newH == H && newAspect == aspect)
        return;
    H = newH;
    aspect = newAspect;
    // The width follows the rows, not the component's width: 200 rows give 1070 columns. It is
    // even, so W / 2 is a whole column.
    W = 2 * nearest (H * 5.3451 / 2);
    // Compensates for the picture being shown at another aspect: a 5.35:1 frame shown at 4:1 needs
    // discs drawn about 1.34 times as wide to look round.
    stretch = aspect == 0.0 ? 1.0 : ((double) W / H) / aspect;
    unit = H / 200.0;
    horizon = H / 2;
    // Keeps at least one row between the clouds and the horizon. drawClouds relies on this gap for
    // its division.
    skyRows = horizon - std::max (1, nearest (unit));
    hazeRows = std::min (H - horizon, nearest (40 * unit));
    frame.assign ((size_t) (W * H), 0);
    // Needed even though drawBackdrop compares sizes: a new aspect with the same height keeps the
    // pixel count but changes the stretch.
    backdrop.clear();
    columnTop.assign ((size_t) W, 0);
    columnShade.assign ((size_t) W, 0);
}

void CpuView::move (const Inputs& in, bool advance)
{
    double dt = 0.0;
    if (advance)
    {
        const double now = clocks.now();
        // After a long pause the camera moves by at most a tenth of a second, and a clock that
        // runs backwards moves it not at all.
        dt = std::clamp (now - lastTime, 0.0, 0.1);
        lastTime = now;
    }
    // Closes about 63 percent of the gap to the target speed every 0.28 seconds, whatever the
    // frame rate. Without `advance`, dt is 0 and nothing changes.
    speed += (targetSpeed (in.gear, in.turbo, in.hold) - speed) * (1.0 - std::exp (-dt / 0.28));
    forward = wrap (forward + dt * speed * 16.0);
    lateral = wrap (lateral + dt * 96.0 * std::clamp ((double) in.steer, -1.0, 1.0));
}

// The camera's height in 8.8 fixed point: 25 height units above the ground under it.
int CpuView::eyeHeight() const
{
    const int l = (int) lateral, f = (int) forward;
    const int cx = (l >> 4) & 255, fx = l & 15, cy = (f >> 4) & 255, fy = f & 15;
    const auto h = [this] (int x, int y) { return (int) terrain->heights[(size_t) ((y & 255) * side + (x & 255))]; };
    // Bilinear mix of four cells. The weights add up to 256, which yields the 8.8 format directly:
    // level ground of 128 gives 32768, and the eye ends up at 39168.
    const int ground = (h (cx, cy) * (16 - fx) + h (cx + 1, cy) * fx) * (16 - fy) + (h (cx, cy + 1) * (16 - fx) + h (cx + 1, cy + 1) * fx) * fy;
    // 59135 + 6400 is 65535, so the eye height saturates at 16 bits.
    return ground >= 59135 ? 65535 : ground + 6400;
}

void CpuView::drawClouds (int eye)
{
    const int64_t ceiling = (int64_t) (24575 - (eye - 1) / 8) * 8192;
    const auto f = (uint32_t) forward, l = (uint32_t) lateral;
    const int centre = nearest (W / 2.0 - 128 * unit);
    std::array<uint8_t, 256> remap;
    for (int i = 0; i < 256; ++i)
        remap[(size_t) i] = (uint8_t) i;
    for (int y = 0; y < skyRows; ++y)
    {
        // In the plains look the clouds brighten towards the horizon, by 0 steps in the top row up
        // to 16 in the last, held within their own 32-entry ramp.
        if (terrain->look == 0)
            for (int k = 0; k < 32; ++k)
                remap[(size_t) (64 + k)] = (uint8_t) (64 + std::min (31, k + nearest (16.0 * y / std::max (skyRows - 1, 1))));
        // Height above the horizon in units. Since skyRows ends early this stays positive, even in
        // the lowest cloud row.
        const double d = (horizon - y) / unit - 1;
        const auto z = (int64_t) std::floor ((double) ceiling / d);
        const auto q = (int64_t) std::floor ((double) z / (128 * unit));
        // Packs both cloud coordinates into one 32-bit number: the row in the top byte, the column
        // as 8.16 fixed point below it. Stepping by q moves along the row, and unsigned overflow
        // does the wrapping. Subtracting q times `centre` shifts the start so that x equal to
        // `centre` lands on the unshifted point.
        const uint32_t p = (((uint32_t) z + 512u * f) * 256u & 0xff000000u) + (((uint32_t) (512u * (l % 32768u)) - (uint32_t) z) & 0xffffffu)
                         - (uint32_t) q * (uint32_t) centre;
        auto* row = frame.data() + (size_t) (y * W);
        for (int x = 0; x < W; ++x)
        {
            const uint32_t v = p + (uint32_t) x * (uint32_t) q;
            row[x] = remap[terrain->clouds[(size_t) ((v >> 24) * side + ((v >> 16) & 255))]];
        }
    }
}

void CpuView::drawSkyAndHaze (int eye)
{
    std::fill (frame.begin() + skyRows * W, frame.begin() + horizon * W, (uint8_t) 97);
    for (int i = 0; i < hazeRows; ++i)
    {
        // The haze index shrinks with distance below the horizon. With an eye of 39168 and 200
        // rows, the first row gets 19594 / 4 / 128 = 38 and the last 3. The cap at 63 keeps it
        // inside the haze ramp.
        const int n = (eye / 2 + 10) / ((int) std::floor (i / unit) + 4);
        const auto index = (uint8_t) (n < 8064 ? n / 128 : 63);
        std::fill_n (frame.begin() + (horizon + i) * W, W, index);
    }
}

void CpuView::drawRidges()
{
    // Far before near, so that the near ridge covers the far one. The offsets make the two sample
    // different parts of the ground texture.
    drawRidge (terrain->ridgeFar, 1.4, 0, 0, 194);
    drawRidge (terrain->ridgeNear, 0.9, 97, 61, 162);
}

void CpuView::drawRidge (const std::array<float, CpuTerrain::ridgeSamples>& profile, double k, double offX, double offY, int base)
{
    // The ridge continues below the horizon to the end of the haze, where the terrain drawn later
    // covers its foot.
    const int bottom = horizon + hazeRows;
    for (int x = 0; x < W; ++x)
    {
        const double u = 1023.0 * x / std::max (W - 1, 1);
        const double h = H * profileAt (profile, u);
        if (h < 0.5)
            continue;
        const int top = std::max (0, nearest (skyRows - h));
        if (top >= bottom)
            continue;
        // Rise over 48 samples divided by the width of 48 samples in pixels, so the shading does
        // not depend on the frame size.
        const double slope = H * (profileAt (profile, u + 24) - profileAt (profile, u - 24)) / (48.0 * W / 1023.0);
        const int shade = nearest (13 * std::clamp (slope, -1.0, 1.0));
        for (int y = top; y < bottom; ++y)
        {
            // Turns the texture by a 0.6, 0.8 rotation so that its grid does not line up with the
            // screen.
            const double a = k * (skyRows - y) / unit, b = k * x / unit;
            const int cx = nearest (offX + 0.8 * a + 0.6 * b) & 255, cy = nearest (offY - 0.6 * a + 0.8 * b) & 255;
            frame[(size_t) (y * W + x)] = (uint8_t) (base + std::clamp (shade - 16 + terrain->colours[(size_t) (cy * side + cx)], 0, 31));
        }
    }
}

void CpuView::drawIcePlanet()
{
    constexpr double pi = 3.14159265358979323846;
    const double cx = 0.7063 * W, cy = horizon - 0.152 * H, r = 0.343 * H;
    const int firstRow = std::max (0, (int) std::floor (cy - r)), lastRow = std::min (skyRows - 1, (int) std::ceil (cy + r));
    for (int y = firstRow; y <= lastRow; ++y)
    {
        // v is the sine of the latitude, so asin gives back the latitude, and the 24 equal bands
        // match those of iceBand. The centre row, v = 0, is band 12.
        const double v = (cy - y) / r, a = std::asin (std::clamp (v, -1.0, 1.0));
        const int band = std::clamp ((int) ((a / pi + 0.5) * 24), 0, 23);
        const double reach = r * stretch * std::sqrt (std::max (0.0, 1 - v * v));
        const int first = std::max (0, (int) std::ceil (cx - reach)), last = std::min (W - 1, (int) std::floor (cx + reach));
        // The lower limit protects the division by the width of the latitude circle, which shrinks
        // to nothing at the poles.
        const double across = std::max (std::cos (a), 0.000001), spotRow = (a - 0.36) * (a - 0.36) / 0.007225;
        for (int x = first; x <= last; ++x)
        {
            const double u = (x - cx) / (r * stretch);
            const double z = std::sqrt (std::max (0.0, 1 - v * v - u * u));
            const double l = 0.3298935 * v + 0.5513571 * u + 0.7662739 * z;
            // Three factors: darkening towards the rim, a slight gain facing the light, and a soft
            // day-night edge between l = -0.06 and 0.34.
            const double light = (0.45 * z + 0.55) * (0.1 * std::max (l, 0.0) + 0.9) * smoothStep ((l + 0.06) / 0.4);
            const int shade = dithered (5 * std::clamp (light, 0.0, 1.0), threshold (bayerIndex (x, y)), 5);
            // The spot lies near the middle of the disc: its longitude is needed only there.
            bool spot = false;
            if (spotRow < 0.8)
            {
                const double o = std::asin (std::clamp (u / across, -1.0, 1.0));
                spot = spotRow + (o - 0.35) * (o - 0.35) / 0.0441 < 0.8;
            }
            frame[(size_t) (y * W + x)] = (uint8_t) (spot ? 242 + shade : 98 + 6 * band + shade);
        }
    }
}

void CpuView::drawRingedPlanet()
{
    const double r = 0.06951 * H, cx = 0.39328 * W, cy = horizon - 0.15346 * H, e = 1 / r + 0.07;
    const int firstRow = std::max (0, (int) std::floor (cy - 1.1 * r)), lastRow = std::min (skyRows - 1, (int) std::ceil (cy + 1.1 * r));
    const int first = std::max (0, (int) std::floor (cx - 2.35 * r * stretch)), last = std::min (W - 1, (int) std::ceil (cx + 2.35 * r * stretch));
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = first; x <= last; ++x)
        {
            const double u = (x - cx) / (r * stretch), v = (cy - y) / r;
            // Rotates by 13 degrees into the planet's own axes: p along the ring, q across it.
            const double p = 0.97437006 * u - 0.22495105 * v, q = 0.22495105 * u + 0.97437006 * v;
            // Dividing q by 0.075 undoes the ring's foreshortening, so rr is a distance in the
            // ring's own plane, in planet radii.
            const double rr = std::hypot (p, q / 0.075);
            // The chance of a ring pixel: it fades in from 1.22 to 1.30 and out from 2.18 to 2.27,
            // and a gap around 1.95 removes 80 percent. Comparing it with the dither threshold
            // stands in for transparency.
            const double cover = smoothStep ((rr - 1.22) / 0.08) * (1 - smoothStep ((rr - 2.18) / 0.09))
                               * (1 - 0.8 * smoothStep ((rr - 1.9) / 0.03) * (1 - smoothStep ((rr - 1.99) / 0.03)));
            const int ringStep = (int) ((0.15 * std::sin (31 * rr) + 0.15) / 0.3 * 3);
            const auto ring = (uint8_t) (ringStep < 1 ? 242 : ringStep == 1 ? 243 : 244);
            const int index = bayerIndex (x, y);
            const double t = threshold (index);
            auto& pixel = frame[(size_t) (y * W + x)];
            // One half of the ring is painted before the globe, which hides it, and the half with
            // q <= 0 afterwards, so that it passes in front.
            if (q > 0 && t < cover)
                pixel = ring;
            const double g = q / 0.9, dg = std::hypot (p, g);
            if (t < 1 - smoothStep ((dg - 1 + e) / (2 * e)))
            {
                const double z = std::sqrt (std::max (0.0, 1 - dg * dg));
                const double l = smoothStep ((0.3546655 * g + 0.5559282 * p + 0.7517687 * z + 0.15) / 0.6);
                const double light = (0.92 * l + 0.08) * (0.45 * z + 0.55);
                const double shadow = std::exp (-std::pow ((q + 0.16) / 0.05, 2.0));
                // Maps light 0.044 to level 0 and light 1 to level 3, the spacing of the palette's
                // four shades.
                const double level = 3 * std::clamp ((light * (1 - 0.6 * shadow * l) - 0.044) / 0.956, 0.0, 1.0);
                // Flipping two bits takes the threshold two columns and two rows away, so the
                // shade pattern does not follow the one used for the rim.
                const int shade = dithered (level, threshold (index ^ 10), 3);
                pixel = (uint8_t) (194 + 4 * std::clamp ((int) ((g + 1) * 6), 0, 11) + shade);
            }
            if (q <= 0 && t < cover)
                pixel = ring;
        }
}

// Builds the distance effect of one slice as a table, so drawSlice needs only a lookup per sample.
// The ice look keeps its shades unchanged.
std::array<uint8_t, 256> CpuView::sliceRemap (int depth) const
{
    std::array<uint8_t, 256> remap;
    for (int i = 0; i < 256; ++i)
        remap[(size_t) i] = (uint8_t) i;
    if (terrain->look == 0)
    {
        // Far ground is pulled towards the bright end of the ramp: shade 0 at depth 100 becomes 98
        // + 22 = 120.
        const double w = 0.35 * depth / 100.0;
        for (int k = 0; k < 64; ++k)
            remap[(size_t) k] = (uint8_t) (98 + std::clamp (nearest ((48.0 * k / 63) * (1 - w) + 63 * w), 0, 63));
    }
    else if (terrain->look == 2)
    {
        // Sea shades lose contrast and darken with distance: at depth 20 the mean is 24 and the
        // contrast 0.575, so k = 32 lands on 98 + 24 = 122.
        const double b = depth / (depth + 20.0), a = 34 - 20 * b, f = 1 - 0.85 * b;
        for (int k = 0; k < 32; ++k)
            remap[(size_t) k] = (uint8_t) (193 - k);
        for (int k = 0; k < 64; ++k)
            remap[(size_t) (64 + k)] = (uint8_t) (98 + std::clamp (nearest (a + f * (k - 32)), 0, 63));
    }
    return remap;
}

void CpuView::drawTerrain (int eye)
{
    // A top far below the frame means nothing has been drawn in that column yet, so the farthest
    // slice only records its top and shade.
    std::fill (columnTop.begin(), columnTop.end(), nearSlice);
    std::fill (columnShade.begin(), columnShade.end(), 0);
    const auto& depths = sliceDepths();
    for (auto d = depths.rbegin(); d != depths.rend(); ++d)
        drawSlice (*d, eye, sliceRemap (*d));
}

void CpuView::drawSlice (int depth, int eye, const std::array<uint8_t, 256>& remap)
{
    const int f = (int) forward;
    // Distance to the slice in sixteenths of a cell. When f crosses into the next cell, each map
    // row moves one slice nearer and the remainder restarts at 15, so its distance still shrinks
    // by just one.
    const int dz = 16 * depth + (15 - (f & 15));
    // The row where height 0 would appear. With 200 rows, eye 39168 and dz 640 it is 161; ground
    // of height 128 rises 51 rows from there to row 110.
    const int baseRow = depth == 1 ? nearSlice : (int) std::floor (unit * eye / dz) + horizon;
    const int64_t rise = depth == 1 ? 0 : (int64_t) std::floor (unit * 65536.0 / dz);
    const int mapRow = ((f >> 4) + depth) & 255;
    const auto step = (int64_t) std::floor (64.0 * dz / unit);
    // Lateral sixteenths shifted by 12 become 16.16 cells, matching the shifts that split `ray`
    // below.
    const int64_t centre = (int64_t) (int) lateral << 12;
    const auto* heights = terrain->heights.data() + mapRow * side;
    const auto* colours = terrain->colours.data() + mapRow * side;
    for (int x = 0; x < W; ++x)
    {
        const auto ray = (uint32_t) (centre + (int64_t) (x - W / 2) * step);
        const int cell = (int) (ray >> 16) & 255, next = (cell + 1) & 255, frac = (int) (ray >> 9) & 127;
        const int height = heights[cell] * 256 + (heights[next] - heights[cell]) * frac * 2;
        int top = baseRow - (int) ((height * rise) >> 16);
        // A top above the frame is stored as -1, so the next nearer slice starts filling at row 0.
        top = top < 0 ? -1 : std::min (top, H - 1);
        const int c0 = remap[colours[cell]], c1 = remap[colours[next]];
        const int shade = c0 * 256 + (c1 - c0) * frac * 2;
        const int previous = columnTop[(size_t) x];
        // Fills the rows from the farther slice's top to this one, blending the shades. From row
        // 100 at shade 20 to row 104 at shade 24, rows 101 to 104 get 20, 21, 22 and 23. A slice
        // that rises above the farther one draws nothing itself; the next nearer slice then paints
        // over what it hides.
        if (previous < top)
        {
            const int stepShade = (columnShade[(size_t) x] - shade) / (previous - top);
            int value = columnShade[(size_t) x];
            for (int row = previous + 1; row <= top; ++row, value += stepShade)
                frame[(size_t) (row * W + x)] = (uint8_t) (value >> 8);
        }
        columnShade[(size_t) x] = shade;
        columnTop[(size_t) x] = top;
    }
}

void CpuView::toImage()
{
    // The new image is left uncleared because the loops below write every pixel.
    if (image.isNull() || image.getWidth() != W || image.getHeight() != H)
        image = juce::Image (juce::Image::ARGB, W, H, false);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < H; ++y)
    {
        const auto* indexed = frame.data() + (size_t) (y * W);
        auto* line = pixels.getLinePointer (y);
        // Copies the packed colour whole, as `line` is a byte pointer. The palette is opaque, so
        // JUCE's premultiplied ARGB needs no conversion.
        for (int x = 0; x < W; ++x)
            std::memcpy (line + (size_t) x * sizeof (uint32_t), &palette[indexed[x]], sizeof (uint32_t));
    }
}
} // namespace tonewell::brasslark
