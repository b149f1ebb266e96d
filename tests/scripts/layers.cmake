# The floors of a run include only the floors below them.
add_test(NAME layers
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/checklayers ${PROJECT_SOURCE_DIR})
