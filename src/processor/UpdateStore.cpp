#include "processor/UpdateStore.h"

#include "appkit/AppSupport.h"
#include "appkit/CheckedProperties.h"
#include "processor/Product.h"

#include <map>
#include <mutex>
#include <string>

#ifndef TONEWELL_RELEASE_REPOSITORY
 #define TONEWELL_RELEASE_REPOSITORY ""
#endif
#ifndef TONEWELL_RELEASE_SERVICE
 #define TONEWELL_RELEASE_SERVICE ""
#endif

namespace tonewell::prefs
{
namespace
{
juce::PropertiesFile::Options optionsFor (const juce::String& productName, juce::InterProcessLock& lock)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "update";
    options.filenameSuffix = "settings";
    // On macOS this is Quarrybell/<product> below Application Support. JUCE's Linux rule
    // would put it straight into the home folder, so the folder is given in full (an
    // absolute folder name is taken as it stands).
   #if JUCE_MAC
    options.folderName = "Quarrybell/" + productName;
   #else
    options.folderName = juce::String (vardo::appkit::productDir (productName.toStdString()).string());
   #endif
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = &lock;
    return options;
}
} // namespace

UpdateStore::UpdateStore (const juce::String& productName)
    : lock (productName + ".update.settings")
{
    const auto options = optionsFor (productName, lock);
    properties.setStorageParameters (options);
    // JUCE's parser must not see a damaged file: checked and opened under the file's lock,
    // so no other program's writer comes between.
    const juce::InterProcessLock::ScopedLockType guard (lock);
    readable = vardo::appkit::checkedProperties::clearUnreadable (options.getDefaultFile());
    if (readable)
        properties.getUserSettings();
}

std::shared_ptr<UpdateStore> updateStoreFor (const Product& product)
{
    static std::mutex registryMutex;
    static std::map<std::string, std::weak_ptr<UpdateStore>> registry;

    const std::lock_guard<std::mutex> guard (registryMutex);
    auto& entry = registry[std::string (product.name)];
    if (auto store = entry.lock())
        return store;

    auto store = std::make_shared<UpdateStore> (productName (product));
    entry = store;
    return store;
}

juce::String currentVersion()
{
    return "0.13.0";
}

juce::String releaseRepository()
{
    return TONEWELL_RELEASE_REPOSITORY;
}
juce::String releaseService()
{
    return TONEWELL_RELEASE_SERVICE;
}
} // namespace tonewell::prefs
