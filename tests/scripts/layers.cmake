# Each floor includes only the floors below it on its own pipeline.
add_test(NAME layers
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/checklayers ${PROJECT_SOURCE_DIR})
