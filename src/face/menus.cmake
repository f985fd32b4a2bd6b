# The effect menus of the faces: the phaser's settings with a free rate slider, and the
# handler of an effect menu's chosen item.
list(APPEND FACE_SOURCES menus/PhaserMenu.cpp menus/FreeValue.cpp menus/EffectChoice.cpp)
