#include "run/variant.h"

const variant downloadvariant{"/dlboard.cfg", "/graph/dndat", "(D)", "Writing bulletin(s).",
                              "/dlboard.exc", "dlboard", "downloaded"};
const variant uploadvariant{"/ulboard.cfg", "/graph/updat", "(U)", "Writing bulletin(s)",
                            "/ulboard.exc", "ulboard", "uploaded"};
