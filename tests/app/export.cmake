# The "Exporter" command: the sheet it writes, its rules, and the window driven as a user would
# (included from this folder's CMakeLists.txt).
corpulix_add_test(export_tests
  SOURCES ExportRulesTest.cpp ExportSheetTest.cpp ExportWindowTest.cpp SheetPdfFile.cpp TestApplication.cpp
  LIBS corpulix_app Qt6::Test)
