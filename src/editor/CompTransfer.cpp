/*
 * Plots the compressor's curve over a 1:1 diagonal and turns a vertical drag into a choice of
 * ratio. mouseDown stores how far the pointer is from the curve's end, mouseDrag opens the edit
 * once the pointer has really moved and feeds the corrected height to ratioNearest, and mouseUp
 * closes the edit. Drawing and dragging share yForOutput, so the picked ratio matches the picture.
 */
#include "editor/CompTransfer.h"

#include "editor/BlockFrame.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
CompTransfer::CompTransfer (ProcessorFace& processor)
{
    params.bind (processor);
    for (auto* p : { params.amount, params.character, params.ratio, params.threshold })
        if (p != nullptr)
            attachments.push_back (std::make_unique<PolledAttachment> (*p, [this] (float) { repaint(); }));
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

CompTransfer::~CompTransfer()
{
    // Being deleted in the middle of a drag would otherwise leave the edit open.
    if (params.editing)
        params.endRatioEdit();
    attachments.clear();
}

float CompTransfer::xForInput (float inDb) const
{
    // One pixel is kept free on each side: at width 98, -24 dB lands on 1 + 0.5 * 96 = 49.
    return 1.0f + (inDb + 48.0f) / 48.0f * std::max (static_cast<float> (getWidth()) - 2.0f, 0.0f);
}

float CompTransfer::yForOutput (float outDb) const
{
    const float ih = std::max (static_cast<float> (getHeight()) - 2.0f, 0.0f);
    return ih + 1.0f - (outDb + 48.0f) / 48.0f * ih;
}

float CompTransfer::endY (float ratio) const
{
    return yForOutput (compStaticCurve (params.character, 0.0f, params.value (params.threshold, 0.0f), ratio));
}

float CompTransfer::ratioNearest (float y) const
{
    float best = compRatios[0];
    float bestDistance = std::abs (endY (best) - y);
    for (float r : compRatios)
    {
        const float d = std::abs (endY (r) - y);
        // The strict comparison keeps the earlier ratio when two are equally near.
        if (d < bestDistance)
        {
            best = r;
            bestDistance = d;
        }
    }
    return best;
}

void CompTransfer::mouseDown (const juce::MouseEvent& e)
{
    popupPress = isPopupClick (e);
    if (popupPress)
    {
        if (onRightClick)
            onRightClick (e.getScreenPosition());
        return;
    }
    // Keeps the curve's end at its distance from the pointer, so grabbing it off centre does not
    // make the ratio jump.
    grabOffset = endY (params.value (params.ratio, 4.0f)) - e.position.y;
}

void CompTransfer::mouseDrag (const juce::MouseEvent& e)
{
    if (popupPress)
        return;
    if (! params.editing)
    {
        // Under 4 pixels of travel no edit begins, so a mere click leaves no undo step; once
        // editing, the distance is not tested again.
        if (juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) < 4)
            return;
        params.beginRatioEdit();
    }
    // The ratio is left alone while the threshold is above -0.5 dB; the edit stays open until
    // mouseUp.
    if (params.value (params.threshold, 0.0f) > -0.5f)
        return;
    params.setRatio (ratioNearest (e.position.y + grabOffset));
}

void CompTransfer::mouseUp (const juce::MouseEvent&)
{
    if (params.editing)
        params.endRatioEdit();
    popupPress = false;
}

void CompTransfer::paint (juce::Graphics& g)
{
    const float iw = std::max (static_cast<float> (getWidth()) - 2.0f, 0.0f);
    const float ih = std::max (static_cast<float> (getHeight()) - 2.0f, 0.0f);
    g.setColour (juce::Colour (0xff121218u));
    g.fillRoundedRectangle (1.0f, 1.0f, iw, ih, 3.0f);
    g.setColour (juce::Colour (0x1f9778ffu));
    g.drawLine (1.0f, ih + 1.0f, 1.0f + iw, 1.0f, 1.0f);

    const float threshold = params.value (params.threshold, 0.0f);
    const float ratio = params.value (params.ratio, 4.0f);
    juce::Path curve;
    for (int i = 0; i <= 96; ++i)
    {
        // 97 points half a dB apart, from -48 to exactly 0 dB.
        const float in = -48.0f + 0.5f * static_cast<float> (i);
        const juce::Point<float> point (xForInput (in), yForOutput (compStaticCurve (params.character, in, threshold, ratio)));
        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }
    g.setColour (juce::Colour (0xd9ff8a3du));
    g.strokePath (curve, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace tonewell
