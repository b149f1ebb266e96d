#include "view/picture.h"

#include <ansilove.h>

#include "view/ansistream.h"

namespace {

std::string whyfailed(ansilove_ctx* context) {
  const char* text = ansilove_error(context);
  return text ? text : "libansilove could not draw it";
}

}  // namespace

bool canpaint() { return true; }

bool paintpicture(const screen& grid, std::string& png, std::string& error) {
  std::string stream = ansistream(grid);
  ansilove_ctx context{};
  ansilove_options options{};
  if (ansilove_init(&context, &options) != 0) {
    error = whyfailed(&context);
    return false;
  }
  // Eight pixels a column (no ninth column), so 80 columns make 640 pixels.
  options.font = ANSILOVE_FONT_CP437;
  options.bits = 8;
  options.columns = screenwidth;
  // The library reads the stream in place and never writes it; the pointer
  // is taken back before cleaning up, so it only frees what it made itself.
  context.buffer = reinterpret_cast<uint8_t*>(stream.data());
  context.length = stream.size();
  bool drawn = ansilove_ansi(&context, &options) == 0;
  if (drawn) {
    png.assign(reinterpret_cast<const char*>(context.png.buffer), static_cast<size_t>(context.png.length));
  } else {
    error = whyfailed(&context);
  }
  context.buffer = nullptr;
  context.length = 0;
  ansilove_clean(&context);
  return drawn;
}
