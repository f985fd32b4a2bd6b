/*
 * Wraps a styled slider as a popup menu item and ties it to a parameter through an attachment.
 */
#include "face/menus/FreeValue.h"

#include <algorithm>

namespace tonewell::phasermenu
{
namespace
{
juce::Slider& styled (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 72, 22);
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffff8a3d));
    slider.setColour (juce::Slider::trackColourId, juce::Colour (0xff9778ff));
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffb9a6ff));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x479778ff));
    return slider;
}
} // namespace

FreeValue::FreeValue (juce::RangedAudioParameter& parameter)
    : juce::PopupMenu::CustomComponent (false), attachment (parameter, styled (slider), nullptr)
{
    addAndMakeVisible (slider);
}

FreeValue::~FreeValue() = default;

void FreeValue::resized()
{
    slider.setBounds (8, 3, std::max (getWidth() - 16, 0), std::max (getHeight() - 6, 0));
}

void FreeValue::getIdealSize (int& width, int& height)
{
    width = 240;
    height = 30;
}
} // namespace tonewell::phasermenu
