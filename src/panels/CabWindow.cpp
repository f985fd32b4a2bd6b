/*
 * Gives the shared cabinet look eleven colours by position, so their order is part of the
 * contract, and routes its lettering through the ui helpers.
 */
#include "panels/CabWindow.h"

#include "cabinet/Look.h"
#include "editor/UiText.h"

namespace tonewell
{
void CabWindow::useOurLook()
{
    auto& look = cabir::Look::instance();
    // The rig's palette entries, in the look's slot order.
    look.colours = { 0xffff8a3du, 0xff9778ffu, 0xffb9a6ffu, 0xff111119u, 0xff15151fu, 0xff050509u,
                     0x1f9778ffu, 0x3d9778ffu, 0xffece9f6u, 0xffa6a2bdu, 0xff6f6b86u };
    look.font = [] (float height) { return ui::font (ui::typeface(), height); };
    // The look passes tracking before justification, whereas ui::drawText takes font,
    // justification, area and then tracking.
    look.drawText = [] (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                        float tracking, juce::Justification justification) { ui::drawText (g, text, font, justification, area, tracking); };
    look.measure = [] (const juce::String& text, const juce::Font& font, float tracking) { return ui::textWidth (text, font, tracking); };
}
} // namespace tonewell
