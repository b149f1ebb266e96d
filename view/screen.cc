/*
 * Hands out cells for writing, adding blank rows on demand up to the limit.
 */
#include "view/screen.h"

cell* cellat(screen& grid, int row, int column) {
  if (row >= screenrowlimit) {
    grid.truncated = true;
    return nullptr;
  }
  // Growing can move the rows, so cell pointers from earlier calls may dangle.
  if (static_cast<std::size_t>(row) >= grid.rows.size()) grid.rows.resize(static_cast<std::size_t>(row) + 1);
  return &grid.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

bool blankonblack(const cell& c) { return (c.byte == ' ' || c.byte == 0) && c.background == 0; }
