#pragma once

#include "face/Picture.h"

namespace tonewell::devtools
{
// A stand-in product picture for the gallery and the benchmarks: a shaded console panel
// with wells under the controls, engraved lettering and a worn badge with the maker's mark.
class FaceDemoPicture : public face::Picture
{
public:
    FaceDemoPicture();
    void paintBase (juce::Graphics& g, float scale) override;
    void paintLive (juce::Graphics& g) override;
};
} // namespace tonewell::devtools
