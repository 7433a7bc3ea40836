# The list views of the main window: list models, the row delegate, row behaviour and the view
# controller TView. Included from ui/CMakeLists.txt.
add_library(tvx_views STATIC
    ${CMAKE_CURRENT_LIST_DIR}/StationFilter.cpp ${CMAKE_CURRENT_LIST_DIR}/StationFilter.h
    ${CMAKE_CURRENT_LIST_DIR}/TRowListModel.cpp ${CMAKE_CURRENT_LIST_DIR}/TRowListModel.h
    ${CMAKE_CURRENT_LIST_DIR}/TRowActions.cpp ${CMAKE_CURRENT_LIST_DIR}/TRowActions.h
    ${CMAKE_CURRENT_LIST_DIR}/TRowDelegate.cpp ${CMAKE_CURRENT_LIST_DIR}/TRowDelegate.h
    ${CMAKE_CURRENT_LIST_DIR}/TViewControls.h
    ${CMAKE_CURRENT_LIST_DIR}/ViewControlOps.cpp ${CMAKE_CURRENT_LIST_DIR}/ViewControlOps.h
    ${CMAKE_CURRENT_LIST_DIR}/TView.cpp ${CMAKE_CURRENT_LIST_DIR}/TView.h
    ${CMAKE_CURRENT_LIST_DIR}/TViewLists.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TViewPanels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TViewSearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TViewPlayback.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TViewWindow.cpp)
# The theme target is defined after ui/ (by the top-level CMakeLists); linking it by name is
# resolved when the build is generated.
target_link_libraries(tvx_views PUBLIC Qt6::Widgets tvx_catalogue tvx_appcore tvx_playback tvx_theme)

# The shared row state lives in the catalogue library once it lists RowState.cpp; until then the
# views carry it.
get_target_property(TVX_CATALOGUE_SOURCES tvx_catalogue SOURCES)
if(NOT "RowState.cpp" IN_LIST TVX_CATALOGUE_SOURCES)
    target_sources(tvx_views PRIVATE ${CMAKE_SOURCE_DIR}/catalogue/RowState.cpp)
endif()
