# The about box's tests (included from this folder's CMakeLists.txt).
corpulix_add_test(about_form_tests SOURCES AboutFormTest.cpp LIBS corpulix_app Qt6::Test)
