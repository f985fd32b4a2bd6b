/*
 * Builds the identifiers under which preferences are saved and looked up. The quoted text is the
 * actual key: changing it leaves values saved under the old text unread, whereas renaming only the
 * C++ constant does not affect saved settings.
 */
#include "constants/SettingsKeys.h"

namespace tonewell::keys
{
const juce::Identifier show_demo_player ("show_demo_player");
const juce::Identifier eq_row_on_top ("eq_row_on_top");
const juce::Identifier show_spectra ("show_spectra");
const juce::Identifier view_lit_by_guitar ("view_lit_by_guitar");
const juce::Identifier tuner_floor_db ("tuner_floor_db");
const juce::Identifier tuner_reference_hz ("tuner_reference_hz");
const juce::Identifier tuner_display ("tuner_display");
const juce::Identifier tuner_tuning ("tuner_tuning");
const juce::Identifier hum_mains ("hum_mains");
const juce::Identifier hum_last_on ("hum_last_on");
const juce::Identifier irs_gathered ("irs_gathered");
const juce::Identifier hum_width_playing ("hum_width_playing");
const juce::Identifier hum_width_quiet ("hum_width_quiet");
const juce::Identifier hum_up_to ("hum_up_to");
} // namespace tonewell::keys
