# boardview on a real terminal: a demo bulletin shown in a pane of a private
# tmux server, its screen compared row by row and colour by colour.
add_test(NAME terminal.boardview
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/terminal/boardview_terminal.sh
          $<TARGET_FILE_DIR:dlboard> $<TARGET_FILE:boardview>)
set_tests_properties(terminal.boardview PROPERTIES TIMEOUT 600)
