# The sound chain joins the engine's tap and recording hooks to the recorder and the spectrum
# buffer, so it needs both targets.
add_library(tvx_soundchain STATIC
    ${CMAKE_CURRENT_LIST_DIR}/SoundChain.cpp ${CMAKE_CURRENT_LIST_DIR}/SoundChain.h)
target_link_libraries(tvx_soundchain PUBLIC tvx_playback tvx_sound Qt6::Core)
