# boardview on a real terminal: a demo bulletin shown in a pane of a private
# tmux server, its screen compared row by row and colour by colour. A cross
# build's programs run through their emulator scripts.
set(boardview_bindir $<TARGET_FILE_DIR:dlboard>)
if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
  set(boardview_bindir ${CMAKE_CURRENT_BINARY_DIR}/emulated)
endif()
add_test(NAME terminal.boardview
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/terminal/boardview_terminal.sh
          ${boardview_bindir} ${DLBOARD_TESTED_BOARDVIEW})
set_tests_properties(terminal.boardview PROPERTIES TIMEOUT 600)
