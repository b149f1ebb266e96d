# The console on a real terminal: both programs run in panes of a private
# tmux server, their screens compared row by row and colour by colour.
add_test(NAME terminal
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/terminal/run_terminal_tests.sh
          ${DLBOARD_TESTED_DLBOARD} ${DLBOARD_TESTED_ULBOARD})
set_tests_properties(terminal PROPERTIES TIMEOUT 600)
