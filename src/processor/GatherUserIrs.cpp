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

    auto& settings = vardo::appkit::SettingsStore::forName (product);
    if (! static_cast<bool> (settings.get (keys::irs_gathered, false)))
    {
        const auto data = vardo::appkit::makerDir();
        const auto old = vardo::appkit::productDir (name.toStdString()) / "IRs";
        const auto shared = data / (product.bass() ? "Bass IRs" : "IRs");
        std::error_code ec;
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
