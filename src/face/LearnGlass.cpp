/*
 * Shows one learn run from its start to its dismissal. The callbacks installed in the constructor
 * drive it: a start callback enters begin, which resets the state and starts the timer, and a take
 * callback enters showResult, which stores the text. Whether message is empty is the state that
 * paint and timerCallback share: while it is empty each tick repaints the growing trace, and once
 * it holds text the ticks count down to close. The readings are fetched from the learners at each
 * paint, so nothing of the trace is stored here.
 */
#include "face/LearnGlass.h"

#include "editor/GateLearner.h"
#include "editor/HumLearner.h"
#include "face/FaceColours.h"
#include "face/FaceFont.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
namespace
{
constexpr float titleHeight = 28.655859f;
constexpr float labelHeight = 25.471876f;
constexpr float smallest = 26.125002f;

juce::Font titleFont()
{
    return font (21.2265625f).withExtraKerningFactor (0.04f);
}
} // namespace

// The callbacks capture this, so the glass must stay at its address while they are installed; the
// destructor takes them off again.
LearnGlass::LearnGlass (GateLearner& gate, HumLearner& hum) : gateLearner (&gate), humLearner (&hum)
{
    gate.onStarted = [this] { begin (false); };
    gate.onTake = [this] (const GateLearner::Take& take) {
        // Kind 0 carries a level, rounded for display, so -42.4 shows as "-42 dB"; it is also the
        // one kind that counts as good.
        showResult (take.kind == 0 ? juce::String (juce::roundToInt (take.value)) + " dB" : take.kind == 2 ? "CANCELLED" : "NOTHING HEARD",
                    take.kind == 0);
    };
    hum.onStarted = [this] { begin (true); };
    hum.onTake = [this] (const HumLearner::Take& take) { showResult (humTakeText (take), take.kind == 0 && take.status == 0 && take.found); };
}

LearnGlass::~LearnGlass()
{
    // The learners are reached through plain pointers here, so they must still exist when the
    // glass is destroyed.
    stopTimer();
    gateLearner->onStarted = nullptr;
    gateLearner->onTake = nullptr;
    humLearner->onStarted = nullptr;
    humLearner->onTake = nullptr;
}

void LearnGlass::begin (bool hum)
{
    humMode = hum;
    // A message left from the last run would make the timer count down instead of tracing, and
    // with countdown at 0 the first tick would close the glass.
    message.clear();
    countdown = 0;
    active = true;
    if (onShow)
        onShow (true);
    startTimerHz (30);
    repaint();
}

// Relies on the timer that begin started. The text must not be empty, since an empty message means
// the learn is still listening.
void LearnGlass::showResult (const juce::String& text, bool ok)
{
    good = ok;
    message = text;
    // The tick that finds 1 closes the glass, which is the 300th after this.
    countdown = 300;
    repaint();
}

void LearnGlass::close()
{
    stopTimer();
    message.clear();
    // Cleared before onShow runs, so a handler that asks isActive gets the new state; begin sets
    // it before its call for the same reason.
    active = false;
    if (onShow)
        onShow (false);
    repaint();
}

void LearnGlass::timerCallback()
{
    if (message.isNotEmpty())
    {
        if (countdown-- <= 1)
            close();
        return;
    }
    repaint();
}

// A cancel leaves the glass up; only with both learners idle does a click close it.
void LearnGlass::mouseDown (const juce::MouseEvent&)
{
    if (gateLearner->isRunning())
        gateLearner->cancel();
    else if (humLearner->isRunning())
        humLearner->cancel();
    else
        close();
}

juce::Colour LearnGlass::messageColour() const
{
    return good ? colours::white : colours::ink;
}

juce::Rectangle<float> LearnGlass::graphArea() const
{
    float w = std::max ((float) getWidth() - 2.0f * inset.x, 0.0f);
    float h = std::max ((float) getHeight() - 2.0f * inset.y, 0.0f);
    // With no width left the height is dropped too, so the area is plainly empty.
    if (w <= 0.0f)
        w = h = 0.0f;
    juce::Rectangle<float> area (inset.x, inset.y, w, h);
    // Each cut is limited to the height that is left, so a low glass ends at height 0. With 80
    // units inside the insets, about 47.3 remain for the graph.
    area.removeFromTop (std::min (area.getHeight(), titleHeight));
    area.removeFromTop (std::min (area.getHeight(), 4.0f));
    return area;
}

float LearnGlass::levelY (float db, juce::Rectangle<float> graph)
{
    // Gives 0 to 80 above the floor: -50 dB gives 40, half way up the graph, and minus infinity
    // gives 0.
    const float v = db < -90.0f ? 0.0f : std::min (db, -10.0f) + 90.0f;
    return graph.getBottom() + v * graph.getHeight() / -80.0f;
}

