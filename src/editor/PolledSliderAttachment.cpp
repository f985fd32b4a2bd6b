/*
 * Sets a slider up from a parameter and keeps the two in step through a PolledAttachment.
 * Parameter changes arrive in show, which moves the slider; slider changes go back as parts of a
 * gesture opened and closed by the drag. The showing flag separates the directions, so a value
 * coming from the parameter is not sent back to it.
 */
#include "editor/PolledSliderAttachment.h"

namespace tonewell
{
namespace
{
// The parameter's own mapping, for the slider's (start, end) given at each call.
juce::NormalisableRange<double> sliderRangeOf (const juce::RangedAudioParameter& parameter)
{
    const auto own = parameter.getNormalisableRange();
    auto withEnds = [own] (double start, double end) {
        auto r = own;
        r.start = (float) start;
        r.end = (float) end;
        return r;
    };
    juce::NormalisableRange<double> range (
        own.start, own.end, [withEnds] (double s, double e, double v) { return (double) withEnds (s, e).convertFrom0to1 ((float) v); },
        [withEnds] (double s, double e, double v) { return (double) withEnds (s, e).convertTo0to1 ((float) v); },
        [withEnds] (double s, double e, double v) { return (double) withEnds (s, e).snapToLegalValue ((float) v); });
    // The functions above do the mapping; these fields are copied for code that reads them from
    // the range directly.
    range.interval = own.interval;
    range.skew = own.skew;
    range.symmetricSkew = own.symmetricSkew;
    return range;
}
} // namespace

PolledSliderAttachment::PolledSliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& s, juce::UndoManager* undoManager)
    : slider (s), attachment (parameter, [this] (float value) { show (value); }, undoManager)
{
    auto* p = &parameter;
    // These functions stay on the slider after this object is gone, so the parameter must outlive
    // their use.
    slider.valueFromTextFunction = [p] (const juce::String& text) { return (double) p->convertFrom0to1 (p->getValueForText (text)); };
    slider.textFromValueFunction = [p] (double value) { return p->getText (p->convertTo0to1 ((float) value), 0); };
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    // The range must be in place before the first value, which the slider would otherwise fit to
    // its old range.
    slider.setNormalisableRange (sliderRangeOf (parameter));
    sendInitialUpdate();
    // Setting an equal value does not trigger valueChanged, so it is called here for that case
    // too.
    slider.valueChanged();
    slider.addListener (this);
}

PolledSliderAttachment::~PolledSliderAttachment()
{
    slider.removeListener (this);
}

void PolledSliderAttachment::sendInitialUpdate()
{
    attachment.sendInitialUpdate();
}

void PolledSliderAttachment::show (float value)
{
    const juce::ScopedValueSetter<bool> quiet (showing, true);
    // The notification must be synchronous: a later one would find showing false again and write
    // the value back.
    slider.setValue (value, juce::sendNotificationSync);
}

void PolledSliderAttachment::sliderValueChanged (juce::Slider*)
{
    if (! showing)
        attachment.setValueAsPartOfGesture ((float) slider.getValue());
}

void PolledSliderAttachment::sliderDragStarted (juce::Slider*)
{
    attachment.beginGesture();
}

void PolledSliderAttachment::sliderDragEnded (juce::Slider*)
{
    attachment.endGesture();
}
} // namespace tonewell
