# The about box's tests, and the weight chart as the window shows it (included from this folder's
# CMakeLists.txt).
corpulix_add_test(about_form_tests SOURCES AboutFormTest.cpp LIBS corpulix_app Qt6::Test)
corpulix_add_test(weight_chart_window_tests
  SOURCES WeightChartWindowTest.cpp TestApplication.cpp
  LIBS corpulix_app Qt6::Test)