juce::Array<juce::Point<float>> LearnGlass::tracePoints() const
{
    const auto& readings = humMode ? humLearner->getReadings() : gateLearner->getReadings();
    juce::Array<juce::Point<float>> points;
    const int count = (int) readings.size();
    if (count < 2)
        return points;
    // The larger count sets the span, so a run longer than expected is squeezed to the width
    // instead of leaving the graph. With 100 ticks expected and 51 readings the last point lies at
    // 50/99 of the width. Two or more readings are certain here, so the span is at least 1 and the
    // division below is sound.
    const int span = humMode ? std::max (humLearner->expectedTicks(), count) - 1 : std::max (GateLearner::ticks, count) - 1;
    const auto graph = graphArea();
    const float step = graph.getWidth() / (float) span;
    for (int j = 0; j < count; ++j)
        points.add ({ graph.getX() + (float) j * step, levelY (readings[(size_t) j], graph) });
    return points;
}

juce::Font LearnGlass::resultFont (const juce::String& text) const
{
    const auto graph = graphArea();
    auto f = font (39.1875f).withExtraKerningFactor (0.06f);
    const float tw = textWidth (f, text);
    // Width is taken as proportional to height: a text 500 wide in a graph 400 wide goes from
    // 39.1875 to 31.35. The floor wins over the fit.
    if (tw > graph.getWidth() && tw > 0.0f)
        f = f.withHeight (std::max (graph.getWidth() * f.getHeight() / tw, smallest));
    // Works on the height already reduced above. Lowering it again only narrows the text, so the
    // width needs no second check.
    if (f.getHeight() > graph.getHeight())
        f = f.withHeight (std::max (graph.getHeight(), smallest));
    return f;
}

void LearnGlass::paint (juce::Graphics& g)
{
    if (! active)
        return;

    float w = std::max ((float) getWidth() - 2.0f * inset.x, 0.0f);
    float h = std::max ((float) getHeight() - 2.0f * inset.y, 0.0f);
    if (w <= 0.0f)
        w = h = 0.0f;
    juce::String title = humMode ? "HUM LEARN" : "LEARN";
    if (message.isEmpty())
        title << juce::String::fromUTF8 (" \xe2\x80\x94 STAY QUIET");
    g.setFont (titleFont());
    g.setColour (colours::ink);
    g.drawText (title, juce::Rectangle<float> (inset.x, inset.y, w, std::min (h, titleHeight)), juce::Justification::centredLeft, false);

    const auto graph = graphArea();
    const auto points = tracePoints();
    if (points.size() >= 2)
    {
        juce::Path fill, line;
        // The fill starts and ends on the bottom edge, under the first and last points, so it
        // covers just the part of the graph reached so far.
        fill.startNewSubPath (graph.getX(), graph.getBottom());
        for (const auto& p : points)
            fill.lineTo (p);
        fill.lineTo (points.getLast().x, graph.getBottom());
        fill.closeSubPath();
        line.startNewSubPath (points.getFirst());
        for (int i = 1; i < points.size(); ++i)
            line.lineTo (points[i]);
        // The trace stays visible behind the result but faded, with the fill at 0.18 x 0.35 =
        // 0.063.
        const float a = message.isEmpty() ? 1.0f : 0.35f;
        g.setColour (colours::withAlpha (colours::violet, 0.18f * a));
        g.fillPath (fill);
        g.setColour (colours::withAlpha (colours::violet, a));
        g.strokePath (line, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    if (! humMode && gateLearner->isRunning() && message.isEmpty())
    {
        const float T = gateLearner->proposal();
        // A proposal of -999 or less is treated as none, and neither line nor label is drawn.
        if (T > -999.0f)
        {
            const float yT = levelY (T, graph);
            if (graph.getWidth() >= 0.1f)
            {
                const float dashes[] = { 8.0f, 6.0f };
                g.setColour (colours::lilac);
                g.drawDashedLine ({ graph.getX(), yT, graph.getRight(), yT }, dashes, 2, 2.0f);
            }
            // The label sits 2 units above the line and moves below it when it would rise past the
            // graph. With the graph's top at 40 and the line at 60 it would start near 32.5, so it
            // starts at 62.
            float ly = yT - labelHeight - 2.0f;
            if (ly < graph.getY())
                ly = yT + 2.0f;
            g.setColour (colours::white);
            g.setFont (titleFont());
            g.drawText (juce::String (juce::roundToInt (T)) + " dB", juce::Rectangle<float> (graph.getRight() - 160.0f, ly, 160.0f, labelHeight),
                        juce::Justification::centredRight, false);
        }
    }

    if (message.isNotEmpty())
    {
        g.setFont (resultFont (message));
        g.setColour (messageColour());
        g.drawText (message, graph, juce::Justification::centred, false);
    }
}
} // namespace tonewell::face
