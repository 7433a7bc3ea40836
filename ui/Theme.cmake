# The theme: the style book (description, pictures and palette compiled in under ":/stylebook/"),
# the theme manager TStyle, the style-sheet generator, the list-row painter and the hint pop-ups.
# Included from the top-level CMakeLists, hence the paths relative to this file.
set(TVX_THEME_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TVX_STYLEBOOK_DIR ${TVX_THEME_DIR}/../resources/stylebook)

add_library(tvx_theme STATIC
    ${TVX_THEME_DIR}/HintPopup.cpp ${TVX_THEME_DIR}/HintPopup.h
    ${TVX_THEME_DIR}/RowPainter.cpp ${TVX_THEME_DIR}/RowPainter.h
    ${TVX_THEME_DIR}/StyleBook.cpp ${TVX_THEME_DIR}/StyleBook.h
    ${TVX_THEME_DIR}/StyleSheetBuilder.cpp ${TVX_THEME_DIR}/StyleSheetBuilder.h
    ${TVX_THEME_DIR}/TStyle.cpp ${TVX_THEME_DIR}/TStyle.h)
target_link_libraries(tvx_theme PUBLIC Qt6::Widgets Qt6::Gui Qt6::Core)

file(GLOB TVX_STYLEBOOK_ART CONFIGURE_DEPENDS
     ${TVX_STYLEBOOK_DIR}/art/*.png)
# A static library's resources register themselves only when their object file is linked in:
# qt_add_resources with a target adds them as object files that every user links.
qt_add_resources(tvx_theme stylebook
    PREFIX "/stylebook"
    BASE ${TVX_STYLEBOOK_DIR}
    FILES ${TVX_STYLEBOOK_DIR}/stylebook.json ${TVX_STYLEBOOK_DIR}/temp.png
          ${TVX_STYLEBOOK_ART})
