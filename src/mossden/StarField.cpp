/*
 * Builds a starry sky from a seeded generator and moves it on in time steps. The constructor draws
 * the stars, then three cloud images from layered noise, then the layers' placement. Each step
 * eases speed and steering, moves stars and layers by them and recycles those that have come too
 * close. TickClock picks the display ticks that count and supplies a dt within the range step
 * expects.
 */
#include "mossden/StarField.h"

#include "mossden/SkyFlight.h"

#include <cmath>

namespace tonewell::mossden
{
namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

float smooth (float t)
{
    t = std::clamp (t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

juce::Colour towards (juce::Colour a, juce::Colour b, float amount)
{
    return a.interpolatedWith (b, std::clamp (amount, 0.0f, 1.0f));
}
} // namespace

float nebulaNoise (const std::array<float, 256>& table, float x, float y)
{
    float sum = 0, weight = 0.5f, frequency = 1;
    for (int octave = 0; octave < 5; ++octave)
    {
        const float px = x * frequency, py = y * frequency;
        const float fx = std::floor (px), fy = std::floor (py);
        // Going through a signed integer keeps negative cells defined. The unsigned hash then
        // wraps, so a cell's right corner hashes exactly like its neighbour's left one and no
        // seams show.
        const auto ix = (std::uint32_t) (std::int32_t) fx, iy = (std::uint32_t) (std::int32_t) fy;
        const auto at = [&table] (std::uint32_t h) { return table[(h ^ (h >> 13)) & 255u]; };
        const std::uint32_t h = ix * 374761393u + iy * 668265263u;
        const float a = at (h), b = at (h + 374761393u), c = at (h + 668265263u), d = at (h + 374761393u + 668265263u);
        const float u = smooth (px - fx), v = smooth (py - fy);
        sum += weight * ((a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v);
        weight *= 0.5f;
        frequency *= 2.03f;
    }
    return sum;
}

float StarField::draw()
{
    seed = (seed * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
    // The top 32 bits over 2 to the 32nd can round up to 1.0f; the cap keeps the result below 1.
    return std::min ((float) ((double) (seed >> 16) / 4294967296.0), 0.99999988f);
}

juce::Image StarField::makeNebula()
{
    std::array<float, 256> table {};
    for (auto& t : table)
        t = draw();
    const float ox = 50 * draw(), oy = 50 * draw();
    juce::Image image (juce::Image::ARGB, nebulaWidth, nebulaHeight, true);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int j = 0; j < nebulaHeight; ++j)
        for (int k = 0; k < nebulaWidth; ++k)
        {
            const float u = (float) k / nebulaWidth, v = (float) j / nebulaHeight;
            const float nx = 3.2f * u + ox, ny = 1.6f * v + oy;
            const float q = nebulaNoise (table, nx, ny), r = nebulaNoise (table, nx + 5.2f, ny + 1.3f);
            const float nw = nebulaNoise (table, nx + 3.5f * q, ny + 3.5f * r);
            const float d = std::sqrt ((u - 0.5f) * 2 * (u - 0.5f) * 2 + (v - 0.5f) * 2 * (v - 0.5f) * 2);
            // Opacity fades out from d 0.55 to 1, so the image shows no hard border; d 0.775 with
            // nw 0.6 gives 0.5 * 0.5 * 0.85 = 0.2125.
            const float alpha = (1 - smooth ((d - 0.55f) / 0.45f)) * smooth ((nw - 0.42f) / 0.36f) * 0.85f;
            if (alpha <= 0)
                continue;
            auto colour = juce::Colour (0xff2a1260);
            colour = towards (colour, juce::Colour (0xff6a2bb8), smooth ((nw - 0.45f) * 4));
            colour = towards (colour, juce::Colour (0xffb04aa8), smooth ((nw - 0.68f) / 0.22f));
            colour = towards (colour, juce::Colour (0xffff8a3d), 0.7f * smooth ((nebulaNoise (table, 2 * nx + 9, 2 * ny) - 0.8f) / 0.15f));
            pixels.setPixelColour (k, j, alpha >= 1 ? colour : colour.withAlpha ((juce::uint8) juce::roundToInt (alpha * 255)));
        }
    return image;
}

StarField::StarField()
{
    // The order of draws from here on fixes the sky: an added or moved draw() changes everything
    // made after it.
    stars.resize (700);
    for (auto& s : stars)
    {
        s.x = (2 * draw() - 1) * 1.6f;
        s.y = (2 * draw() - 1) * 0.45f;
        s.z = 0.05f + 0.95f * draw();
        s.w = draw();
    }
    for (auto& n : nebulae)
        n = makeNebula();
    layers[0].image = 0;
    layers[0].phase = 0;
    layers[1].image = 1;
    layers[1].phase = 0.5f;
    for (auto& layer : layers)
    {
        layer.angle = twoPi * draw();
        layer.offsetX = draw() - 0.5f;
        layer.offsetY = (draw() - 0.5f) * 0.4f;
    }
}

void StarField::step (float dt, float flight, float steer)
{
    const float target = cruiseSpeed (std::clamp (flight, 0.0f, 1.0f), cpuSpeeds);
    // The exponential form makes the easing independent of the tick rate; speeding up has a 0.9 s
    // time constant, slowing down 0.5 s.
    speed += (float) (1 - std::exp (-dt / (target > speed ? 0.9 : 0.5))) * (target - speed);
    const float a = (float) (1 - std::exp (-dt / 0.15));
    s1 += a * (steer - s1);
    s2 += a * (s1 - s2);
    s3 += (float) (1 - std::exp (-dt / 0.2)) * (s2 - s3);
    lateral = (0.1f * speed + 0.06f) * s2;

    for (auto& s : stars)
    {
        s.z -= speed * dt;
        s.x -= lateral * dt;
        if (s.x < -1.6f)
            s.x += 3.2f;
        else if (s.x > 1.6f)
            s.x -= 3.2f;
        // Tested after the move, so no star leaves a step at z 0.03 or less, even one carried past
        // zero.
        if (s.z <= 0.03f)
        {
            s.x = (2 * draw() - 1) * 1.6f;
            s.y = (2 * draw() - 1) * 0.45f;
            s.z = 1;
            s.w = draw();
        }
    }
    for (auto& layer : layers)
    {
        layer.phase += (0.3f * speed + 0.025f) * dt;
        layer.drift -= (3.2f * layer.phase * layer.phase + 0.7f) * 0.8f * lateral * dt;
        if (layer.phase >= 1)
        {
            // Subtracting 1 instead of zeroing keeps the overshoot (1.02 becomes 0.02), so the
            // layers stay half a cycle apart.
            layer.phase -= 1;
            layer.drift = 0;
            layer.image = (layer.image + 2) % 3;
            layer.angle = twoPi * draw();
            layer.offsetX = draw() - 0.5f;
            layer.offsetY = (draw() - 0.5f) * 0.4f;
        }
    }
}

double TickClock::accept (double now)
{
    // A dropped tick leaves `previous` alone, so its time goes into the next accepted step: at 120
    // Hz every second tick is taken, with about 0.0167 s.
    if (started && now - lastAccepted < 1.0 / 62.0)
        return -1;
    const double dt = started ? std::clamp (now - previous, 0.0, 0.05) : 0.0;
    started = true;
    lastAccepted = previous = now;
    return dt;
}
} // namespace tonewell::mossden
