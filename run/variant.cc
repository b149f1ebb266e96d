#include "run/variant.h"

#include "platform/pathstyle.h"

// The names the programs compose: with '\' on a host that writes paths as
// DOS does, with '/' elsewhere.
const variant downloadvariant{
    .configname = hostdospaths ? "\\dlboard.cfg" : "/dlboard.cfg",
    .bulletinname = hostdospaths ? "\\graph\\dndat" : "/graph/dndat",
    .transfertag = "(D)",
    .finalmessage = "Writing bulletin(s).",
    .exclusionname = hostdospaths ? "\\dlboard.exc" : "/dlboard.exc",
    .programname = "dlboard",
    .rankedby = "downloaded",
};
const variant uploadvariant{
    .configname = hostdospaths ? "\\ulboard.cfg" : "/ulboard.cfg",
    .bulletinname = hostdospaths ? "\\graph\\updat" : "/graph/updat",
    .transfertag = "(U)",
    .finalmessage = "Writing bulletin(s)",
    .exclusionname = hostdospaths ? "\\ulboard.exc" : "/ulboard.exc",
    .programname = "ulboard",
    .rankedby = "uploaded",
};
