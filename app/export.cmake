# The "Exporter" command and the exported patient sheet (included from this folder's
# CMakeLists.txt).
target_sources(corpulix_worksheet_rules PRIVATE ExportFileName.cpp SavingFailureText.cpp)
target_sources(corpulix_app PRIVATE BitmapFromImage.cpp ExportSheet.cpp ExportSnapshot.cpp SaveDialogPDF.cpp)
target_link_libraries(corpulix_app PUBLIC corpulix_layout)

# The banner of the sheet, kept as JPEG data under ":/images/banner.jpg". tools/draw_banner draws it.
qt_add_resources(corpulix_app corpulix_banner
  PREFIX "/images"
  BASE "${PROJECT_SOURCE_DIR}/assets/images"
  FILES "${PROJECT_SOURCE_DIR}/assets/images/banner.jpg")

# The banner generator, built on demand: cmake --build <dir> --target draw_banner
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/draw_banner ${CMAKE_BINARY_DIR}/tools/draw_banner EXCLUDE_FROM_ALL)
