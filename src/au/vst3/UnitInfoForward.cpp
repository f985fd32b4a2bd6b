/*
 * Passes each unit and program-list call straight to JUCE's object and returns its answer
 * unchanged. Nothing is cached, so counts, names and the selected unit are as JUCE's object gives
 * them at that moment. The calls use `units` without a null test, so a shell must hand out this
 * interface only when it has one. The reference-counting methods are left to the deriving shell.
 */
#include "au/vst3/UnitInfoForward.h"

namespace tonewell::au::vst3
{
using namespace Steinberg;

int32 PLUGIN_API UnitInfoForward::getUnitCount()
{
    return units->getUnitCount();
}

// The index is not checked here; a bad one gets whatever result JUCE's object gives, and `info` is
// filled by that object alone.
tresult PLUGIN_API UnitInfoForward::getUnitInfo (int32 unitIndex, Vst::UnitInfo& info)
{
    return units->getUnitInfo (unitIndex, info);
}

int32 PLUGIN_API UnitInfoForward::getProgramListCount()
{
    return units->getProgramListCount();
}

tresult PLUGIN_API UnitInfoForward::getProgramListInfo (int32 listIndex, Vst::ProgramListInfo& info)
{
    return units->getProgramListInfo (listIndex, info);
}

tresult PLUGIN_API UnitInfoForward::getProgramName (Vst::ProgramListID listId, int32 programIndex, Vst::String128 name)
{
    return units->getProgramName (listId, programIndex, name);
}

tresult PLUGIN_API UnitInfoForward::getProgramInfo (Vst::ProgramListID listId, int32 programIndex, Vst::CString attributeId,
                                                    Vst::String128 value)
{
    return units->getProgramInfo (listId, programIndex, attributeId, value);
}

tresult PLUGIN_API UnitInfoForward::hasProgramPitchNames (Vst::ProgramListID listId, int32 programIndex)
{
    return units->hasProgramPitchNames (listId, programIndex);
}

tresult PLUGIN_API UnitInfoForward::getProgramPitchName (Vst::ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                         Vst::String128 name)
{
    return units->getProgramPitchName (listId, programIndex, midiPitch, name);
}

Vst::UnitID PLUGIN_API UnitInfoForward::getSelectedUnit()
{
    return units->getSelectedUnit();
}

tresult PLUGIN_API UnitInfoForward::selectUnit (Vst::UnitID unitId)
{
    return units->selectUnit (unitId);
}

tresult PLUGIN_API UnitInfoForward::getUnitByBus (Vst::MediaType type, Vst::BusDirection dir, int32 busIndex, int32 channel,
                                                  Vst::UnitID& unitId)
{
    return units->getUnitByBus (type, dir, busIndex, channel, unitId);
}

// The first argument may name a program list or a unit, and JUCE's object tells which. The stream
// is passed on at its current position, with no reference added.
tresult PLUGIN_API UnitInfoForward::setUnitProgramData (int32 listOrUnitId, int32 programIndex, IBStream* data)
{
    return units->setUnitProgramData (listOrUnitId, programIndex, data);
}
} // namespace tonewell::au::vst3
