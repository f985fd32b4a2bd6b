/*
 * Meters two peak readers and lets the mouse set a volume parameter on the same small widget. The
 * timer reads the peaks into `inDb` and `outDb`, which paint and the tooltip then use, and asks
 * for a repaint only when the picture would differ. Volume changes take another way: mouse input
 * writes through the attachment, whose callback repaints the hand. Without attachOutFader the
 * widget is a plain meter, and volume, handCentre and setVolume mustn't be called.
 */
#include "editor/LevelColumns.h"
#include "editor/DrawnValue.h"

#include "constants/Palette.h"
#include "editor/MeterRail.h"
#include "editor/UiText.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
constexpr float floorDb = -48.0f;
const juce::Colour hand { 0xffff8a3du };
const juce::Colour track { 0xff0f0f16u };

float peakToDb (const std::function<float()>& peak)
{
    const float p = peak ? peak() : 0.0f;
    // Zero has no logarithm, so silence, a missing reader and NaN all give the floor. A peak of
    // 0.5 reads about -6 dB.
    return p > 0.0f ? std::max (20.0f * std::log10 (p), floorDb) : floorDb;
}

// Shortest form of a window edge: -18, not -18.0.
juce::String shortest (float v)
{
    return std::abs (v - std::round (v)) < 1.0e-4f ? juce::String (static_cast<int> (std::round (v))) : juce::String (v);
}
} // namespace

LevelColumns::LevelColumns()
{
    startTimerHz (30);
}

LevelColumns::~LevelColumns()
{
    stopTimer();
}

void LevelColumns::attachOutFader (juce::RangedAudioParameter& parameter)
{
    volumeParam = &parameter;
    // The old attachment is destroyed before its successor is made, so two never serve this widget
    // at once.
    volumeAttachment.reset();
    volumeAttachment = std::make_unique<PolledAttachment> (parameter, [this] (float) { repaint(); });
    volumeAttachment->sendInitialUpdate();
}

float LevelColumns::pixelsPerUnit() const
{
    const float h = std::max (static_cast<float> (getHeight()) - 4.0f, 0.0f);
    const auto range = volumeParam != nullptr ? volumeParam->getNormalisableRange().getRange() : juce::Range<float> (0.0f, 1.0f);
    // The hand is 6 px tall, so its centre travels h - 6 pixels over the whole range. At height
    // 130 and a range of -12 to 12 that is 120 / 24 = 5 px per unit. The lower limits keep both
    // this division and the one in mouseDrag away from zero.
    return std::max ((h - 6.0f) / std::max (range.getLength(), 0.001f), 0.001f);
}

float LevelColumns::levelY (float db) const
{
    const float h = std::max (static_cast<float> (getHeight()) - 4.0f, 0.0f);
    // Maps -48..0 dB to the column's height, upside down because y grows downwards. With h = 96,
    // -12 dB is a fraction of 0.75, which puts the level at y = 26.
    return 2.0f + h - drawnValue ((db + 48.0f) / 48.0f, 0.0f, 1.0f, 0.0f) * h;
}

juce::Range<float> LevelColumns::window() const
{
    return trainedWindow ? trainedWindow() : juce::Range<float> (-18.0f, -6.0f);
}

float LevelColumns::volume() const
{
    return volumeParam->convertFrom0to1 (volumeParam->getValue());
}

float LevelColumns::handCentre() const
{
    const float h = std::max (static_cast<float> (getHeight()) - 4.0f, 0.0f);
    const auto range = volumeParam->getNormalisableRange().getRange();
    const float middle = (range.getStart() + range.getEnd()) / 2.0f;
    // The middle of the range sits at the middle of the column and larger values move up. At 5 px
    // per unit and height 130, a value 6 above the middle is centred at 65 - 30 = 35.
    return h / 2.0f + 2.0f - (drawnValue (volume(), range.getStart(), range.getEnd(), middle) - middle) * pixelsPerUnit();
}

void LevelColumns::setVolume (float value, bool asGesture)
{
    // Snapping comes first, so the host gets a legal value. A write that isn't a complete gesture
    // needs the gesture opened by mouseDown.
    const float snapped = volumeParam->getNormalisableRange().snapToLegalValue (value);
    if (asGesture)
        volumeAttachment->setValueAsCompleteGesture (snapped);
    else
        volumeAttachment->setValueAsPartOfGesture (snapped);
}

void LevelColumns::timerCallback()
{
    // A bar jumps up at once and falls by two thirds of a dB per tick, 20 dB a second at 30 Hz; a
    // full bar takes 72 ticks to reach the floor.
    inDb = std::max (inDb - 0.6666667f, peakToDb (inPeak));
    outDb = std::max (outDb - 0.6666667f, peakToDb (outPeak));
    // A steady or silent meter changes nothing on screen: the widget (two thin columns under
    // one hand) is repainted only when a bar moved by a pixel row or the trained window moved.
    const int in = pictureKey (inDb), out = pictureKey (outDb);
    const auto w = window();
    if (in == shownIn && out == shownOut && w == shownWindow)
        return;
    shownIn = in;
    shownOut = out;
    shownWindow = w;
    repaintArea (getLocalBounds());
}

