#include "support/tallybbs.h"

#include "support/expectedrow.h"
#include "support/inprocess.h"

// Two download directories (GAME.ZIP in both: the first one's counts) and a
// log of both kinds dated d, with lines that do not count. The
// configurations name everything relative to the BBS directory and end
// after line 5, so every bulletin's style tokens are empty.
void maketallybbs(const scratchdir& dir, const std::string& d) {
  dir.mkdir("graph");
  dir.write("files/GAME.ZIP", std::string(2000, 'g'));
  dir.write("files/DOC.TXT", std::string(1000, 'd'));
  dir.write("more/GAME.ZIP", std::string(9999, 'x'));
  dir.write("more/TOOL.ZIP", std::string(1000, 't'));
  dir.write("more/UP.ZIP", std::string(500, 'u'));
  dir.write("dlpath.txt", "files\\\r\nmore\\\r\n");
  dir.write("dlboard.cfg", configheader);
  dir.write("ulboard.cfg", configheader);
  dir.write("log.txt",
            "(D),ANN," + d + ",1,GAME.ZIP\r\n"
            "(D),BOB," + d + ",1,TOOL.ZIP\r\n"
            "(U),DEE," + d + ",1,UP.ZIP\r\n"
            "(D),ANN," + d + " 12:40,1,DOC.TXT\r\n"
            "(D),CAL," + d + ",1,MISSING.ZIP\r\n"
            "(D),BOB,01-01-1990,1,GAME.ZIP\r\n"
            "(U),DEE," + d + ",1,GAME.ZIP\r\n"
            "(U),EVE," + d + "\r\n"
            "(d),ANN," + d + ",1,GAME.ZIP\r\n"
            "noise\r\n");
}

const std::string tallydndat =
    "  1. ANN                 @POS:21@[      3000] @POS:32@[         2] [75.00]@POS:60@" +
    blocks(15) + blocks(1) + "\r\n" +
    "  2. BOB                 @POS:21@[      1000] @POS:32@[         1] [25.00]@POS:60@" +
    blocks(5) + blocks(1) + "\r\n" +
    "  3. CAL                 @POS:21@[         0] @POS:32@[         1] [ 0.00]@POS:60@" +
    blocks(1) + "\r\n";
const std::string tallyupdat =
    "  1. DEE                 @POS:21@[      2500] @POS:32@[         2] [100.00]@POS:60@" +
    blocks(20) + blocks(1) + "\r\n" +
    "  2. EVE                 @POS:21@[         0] @POS:32@[         1] [ 0.00]@POS:60@" +
    blocks(1) + "\r\n";

