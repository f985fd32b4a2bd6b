#include "processor/GatherUserIrs.h"

#include "appkit/AppSupport.h"
#include "appkit/SettingsStore.h"
#include "cabinet/IrGather.h"
#include "constants/SettingsKeys.h"
#include "processor/Product.h"

#include <map>
#include <mutex>
#include <system_error>

namespace tonewell
{
void gatherUserIrs (const Product& product)
{
    static std::mutex lock;
    static std::map<juce::String, bool> done;
    const std::lock_guard<std::mutex> guard (lock);

    const auto name = productName (product);
    if (done[name])
        return;

    // Without an old folder there is nothing to gather, and nothing is written: a processor
    // made where no user ever played (a host's scan, the build's Turtle writer) leaves the
    // user's folders as they are.
    const auto old = vardo::appkit::productDir (name.toStdString()) / "IRs";
    std::error_code ec;
    auto& settings = vardo::appkit::SettingsStore::forName (product);
    if (std::filesystem::is_directory (old, ec) && ! static_cast<bool> (settings.get (keys::irs_gathered, false)))
    {
        const auto shared = vardo::appkit::makerDir() / (product.bass() ? "Bass IRs" : "IRs");
        if (! std::filesystem::is_directory (shared, ec))
            std::filesystem::create_directories (shared, ec);

        const auto tag = juce::File::createLegalFileName (name.trim()).toStdString();
        if (IrGather::gather (old, shared, tag) && ! settings.set (keys::irs_gathered, true))
            juce::Logger::writeToLog ("The user IRs of " + name + " were gathered into " + juce::String (shared.string())
                                      + ", but the settings could not note it: they will be gathered again at the next start");
    }
    done[name] = true;
}
} // namespace tonewell