int LevelColumns::pictureKey (float db) const
{
    // The bar's clip starts at the whole pixel row of its top, and its colours switch at -6 dB.
    return static_cast<int> (levelY (db)) * 2 + (db > -6.0f ? 1 : 0);
}

void LevelColumns::repaintArea (juce::Rectangle<int> area)
{
    repaint (area);
}

void LevelColumns::paint (juce::Graphics& g)
{
    const float h = std::max (static_cast<float> (getHeight()) - 4.0f, 0.0f);
    const auto w = window();
    for (const auto& [x, db] : { std::pair<float, float> { 0.0f, inDb }, std::pair<float, float> { 14.0f, outDb } })
    {
        const juce::Rectangle<float> column (x, 2.0f, 8.0f, h);
        g.setColour (track);
        g.fillRoundedRectangle (column, 2.0f);
        meterrail::drawLevel (g, db > -6.0f, column, levelY (db));
        g.setColour (theme::lilac);
        // Half the line's thickness is taken off, so the 1.5 px mark is centred on the window's
        // edge.
        g.fillRect (juce::Rectangle<float> (x, levelY (w.getStart()) - 0.75f, 8.0f, 1.5f));
        g.fillRect (juce::Rectangle<float> (x, levelY (w.getEnd()) - 0.75f, 8.0f, 1.5f));
    }
    if (volumeParam != nullptr)
    {
        const float c = handCentre();
        g.setColour (juce::Colour (0x73000000u));
        g.fillRoundedRectangle (10.0f, c - 3.0f, 16.0f, 6.0f, 2.0f);
        g.setColour (dragging ? hand.brighter (0.25f) : hand);
        g.fillRoundedRectangle (11.0f, c - 2.0f, 14.0f, 4.0f, 1.5f);
    }
}

void LevelColumns::mouseDown (const juce::MouseEvent& e)
{
    // Presses left of x = 11 belong to the IN column and start no drag; `dragging` stays false, so
    // the drag and release handlers ignore them too.
    if (volumeParam == nullptr || e.position.x < 11.0f)
        return;
    dragging = true;
    dragStartValue = volume();
    // The owner hears of the drag before the gesture begins, and in mouseUp only after it has
    // ended, so its bracket encloses the whole gesture.
    if (onDragState)
        onDragState (true);
    volumeAttachment->beginGesture();
    repaint();
}

void LevelColumns::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    const float dy = std::round (e.position.y - e.mouseDownPosition.y);
    // Counts from the value at the press rather than the last snapped one, so small moves aren't
    // lost to snapping. At 5 px per unit, 10 px up adds 2.
    setVolume (dragStartValue - dy / pixelsPerUnit(), false);
}

void LevelColumns::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    dragging = false;
    volumeAttachment->endGesture();
    if (onDragState)
        onDragState (false);
    repaint();
}

void LevelColumns::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (volumeParam == nullptr || e.position.x < 11.0f)
        return;
    // JUCE sends the double click after the second mouseUp, so the drag's gesture is already
    // closed and this reset forms one of its own.
    volumeAttachment->setValueAsCompleteGesture (volumeParam->convertFrom0to1 (volumeParam->getDefaultValue()));
}

void LevelColumns::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (volumeParam == nullptr || wheel.deltaY == 0.0f)
        return;
    // Only the wheel's direction counts, not its speed; a reversed wheel is turned back. Unlike a
    // press, it works over the IN column too.
    float step = wheel.deltaY > 0.0f ? 0.5f : -0.5f;
    if (wheel.isReversed)
        step = -step;
    setVolume (volume() + step, true);
}

juce::String LevelColumns::getTooltip()
{
    // A tooltip request carries no position, so the mouse is asked for it to tell the two columns
    // apart.
    return tooltipAt (getMouseXYRelative().toFloat().x);
}

juce::String LevelColumns::tooltipAt (float x) const
{
    const bool out = std::round (x) >= 11.0f;
    const float shown = out ? outDb : inDb;
    juce::String text = out ? "OUT, what the pedal hands the amp: " : "IN, what comes into the pedal: ";
    text << (shown > -47.5f ? juce::String (shown, 1) + " dBFS peak" : juce::String ("silence"));
    const auto w = window();
    text << ". The amp's trained window here: " << shortest (w.getStart()) << " to " << shortest (w.getEnd()) << " dBFS.";
    if (out && volumeParam != nullptr)
    {
        const float v = volume();
        // Near-whole values lose their decimal: 3.02 reads +3 and 3.5 reads +3.5. Values up to
        // 0.05 get no plus, so a zero stays bare.
        auto value = std::abs (v - std::round (v)) < 0.05f ? juce::String (static_cast<int> (std::round (v))) : juce::String (v, 1);
        if (v > 0.05f)
            value = "+" + value;
        text << "\nVOLUME " << value << " dB: drag or scroll the orange hand, double-click for noon (as loud as what came in).";
    }
    return text;
}

} // namespace tonewell
