#pragma once

#include "au/vst3/ConnectionForward.h"
#include "au/vst3/UnitInfoForward.h"
#include "au/vst3/Vst3Sdk.h"

#include <atomic>

namespace tonewell::au::vst3
{
// One VST3 edit controller of the plug-in: JUCE's controller inside, every call handed to
// it, every interface of JUCE's own (the one its component finds it by) answered by it.
// Ours: each view it creates comes inside a ViewShell that keeps the plug-in's processor
// for as long as the host keeps the view, whatever it has terminated and released before.
//
// Threads: the host's UI thread, as the VST3 rules have it for controllers.
class ControllerShell final : public Steinberg::Vst::IEditController,
                              public Steinberg::Vst::IEditController2,
                              public ConnectionForward,
                              public Steinberg::Vst::IMidiMapping,
                              public UnitInfoForward
{
public:
    // Takes over the caller's reference to JUCE's controller; null when that is not one.
    static ControllerShell* wrap (Steinberg::FUnknown* juceController);

    // FUnknown
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // IEditController
    Steinberg::tresult PLUGIN_API setComponentState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) override;
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::tresult PLUGIN_API getParameterInfo (Steinberg::int32 paramIndex, Steinberg::Vst::ParameterInfo& info) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized,
                                                         Steinberg::Vst::String128 string) override;
    Steinberg::tresult PLUGIN_API getParamValueByString (Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                                                         Steinberg::Vst::ParamValue& valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue plainValue) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API setParamNormalized (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API setComponentHandler (Steinberg::Vst::IComponentHandler* handler) override;
    Steinberg::IPlugView* PLUGIN_API createView (Steinberg::FIDString name) override;

    // IEditController2
    Steinberg::tresult PLUGIN_API setKnobMode (Steinberg::Vst::KnobMode mode) override;
    Steinberg::tresult PLUGIN_API openHelp (Steinberg::TBool onlyCheck) override;
    Steinberg::tresult PLUGIN_API openAboutBox (Steinberg::TBool onlyCheck) override;

    // IMidiMapping
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment (Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                               Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                               Steinberg::Vst::ParamID& id) override;

private:
    ControllerShell (Steinberg::Vst::IEditController* controller, Steinberg::Vst::IEditController2* controller2,
                     Steinberg::Vst::IConnectionPoint* connection, Steinberg::Vst::IMidiMapping* midi, Steinberg::Vst::IUnitInfo* units);
    ~ControllerShell();

    std::atomic<Steinberg::uint32> references { 1 };
    Steinberg::Vst::IEditController* const controller;
    Steinberg::Vst::IEditController2* const controller2;
    Steinberg::Vst::IMidiMapping* const midi;
};
} // namespace tonewell::au::vst3
