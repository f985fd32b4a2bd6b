/*
 * Answers the host's listing calls from JUCE's factory and steps in when an instance is made.
 * `get` builds one shell and remembers it in a file-wide pointer, which the destructor clears
 * again. For the two wrapped categories, `createInstance` looks the class id up among JUCE's
 * classes, lets JUCE make the object, collects the processor made during that call and passes both
 * to `wrapped`, so the host gets an interface of the shell.
 */
#include "au/vst3/FactoryShell.h"

#include "au/vst3/ComponentShell.h"
#include "au/vst3/ControllerShell.h"
#include "au/vst3/Interfaces.h"
#include "au/lv2/ProcessorHandOver.h"

#include <cstring>

namespace tonewell::au::vst3
{
using namespace Steinberg;

namespace
{
// Holds no reference of its own, so the shell still goes when its last user releases it.
FactoryShell* shared = nullptr;
} // namespace

IPluginFactory* FactoryShell::get (IPluginFactory* (*juceFactory)())
{
    if (shared != nullptr)
    {
        shared->addRef();
        return shared;
    }
    // Runs only while no shell exists; with a live one, `juceFactory` is not called again.
    auto* juce = juceFactory();
    if (juce == nullptr)
        return nullptr;
    shared = new FactoryShell (juce);
    return shared;
}

// Takes over the caller's reference to JUCE's factory; the two wider interfaces add their own, or
// stay null where JUCE's factory lacks them.
FactoryShell::FactoryShell (IPluginFactory* juce) : inner (juce), inner2 (interfaceOf<IPluginFactory2> (juce)), inner3 (interfaceOf<IPluginFactory3> (juce))
{
}

FactoryShell::~FactoryShell()
{
    // Cleared so that a later `get` builds a new shell instead of reviving this one.
    if (shared == this)
        shared = nullptr;
    if (inner3 != nullptr)
        inner3->release();
    if (inner2 != nullptr)
        inner2->release();
    inner->release();
}

tresult PLUGIN_API FactoryShell::getFactoryInfo (PFactoryInfo* info)
{
    return inner->getFactoryInfo (info);
}

int32 PLUGIN_API FactoryShell::countClasses()
{
    return inner->countClasses();
}

tresult PLUGIN_API FactoryShell::getClassInfo (int32 index, PClassInfo* info)
{
    return inner->getClassInfo (index, info);
}

tresult PLUGIN_API FactoryShell::getClassInfo2 (int32 index, PClassInfo2* info)
{
    return inner2 != nullptr ? inner2->getClassInfo2 (index, info) : kNotImplemented;
}

tresult PLUGIN_API FactoryShell::getClassInfoUnicode (int32 index, PClassInfoW* info)
{
    return inner3 != nullptr ? inner3->getClassInfoUnicode (index, info) : kNotImplemented;
}

tresult PLUGIN_API FactoryShell::setHostContext (FUnknown* context)
{
    return inner3 != nullptr ? inner3->setHostContext (context) : kNotImplemented;
}

bool FactoryShell::isOfCategory (FIDString cid, const char* category)
{
    for (int32 i = 0, count = inner->countClasses(); i < count; ++i)
    {
        PClassInfo info {};
        // Class ids are 16 raw bytes, not text, and may contain zeros. The first class with the id
        // settles the answer; an unknown id is of no category.
        if (inner->getClassInfo (i, &info) == kResultOk && std::memcmp (info.cid, cid, sizeof (TUID)) == 0)
            return std::strcmp (info.category, category) == 0;
    }
    return false;
}

// Takes over the reference to JUCE's object; the shell around it, or null for a class
// that has none.
FUnknown* FactoryShell::wrapped (FIDString cid, FUnknown* juceObject, juce::AudioProcessor* processor)
{
    if (isOfCategory (cid, kVstAudioEffectClass))
        return static_cast<Vst::IComponent*> (ComponentShell::wrap (juceObject, processor));
    if (isOfCategory (cid, kVstComponentControllerClass))
        return static_cast<Vst::IEditController*> (ControllerShell::wrap (juceObject));
    juceObject->release();
    return nullptr;
}

tresult PLUGIN_API FactoryShell::createInstance (FIDString cid, FIDString iid, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;
    *object = nullptr;
    // The null tests come first because `isOfCategory` reads through the id.
    if (cid == nullptr || iid == nullptr
        || ! (isOfCategory (cid, kVstAudioEffectClass) || isOfCategory (cid, kVstComponentControllerClass)))
        return inner->createInstance (cid, iid, object);

    // JUCE's component makes its processor inside the call, on this thread.
    lv2::ProcessorHandOver::take();
    void* juceObject = nullptr;
    const auto made = inner->createInstance (cid, FUnknown::iid, &juceObject);
    // Collected before the result is checked, so a failed creation does not leave its processor
    // for the next one.
    auto* processor = lv2::ProcessorHandOver::take();
    if (made != kResultOk)
        return made;
    auto* shell = wrapped (cid, static_cast<FUnknown*> (juceObject), processor);
    if (shell == nullptr)
        return kNoInterface;
    TUID wanted;
    std::memcpy (wanted, iid, sizeof (TUID));
    const auto result = shell->queryInterface (wanted, object);
    // Gives back the reference from wrapping: after a successful query the host's own keeps the
    // shell alive.
    shell->release();
    return result;
}

tresult PLUGIN_API FactoryShell::queryInterface (const TUID iid, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;
    // The four interfaces form one inheritance chain, so one pointer serves them all.
    if (FUnknownPrivate::iidEqual (iid, IPluginFactory3::iid) || FUnknownPrivate::iidEqual (iid, IPluginFactory2::iid)
        || FUnknownPrivate::iidEqual (iid, IPluginFactory::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        *object = static_cast<IPluginFactory3*> (this);
        addRef();
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API FactoryShell::addRef()
{
    return ++references;
}

uint32 PLUGIN_API FactoryShell::release()
{
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}
} // namespace tonewell::au::vst3
