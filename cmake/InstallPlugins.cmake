# Run by `cmake --install` (see TonewellInstall.cmake): copies the plug-in bundles to the
# folders hosts scan. TW_LV2_BUNDLES lists the LV2 bundle folders, TW_VST3_BINARY_FOLDERS
# the folders of the VST3 binaries (<bundle>/Contents/<architecture>).
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(user_prefix "")
if(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
    get_filename_component(user_prefix "$ENV{HOME}/.local" ABSOLUTE)
endif()
if(prefix STREQUAL user_prefix)
    # lilv, Ardour and other hosts scan ~/.lv2 and ~/.vst3 in a home, not ~/.local/lib.
    set(lv2_folder "$ENV{HOME}/.lv2")
    set(vst3_folder "$ENV{HOME}/.vst3")
else()
    set(lv2_folder "${prefix}/lib/lv2")
    set(vst3_folder "${prefix}/lib/vst3")
endif()

set(vst3_bundles)
foreach(folder IN LISTS TW_VST3_BINARY_FOLDERS)
    get_filename_component(bundle "${folder}/../.." ABSOLUTE)
    list(APPEND vst3_bundles "${bundle}")
endforeach()
file(INSTALL DESTINATION "${lv2_folder}" TYPE DIRECTORY FILES ${TW_LV2_BUNDLES})
file(INSTALL DESTINATION "${vst3_folder}" TYPE DIRECTORY FILES ${vst3_bundles})
