#include "au/vst3/ControllerShell.h"

#include "au/vst3/ViewShell.h"

#if ! defined(JucePlugin_ManufacturerCode) || ! defined(JucePlugin_PluginCode)
#error "compiled into each plug-in, with the plug-in's codes"
#endif

namespace tonewell::au::vst3
{
using namespace Steinberg;

namespace
{
// How JUCE's component and controller hand out the plug-in's processor object: the
// identifier JUCE's wrapper gives it, made of the plug-in's codes.
const TUID processorObjectIid = INLINE_UID (0x0101ABAB, 0xABCDEF01, JucePlugin_ManufacturerCode, JucePlugin_PluginCode);

template <typename Interface>
Interface* query (FUnknown& object)
{
    void* result = nullptr;
    if (object.queryInterface (Interface::iid, &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (result);
}

template <typename Interface>
void releaseIfAny (Interface* object)
{
    if (object != nullptr)
        object->release();
}

bool same (const TUID a, const TUID b)
{
    return FUnknownPrivate::iidEqual (a, b);
}
} // namespace

ControllerShell* ControllerShell::wrap (FUnknown* juceController)
{
    if (juceController == nullptr)
        return nullptr;
    auto* controller = query<Vst::IEditController> (*juceController);
    auto* controller2 = query<Vst::IEditController2> (*juceController);
    auto* connection = query<Vst::IConnectionPoint> (*juceController);
    auto* midi = query<Vst::IMidiMapping> (*juceController);
    auto* units = query<Vst::IUnitInfo> (*juceController);
    juceController->release();
    if (controller == nullptr)
    {
        for (FUnknown* object : { static_cast<FUnknown*> (controller2), static_cast<FUnknown*> (connection), static_cast<FUnknown*> (midi),
                                  static_cast<FUnknown*> (units) })
            releaseIfAny (object);
        return nullptr;
    }
    return new ControllerShell (controller, controller2, connection, midi, units);
}

ControllerShell::ControllerShell (Vst::IEditController* controllerIn, Vst::IEditController2* controller2In,
                                  Vst::IConnectionPoint* connectionIn, Vst::IMidiMapping* midiIn, Vst::IUnitInfo* unitsIn)
    : controller (controllerIn), controller2 (controller2In), connection (connectionIn), midi (midiIn), units (unitsIn)
{
}

ControllerShell::~ControllerShell()
{
    releaseIfAny (units);
    releaseIfAny (midi);
    releaseIfAny (connection);
    releaseIfAny (controller2);
    releaseIfAny (controller);
}

tresult PLUGIN_API ControllerShell::queryInterface (const TUID iid, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;
    *object = nullptr;
    if (same (iid, FUnknown::iid) || same (iid, IPluginBase::iid) || same (iid, Vst::IEditController::iid))
        *object = static_cast<Vst::IEditController*> (this);
    else if (same (iid, Vst::IEditController2::iid) && controller2 != nullptr)
        *object = static_cast<Vst::IEditController2*> (this);
    else if (same (iid, Vst::IConnectionPoint::iid) && connection != nullptr)
        *object = static_cast<Vst::IConnectionPoint*> (this);
    else if (same (iid, Vst::IMidiMapping::iid) && midi != nullptr)
        *object = static_cast<Vst::IMidiMapping*> (this);
    else if (same (iid, Vst::IUnitInfo::iid) && units != nullptr)
        *object = static_cast<Vst::IUnitInfo*> (this);
    else
        // JUCE's own interfaces (its component finds the controller through them).
        return controller->queryInterface (iid, object);
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API ControllerShell::addRef()
{
    return ++references;
}

uint32 PLUGIN_API ControllerShell::release()
{
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}

tresult PLUGIN_API ControllerShell::initialize (FUnknown* context)
{
    return controller->initialize (context);
}

tresult PLUGIN_API ControllerShell::terminate()
{
    return controller->terminate();
}

tresult PLUGIN_API ControllerShell::setComponentState (IBStream* state)
{
    return controller->setComponentState (state);
}

tresult PLUGIN_API ControllerShell::setState (IBStream* state)
{
    return controller->setState (state);
}

tresult PLUGIN_API ControllerShell::getState (IBStream* state)
{
    return controller->getState (state);
}

int32 PLUGIN_API ControllerShell::getParameterCount()
{
    return controller->getParameterCount();
}

tresult PLUGIN_API ControllerShell::getParameterInfo (int32 paramIndex, Vst::ParameterInfo& info)
{
    return controller->getParameterInfo (paramIndex, info);
}

tresult PLUGIN_API ControllerShell::getParamStringByValue (Vst::ParamID id, Vst::ParamValue valueNormalized, Vst::String128 string)
{
    return controller->getParamStringByValue (id, valueNormalized, string);
}

tresult PLUGIN_API ControllerShell::getParamValueByString (Vst::ParamID id, Vst::TChar* string, Vst::ParamValue& valueNormalized)
{
    return controller->getParamValueByString (id, string, valueNormalized);
}

Vst::ParamValue PLUGIN_API ControllerShell::normalizedParamToPlain (Vst::ParamID id, Vst::ParamValue valueNormalized)
{
    return controller->normalizedParamToPlain (id, valueNormalized);
}

Vst::ParamValue PLUGIN_API ControllerShell::plainParamToNormalized (Vst::ParamID id, Vst::ParamValue plainValue)
{
    return controller->plainParamToNormalized (id, plainValue);
}

Vst::ParamValue PLUGIN_API ControllerShell::getParamNormalized (Vst::ParamID id)
{
    return controller->getParamNormalized (id);
}

tresult PLUGIN_API ControllerShell::setParamNormalized (Vst::ParamID id, Vst::ParamValue value)
{
    return controller->setParamNormalized (id, value);
}

tresult PLUGIN_API ControllerShell::setComponentHandler (Vst::IComponentHandler* handler)
{
    return controller->setComponentHandler (handler);
}

// JUCE's view holds the processor by plain reference; the shell around it holds the
// processor object. A view exists only once JUCE's controller has the processor.
IPlugView* PLUGIN_API ControllerShell::createView (FIDString name)
{
    auto* view = controller->createView (name);
    if (view == nullptr)
        return nullptr;
    void* processorObject = nullptr;
    if (controller->queryInterface (processorObjectIid, &processorObject) != kResultOk)
        processorObject = nullptr;
    return new ViewShell (view, static_cast<FUnknown*> (processorObject));
}

tresult PLUGIN_API ControllerShell::setKnobMode (Vst::KnobMode mode)
{
    return controller2->setKnobMode (mode);
}

tresult PLUGIN_API ControllerShell::openHelp (TBool onlyCheck)
{
    return controller2->openHelp (onlyCheck);
}

tresult PLUGIN_API ControllerShell::openAboutBox (TBool onlyCheck)
{
    return controller2->openAboutBox (onlyCheck);
}

tresult PLUGIN_API ControllerShell::connect (Vst::IConnectionPoint* other)
{
    return connection->connect (other);
}

tresult PLUGIN_API ControllerShell::disconnect (Vst::IConnectionPoint* other)
{
    return connection->disconnect (other);
}

tresult PLUGIN_API ControllerShell::notify (Vst::IMessage* message)
{
    return connection->notify (message);
}

tresult PLUGIN_API ControllerShell::getMidiControllerAssignment (int32 busIndex, int16 channel, Vst::CtrlNumber midiControllerNumber,
                                                                 Vst::ParamID& id)
{
    return midi->getMidiControllerAssignment (busIndex, channel, midiControllerNumber, id);
}

int32 PLUGIN_API ControllerShell::getUnitCount()
{
    return units->getUnitCount();
}

tresult PLUGIN_API ControllerShell::getUnitInfo (int32 unitIndex, Vst::UnitInfo& info)
{
    return units->getUnitInfo (unitIndex, info);
}

int32 PLUGIN_API ControllerShell::getProgramListCount()
{
    return units->getProgramListCount();
}

tresult PLUGIN_API ControllerShell::getProgramListInfo (int32 listIndex, Vst::ProgramListInfo& info)
{
    return units->getProgramListInfo (listIndex, info);
}

tresult PLUGIN_API ControllerShell::getProgramName (Vst::ProgramListID listId, int32 programIndex, Vst::String128 name)
{
    return units->getProgramName (listId, programIndex, name);
}

tresult PLUGIN_API ControllerShell::getProgramInfo (Vst::ProgramListID listId, int32 programIndex, Vst::CString attributeId,
                                                    Vst::String128 value)
{
    return units->getProgramInfo (listId, programIndex, attributeId, value);
}

tresult PLUGIN_API ControllerShell::hasProgramPitchNames (Vst::ProgramListID listId, int32 programIndex)
{
    return units->hasProgramPitchNames (listId, programIndex);
}

tresult PLUGIN_API ControllerShell::getProgramPitchName (Vst::ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                         Vst::String128 name)
{
    return units->getProgramPitchName (listId, programIndex, midiPitch, name);
}

Vst::UnitID PLUGIN_API ControllerShell::getSelectedUnit()
{
    return units->getSelectedUnit();
}

tresult PLUGIN_API ControllerShell::selectUnit (Vst::UnitID unitId)
{
    return units->selectUnit (unitId);
}

tresult PLUGIN_API ControllerShell::getUnitByBus (Vst::MediaType type, Vst::BusDirection dir, int32 busIndex, int32 channel,
                                                  Vst::UnitID& unitId)
{
    return units->getUnitByBus (type, dir, busIndex, channel, unitId);
}

tresult PLUGIN_API ControllerShell::setUnitProgramData (int32 listOrUnitId, int32 programIndex, IBStream* data)
{
    return units->setUnitProgramData (listOrUnitId, programIndex, data);
}
} // namespace tonewell::au::vst3
