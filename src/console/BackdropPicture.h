#pragma once

#include "face/Picture.h"

namespace tonewell::face
{
struct FaceArt;
struct ConsolePlaces;

// A product picture that is its background art, stretched over the whole stage; a dark
// stage when the art is missing. Where the background leaves them out (the dashboards),
// it also draws the beds of the current channel's controls from the layout: a socket under
// each tone knob and the key frame around the switch keys, so they follow the channel's
// knob and key count. Message thread.
class BackdropPicture : public Picture
{
public:
    struct Beds
    {
        const juce::Image* socket = nullptr;      // drawn at socketSize x the knob row's scale
        float socketSize = 0;
        const juce::Image* keyFrame[3] = {};      // left end, middle cell, right end
        float frameLeft = 0, frameRight = 0;      // the ends' widths at scale 1
    };

    // The beds of art with a key frame (the dashboards, whose background leaves the tone
    // sockets and the key frame out), sized by the places; none for other art.
    static Beds bedsOf (const FaceArt& art, const ConsolePlaces& places);

    explicit BackdropPicture (juce::Image background);
    BackdropPicture (juce::Image background, Beds beds);
    ~BackdropPicture() override;

    void paintBase (juce::Graphics& g, float scale) override;
    void paintOverBase (juce::Graphics& g, float scale) override;

private:
    void paintSockets (juce::Graphics& g) const;
    void paintKeyFrame (juce::Graphics& g) const;

    juce::Image background;
    Beds beds;
};
} // namespace tonewell::face
