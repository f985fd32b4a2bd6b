/*
 * Stands between the host and JUCE's edit controller: wrap collects the interfaces JUCE's object
 * offers, the shell holds a reference to each, and host calls go through them with results
 * returned unchanged. queryInterface offers the optional interfaces only when their pointer is
 * set, and the forwarding methods rely on that instead of checking for null. createView is the
 * call that adds something, putting the new view in a ViewShell together with the processor
 * object.
 */
#include "au/vst3/ControllerShell.h"

#include "au/vst3/Interfaces.h"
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
} // namespace

// Uses up the caller's reference even when it returns null for an object that is no edit
// controller, so the caller must not release juceController afterwards. A new shell starts with a
// count of one, which belongs to the caller.
ControllerShell* ControllerShell::wrap (FUnknown* juceController)
{
    if (juceController == nullptr)
        return nullptr;
    auto* controller = interfaceOf<Vst::IEditController> (juceController);
    auto* controller2 = interfaceOf<Vst::IEditController2> (juceController);
    auto* connection = interfaceOf<Vst::IConnectionPoint> (juceController);
    auto* midi = interfaceOf<Vst::IMidiMapping> (juceController);
    auto* units = interfaceOf<Vst::IUnitInfo> (juceController);
    // Dropped only after the queries: the references they gained keep JUCE's object alive, and
    // releasing first could destroy it while it is still being asked.
    juceController->release();
    // IEditController is the one interface the shell can't do without; the other four may be null.
    // No shell exists on this path to release what was gained, so it happens here.
    if (controller == nullptr)
    {
        for (FUnknown* object : { static_cast<FUnknown*> (controller2), static_cast<FUnknown*> (connection), static_cast<FUnknown*> (midi),
                                  static_cast<FUnknown*> (units) })
            releaseIfAny (object);
        return nullptr;
    }
    return new ControllerShell (controller, controller2, connection, midi, units);
}

// Takes over the references wrap gained and adds none; connection and units are kept in the
// forwarding bases.
ControllerShell::ControllerShell (Vst::IEditController* controllerIn, Vst::IEditController2* controller2In,
                                  Vst::IConnectionPoint* connectionIn, Vst::IMidiMapping* midiIn, Vst::IUnitInfo* unitsIn)
    : ConnectionForward (connectionIn), UnitInfoForward (unitsIn), controller (controllerIn), controller2 (controller2In), midi (midiIn)
{
}

// Runs from release when the count reaches zero, and gives back each reference taken over in the
// constructor once.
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
    // FUnknown is a base several times over, so a direct cast to it would be ambiguous. Going
    // through IEditController each time also gives the host the same FUnknown pointer on every
    // query, which it may compare for identity.
    if (sameInterface (iid, FUnknown::iid) || sameInterface (iid, IPluginBase::iid) || sameInterface (iid, Vst::IEditController::iid))
        *object = static_cast<Vst::IEditController*> (this);
    else if (sameInterface (iid, Vst::IEditController2::iid) && controller2 != nullptr)
        *object = static_cast<Vst::IEditController2*> (this);
    else if (sameInterface (iid, Vst::IConnectionPoint::iid) && connection != nullptr)
        *object = static_cast<Vst::IConnectionPoint*> (this);
    else if (sameInterface (iid, Vst::IMidiMapping::iid) && midi != nullptr)
        *object = static_cast<Vst::IMidiMapping*> (this);
    else if (sameInterface (iid, Vst::IUnitInfo::iid) && units != nullptr)
        *object = static_cast<Vst::IUnitInfo*> (this);
    else
        // JUCE's own interfaces (its component finds the controller through them).
        return controller->queryInterface (iid, object);
    // Counts only the shell's own interfaces; the branch above has already returned, and a pointer
    // from there comes straight from JUCE's object.
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API ControllerShell::addRef()
{
    return ++references;
}

uint32 PLUGIN_API ControllerShell::release()
{
    // Kept in a local because references is gone once the shell is deleted; the atomic decrement
    // lets just one caller see zero.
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
    // The view is wrapped even without a processor object: when the query fails the pointer is
    // reset to null, whatever the call left in it.
    void* processorObject = nullptr;
    if (controller->queryInterface (processorObjectIid, &processorObject) != kResultOk)
        processorObject = nullptr;
    return new ViewShell (view, static_cast<FUnknown*> (processorObject));
}

// controller2 is used unchecked here and in the next two methods, since the shell offers
// IEditController2 only when it is set.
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

// Called through IMidiMapping, which the shell offers only when midi is set.
tresult PLUGIN_API ControllerShell::getMidiControllerAssignment (int32 busIndex, int16 channel, Vst::CtrlNumber midiControllerNumber,
                                                                 Vst::ParamID& id)
{
    return midi->getMidiControllerAssignment (busIndex, channel, midiControllerNumber, id);
}
} // namespace tonewell::au::vst3
