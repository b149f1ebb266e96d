# boardview's web pages and contrib/web/top.html in headless Chromium: the
# screenshot of each page against boardview's PNG of the same bulletin, its
# copied text against --plain. The browser runs on the build host, so a
# cross build leaves this to the host's own build (its pages are the same
# bytes: the page writer has no platform code); the unit tests of the page
# run everywhere. Skipped, with the reason, where Chromium cannot start.
if(CMAKE_CROSSCOMPILING OR WIN32)
  return()
endif()
find_package(PNG)
find_package(Python3 COMPONENTS Interpreter)
if(NOT PNG_FOUND OR NOT Python3_Interpreter_FOUND OR NOT (ANSILOVE_INCLUDE_DIR AND ANSILOVE_LIBRARY))
  add_test(NAME browser COMMAND ${CMAKE_COMMAND} -E echo
    "SKIPPED: the browser test needs libpng, python3 and a boardview that draws PNGs (libansilove); tools/install-deps installs them")
  set_tests_properties(browser PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED")
  return()
endif()
add_executable(pagecheck browser/pagecheck.cc)
target_link_libraries(pagecheck PRIVATE viewer PNG::PNG)
add_test(NAME browser
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/browser/browsertest.py
          ${PROJECT_SOURCE_DIR} $<TARGET_FILE_DIR:dlboard> $<TARGET_FILE:boardview>
          $<TARGET_FILE:pagecheck> ${CMAKE_CURRENT_BINARY_DIR}/browser)
set_tests_properties(browser PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
