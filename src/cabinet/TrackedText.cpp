#include "cabinet/TrackedText.h"

namespace cabir
{
float TrackedText::width (float span, int glyphCount, float tracking, float height)
{
    if (glyphCount <= 0)
        return 0.0f;
    return span + static_cast<float> (glyphCount - 1) * tracking * height;
}

float TrackedText::left (float areaX, float areaWidth, float textWidth, int flags)
{
    if ((flags & horizontallyCentred) != 0)
        return areaX + (areaWidth - textWidth) / 2.0f;
    if ((flags & right) != 0)
        return areaX + areaWidth - textWidth;
    return areaX;
}

float TrackedText::baseline (float areaY, float areaHeight, float ascent, float descent, int flags)
{
    if ((flags & top) != 0)
        return areaY + ascent;
    if ((flags & bottom) != 0)
        return areaY + areaHeight - descent;
    return areaY + areaHeight / 2.0f + (ascent - descent) / 2.0f;
}

float TrackedText::glyphX (float left, float laidOutX, float firstLaidOutX, int index, float tracking, float height)
{
    return left + (laidOutX - firstLaidOutX) + static_cast<float> (index) * tracking * height;
}
} // namespace cabir
