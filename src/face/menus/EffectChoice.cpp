/*
 * Turns a menu result into a parameter change or a division callback. Place ids are tried first;
 * what remains is read as a delay division or a reverb type.
 */
#include "face/menus/EffectChoice.h"

namespace tonewell::face
{
void applyEffectChoice (juce::AudioProcessorValueTreeState& state, Effect effect, int id, const std::function<void (int)>& setDivision)
{
    if (id == 0 || effect == Effect::phaser)
        return;
    auto* place = state.getParameter (effect == Effect::delay ? "delay_place" : "reverb_place");
    if (place != nullptr && (id == 9001 || id == 9002))
    {
        place->beginChangeGesture();
        place->setValueNotifyingHost (place->convertTo0to1 (id == 9002 ? 1.0f : 0.0f));
        place->endChangeGesture();
        return;
    }
    if (effect == Effect::delay)
    {
        // Items count from 1 because 0 means dismissed, so id 13 is division index 12.
        if (id >= 1 && id <= 13 && setDivision)
            setDivision (id - 1);
        return;
    }
    if (id >= 1 && id <= 6)
        if (auto* type = state.getParameter ("reverb_type"))
            type->setValueNotifyingHost (type->convertTo0to1 ((float) (id - 1)));
}
} // namespace tonewell::face
