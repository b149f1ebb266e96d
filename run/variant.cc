#include "run/variant.h"

#include "platform/pathstyle.h"

// The names the programs compose: with '\' on a host that writes paths as
// DOS does, with '/' elsewhere.
const variant downloadvariant{hostdospaths ? "\\dlboard.cfg" : "/dlboard.cfg",
                              hostdospaths ? "\\graph\\dndat" : "/graph/dndat", "(D)",
                              "Writing bulletin(s).",
                              hostdospaths ? "\\dlboard.exc" : "/dlboard.exc", "dlboard",
                              "downloaded"};
const variant uploadvariant{hostdospaths ? "\\ulboard.cfg" : "/ulboard.cfg",
                            hostdospaths ? "\\graph\\updat" : "/graph/updat", "(U)",
                            "Writing bulletin(s)",
                            hostdospaths ? "\\ulboard.exc" : "/ulboard.exc", "ulboard",
                            "uploaded"};
