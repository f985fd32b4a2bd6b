# The settings keys of the per-product settings file.
list(APPEND CONSTANTS_SOURCES SettingsKeys.cpp)
