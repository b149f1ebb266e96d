/*
 * Refuses each request to draw a picture, leaving the output untouched.
 */
#include "view/picture.h"

bool canpaint() { return false; }

bool paintpicture(const screen&, std::string&, std::string& error) {
  error = "this boardview was built without libansilove";
  return false;
}
