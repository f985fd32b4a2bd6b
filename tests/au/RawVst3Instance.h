// One instance of a built VST3 plug-in, driven through the VST3 interfaces themselves, the
// way a host of its own (not JUCE's hosting) drives it: so a test can end the instance in
// an order JUCE's hosting never uses, such as releasing the editor's view after the
// component and the controller are terminated and released.
//
// Threads: everything on the calling thread, the host's UI thread.
#pragma once

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/gui/iplugviewcontentscalesupport.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <utility>

namespace hosted
{
class RawVst3Instance
{
public:
    // Loads the binary (kept loaded: JUCE's threads and statics in it outlive the
    // instance) and makes the component and its controller, connected, set up and active.
    explicit RawVst3Instance (const std::string& binary)
    {
        library = dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
        {
            failure = std::string ("dlopen: ") + dlerror();
            return;
        }
        using Entry = Steinberg::IPluginFactory* (*) ();
        auto entry = reinterpret_cast<Entry> (dlsym (library, "GetPluginFactory"));
        factory = entry != nullptr ? entry() : nullptr;
        if (factory == nullptr)
        {
            failure = "no factory";
            return;
        }
        if (! makeComponent() || ! makeController())
            return;
        connection = query<Steinberg::Vst::IConnectionPoint> (component);
        controllerConnection = query<Steinberg::Vst::IConnectionPoint> (controller);
        if (connection == nullptr || controllerConnection == nullptr)
        {
            failure = "no connection points";
            return;
        }
        connection->connect (controllerConnection);
        controllerConnection->connect (connection);
        if (auto* audio = query<Steinberg::Vst::IAudioProcessor> (component))
        {
            Steinberg::Vst::ProcessSetup setup { Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, 48000.0 };
            audio->setupProcessing (setup);
            audio->release();
        }
        component->setActive (true);
    }

    ~RawVst3Instance()
    {
        releaseView();
        endComponentAndController();
        if (factory != nullptr)
            factory->release();
    }

    RawVst3Instance (const RawVst3Instance&) = delete;
    RawVst3Instance& operator= (const RawVst3Instance&) = delete;

    // Empty when the instance is up; else what failed.
    const std::string& error() const noexcept { return failure; }

    Steinberg::Vst::IEditController* editController() const noexcept { return controller; }

    // The editor's view, as a host opens it (null when the plug-in gives none).
    Steinberg::IPlugView* openView()
    {
        if (view == nullptr && controller != nullptr)
            view = controller->createView (Steinberg::Vst::ViewType::kEditor);
        return view;
    }

    // As a careless host ends the instance with the view still held: deactivated,
    // disconnected, terminated and released, controller and component alike.
    void endComponentAndController()
    {
        if (component != nullptr)
            component->setActive (false);
        if (connection != nullptr && controllerConnection != nullptr)
        {
            connection->disconnect (controllerConnection);
            controllerConnection->disconnect (connection);
        }
        for (auto** point : { &connection, &controllerConnection })
            if (*point != nullptr)
                std::exchange (*point, nullptr)->release();
        if (component != nullptr)
        {
            component->terminate();
            std::exchange (component, nullptr)->release();
        }
        if (controller != nullptr)
        {
            controller->terminate();
            std::exchange (controller, nullptr)->release();
        }
    }

    void releaseView()
    {
        if (view != nullptr)
            std::exchange (view, nullptr)->release();
    }

    template <typename Interface>
    static Interface* query (Steinberg::FUnknown* object)
    {
        void* result = nullptr;
        if (object == nullptr || object->queryInterface (Interface::iid, &result) != Steinberg::kResultOk)
            return nullptr;
        return static_cast<Interface*> (result);
    }

private:
    // The first class of the category the factory lists.
    bool classOfCategory (const char* category, Steinberg::TUID cid)
    {
        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info {};
            if (factory->getClassInfo (i, &info) == Steinberg::kResultOk && std::strcmp (info.category, category) == 0)
            {
                std::memcpy (cid, info.cid, sizeof (Steinberg::TUID));
                return true;
            }
        }
        return false;
    }

    bool makeComponent()
    {
        Steinberg::TUID cid {};
        void* made = nullptr;
        if (! classOfCategory (kVstAudioEffectClass, cid)
            || factory->createInstance (cid, Steinberg::Vst::IComponent::iid, &made) != Steinberg::kResultOk || made == nullptr)
        {
            failure = "no audio component";
            return false;
        }
        component = static_cast<Steinberg::Vst::IComponent*> (made);
        if (component->initialize (nullptr) != Steinberg::kResultOk)
        {
            failure = "the component does not initialise";
            return false;
        }
        return true;
    }

    bool makeController()
    {
        Steinberg::TUID cid {};
        void* made = nullptr;
        if (component->getControllerClassId (cid) != Steinberg::kResultOk
            || factory->createInstance (cid, Steinberg::Vst::IEditController::iid, &made) != Steinberg::kResultOk || made == nullptr)
        {
            failure = "no edit controller";
            return false;
        }
        controller = static_cast<Steinberg::Vst::IEditController*> (made);
        if (controller->initialize (nullptr) != Steinberg::kResultOk)
        {
            failure = "the controller does not initialise";
            return false;
        }
        return true;
    }

    std::string failure;
    void* library = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* connection = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerConnection = nullptr;
    Steinberg::IPlugView* view = nullptr;
};
} // namespace hosted
