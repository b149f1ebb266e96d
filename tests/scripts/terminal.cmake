# The console on a real terminal: both programs run in panes of a private
# tmux server, their screens compared row by row and colour by colour. The
# Windows programs run there under wine, which shows the Win32 console's
# colours as ANSI sequences.
if(WIN32)
  add_test(NAME terminal
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/terminal/run_windows_terminal_tests.sh
            $<TARGET_FILE:dlboard> $<TARGET_FILE:ulboard> $<TARGET_FILE:boardview>
            ${CMAKE_CROSSCOMPILING_EMULATOR})
else()
  add_test(NAME terminal
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/terminal/run_terminal_tests.sh
            ${DLBOARD_TESTED_DLBOARD} ${DLBOARD_TESTED_ULBOARD})
  # boardlog's progress row.
  add_test(NAME terminal.boardlog
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/terminal/boardlog_terminal.sh ${DLBOARD_TESTED_BOARDLOG})
  set_tests_properties(terminal.boardlog PROPERTIES TIMEOUT 600)
endif()
set_tests_properties(terminal PROPERTIES TIMEOUT 600)
