# The per-product settings store and the update checker's configuration side.
list(APPEND APPKIT_SOURCES SettingsStore.cpp UpdateChecker.cpp)
