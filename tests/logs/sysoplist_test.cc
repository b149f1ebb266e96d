/*
 * Builds user bases for Synchronet, Mystic and WWIV in memory, has writesysoplist turn them into
 * an exclusion list, and checks the status, the list and the rows on stderr. Most tests go through
 * runlist, which supplies the settings, a fake console and a writer that collects the bytes. Three
 * shared sets of users, one per package, are packed into records by small builder functions, so
 * the layouts of one package can be held against one expected list. Input that cannot be read must
 * leave the list empty, while a cut last record or an unusable name is just left out.
 */
#include "logs/sysoplist.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "logs/wwivusers.h"
#include "support/fakeconsole.h"
#include "support/memfiles.h"
#include "support/scratch.h"
#include "support/userbases.h"

namespace {

struct listrun {
  // Neither 0 nor 255, the results the tests expect, so a status that was never set cannot pass.
  int status = -1;
  std::string out;   // the exclusion file's bytes
  std::string rows;  // every row on stderr, the summary last
};

// Makes one run with the package's own sysop level unless another is given, and with no --also
// file unless one is named. Paths without a leading slash are found under /bbs, which is where the
// tests lay such files.
listrun runlist(memfiles& files, logformat format, const std::string& userbase,
                std::optional<int> level = std::nullopt,
                std::optional<std::string> also = std::nullopt) {
  listrun result;
  fakeconsole rows;
  sysopsettings settings{format, userbase, level.value_or(levelsof(format).sysop), also};
  sysopcounts counts;
  // Appends, so a list handed over in several pieces is compared as one. It reports success each
  // time, which is why the failing write has a test with a writer of its own.
  transferwriter write = [&](std::string_view bytes, std::string&) {
    result.out += bytes;
    return true;
  };
  result.status = writesysoplist(settings, files, rows, write, counts);
  // The call above fills counts, so the summary can only be made now. After a failure it is left
  // out, and rows then holds just the error text.
  if (result.status == 0) rows.errorrow(sysopsummary(settings, counts));
  result.rows = rows.errors;
  // Checked after failed runs too, so an input left open on an error path is noticed.
  EXPECT_EQ(files.openinputs(), 0u) << "every file is closed";
  return result;
}

// One board's users, the same in every Synchronet layout: levels at and
// around the sysops' 90, a deleted sysop, an inactive co-sysop, the
// longest alias, a slot never used.
const testuser synchronetusers[] = {
    {"Sysop", 99},
    {"Joe Caller", 50},
    {"Co Sysop", 90},
    {"Almost There", 89},
    {"Gone Sysop", 95, 0x01},
    {"Resting Cosysop", 92, 0x40},
    {"Twenty-Five Characters!!", 90},
    {"", 0},
    {" Padded ", 91},
    {"Sysop", 99, 0x01},  // a new account took the name of a deleted one
};
// Five of the ten slots: levels 50 and 89 are below 90, the two accounts with 0x01 are deleted,
// and the unused slot has no name. The flag 0x40 does not keep Resting Cosysop out, and " Padded "
// loses its outer blanks.
const std::string synchronetlist =
    "Sysop\r\nCo Sysop\r\nResting Cosysop\r\nTwenty-Five Characters!!\r\nPadded\r\n";

// Slots are numbered from 1, so index 0 becomes user 1; warnings and errors about user.tab count
// the same way.
std::string synchronettab() {
  std::string bytes;
  for (std::size_t i = 0; i < std::size(synchronetusers); ++i)
    bytes += synchronettabslot(i + 1, synchronetusers[i]);
  return bytes;
}

std::string synchronetdat() {
  std::string bytes;
  for (const testuser& user : synchronetusers) bytes += synchronetdatrecord(user);
  return bytes;
}

// The sysop at 255, locked out or not; a deleted one; the longest handle;
// a handle whose record still holds the longer one it replaced; a level
// below 0.
const testuser mysticusers[] = {
    {"Sysop", 255},
    {"Joe Caller", 254},
    {"Locked Sysop", 255, 0x01},
    {"Gone Sysop", 255, 0x04},
    {"Thirty Characters For A Handle", 255},
    {"", 0},
    {"Below Zero", -1},
    {"Low, Comma", 10},
};

std::string mystic(mysticversion version) {
  std::string bytes;
  for (const testuser& user : mysticusers) bytes += mysticrecord(version, user);
  // The old handle's tail lies behind the 7 characters of "Renamed". A reader that ignored the
  // stored length would list both as one name.
  bytes += mysticrecord(version, {"Renamed", 255}, " Formerly Longer");
  return bytes;
}
// By default 254 is not enough, and the account with 0x04 is deleted. The flag 0x01 only locks an
// account, so Locked Sysop stays in the list.
const std::string mysticlist =
    "Sysop\r\nLocked Sysop\r\nThirty Characters For A Handle\r\nRenamed\r\n";

// Record 0 is unused, whatever it holds; names in upper case with blanks,
// apostrophes, hyphens and dots; WWIV's default co-sysops from 150.
const testuser wwivusers[] = {
    {"RECORD ZERO", 255},
    {"THE SYSOP", 255},
    {"JOHN O'NEIL", 255},
    {"MARY-JANE SMITH", 200},
    {"J.R. DOE", 150},
    {"DELETED GUY", 255, 0x01},
    {"INACTIVE GUY", 255, 0x02},
    {"THIRTY CHARACTERS IN THIS NAME", 255},
    {"JUST BELOW", 149},
    {"", 0},
};

// Record 0 goes in with level 255 on purpose of the check: a reader that did not skip it would
// list Record Zero.
std::string wwiv() {
  std::string bytes;
  for (const testuser& user : wwivusers) bytes += wwivrecord(user);
  return bytes;
}

struct packagecase {
  const char* what;
  logformat format;
  std::string path;
  std::string bytes;
  // Empty takes the package's sysop level: 90 for Synchronet, 255 for Mystic and WWIV, as the
  // summaries show.
  std::optional<int> level;
  std::string list;
  std::string summary;
};

// The summary is compared too, because it names the layout that was recognised: both Mystic
// versions lie at the same path and differ only in their bytes.
TEST(writesysoplist, listsEachPackagesSysopsAsItsLogsNameThem) {
  // The level is a lower bound that includes itself. For WWIV, 150 adds Mary-Jane Smith at 200 and
  // J.R. Doe at 150 to the four names of level 255, while 149 stays out. Level 0 shows what is
  // left out at that level too: deleted accounts, slots without a name and Mystic's user of level
  // -1.
  const packagecase cases[] = {
      {"Synchronet 3.20 on", logformat::synchronet, "/sbbs/data/user/user.tab", synchronettab(),
       std::nullopt, synchronetlist,
       "Written 5 names of level 90 or above (Synchronet 3.20 on, user.tab)\n"},
      {"Synchronet 3.19 and before", logformat::synchronet, "/sbbs/data/user/user.dat",
       synchronetdat(), std::nullopt, synchronetlist,
       "Written 5 names of level 90 or above (Synchronet 3.19 and before, user.dat)\n"},
      {"Synchronet, every user", logformat::synchronet, "/sbbs/data/user/user.tab",
       synchronettab(), 0,
       "Sysop\r\nJoe Caller\r\nCo Sysop\r\nAlmost There\r\nResting Cosysop\r\n"
       "Twenty-Five Characters!!\r\nPadded\r\n",
       "Written 7 names of level 0 or above (Synchronet 3.20 on, user.tab)\n"},
      {"Mystic 1.12 A39 on", logformat::mystic, "/mystic/data/users.dat",
       mystic(mysticversion::current), std::nullopt, mysticlist,
       "Written 4 names of level 255 or above (Mystic 1.12 A39 on)\n"},
      {"Mystic 1.10 up to 1.12 A38", logformat::mystic, "/mystic/data/users.dat",
       mystic(mysticversion::older), std::nullopt, mysticlist,
       "Written 4 names of level 255 or above (Mystic 1.10 up to 1.12 A38)\n"},
      {"Mystic, a comma in a name", logformat::mystic, "/mystic/data/users.dat",
       mystic(mysticversion::current), 0,
       "Sysop\r\nJoe Caller\r\nLocked Sysop\r\nThirty Characters For A Handle\r\n"
       "Low, Comma\r\nRenamed\r\n",
       "Written 6 names of level 0 or above (Mystic 1.12 A39 on)\n"},
      {"WWIV, its sysop", logformat::wwiv, "/wwiv/data/user.lst", wwiv(), std::nullopt,
       "The Sysop\r\nJohn O'neil\r\nInactive Guy\r\nThirty Characters In This Name\r\n",
       "Written 4 names of level 255 or above (WWIV, user.lst)\n"},
      {"WWIV, its default co-sysops", logformat::wwiv, "/wwiv/data/user.lst", wwiv(), 150,
       "The Sysop\r\nJohn O'neil\r\nMary-Jane Smith\r\nJ.R. Doe\r\nInactive Guy\r\n"
       "Thirty Characters In This Name\r\n",
       "Written 6 names of level 150 or above (WWIV, user.lst)\n"},
  };
  for (const packagecase& c : cases) {
    memfiles files;
    files.addfile(c.path, c.bytes);
    listrun run = runlist(files, c.format, c.path, c.level);
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(run.out, c.list) << c.what;
    EXPECT_EQ(run.rows, c.summary) << c.what;
  }
}

TEST(writesysoplist, tellsMysticsLayoutsApartByTheRecordsWhereTheOtherPlaceIsEmpty) {
  // Zeros where the other layout has its handle: its records hold no user
  // there, so the layout whose records do is taken.
  for (mysticversion version : {mysticversion::older, mysticversion::current}) {
    std::string bytes = mystic(version);
    // Start of the place used by the other layout: 100 for the newer handle, 8 for the older one.
    // The newer handle has its length byte at 109 and up to 30 characters after it, so 40 bytes
    // from 100 end exactly at its last byte, 139.
    std::size_t other = version == mysticversion::older ? 100 : 8;
    // One step per record of 1536 bytes. The zeros are as many as the bytes they replace, so no
    // record moves.
    for (std::size_t at = 0; at < bytes.size(); at += 1536)
      bytes.replace(at + other, 40, std::string(40, '\0'));
    memfiles files;
    files.addfile("/bbs/users.dat", bytes);
    EXPECT_EQ(runlist(files, logformat::mystic, "users.dat").out, mysticlist);
  }
}

TEST(writesysoplist, recordsCutAcrossReadsReadAsWhole) {
  // A user.tab slot has 1000 bytes and a Mystic record 1536, so each of these sizes cuts the other
  // package's records. With 999 the cut moves by one byte from slot to slot, and 1 and 7 split the
  // fields themselves.
  for (std::size_t chunk : {1u, 7u, 999u, 1000u, 1536u}) {
    memfiles files;
    files.readchunk = chunk;
    files.addfile("/sbbs/user.tab", synchronettab());
    files.addfile("/mystic/users.dat", mystic(mysticversion::older));
    EXPECT_EQ(runlist(files, logformat::synchronet, "/sbbs/user.tab").out, synchronetlist) << chunk;
    EXPECT_EQ(runlist(files, logformat::mystic, "/mystic/users.dat").out, mysticlist) << chunk;
  }
}

TEST(writesysoplist, findsTheUserBaseInTheBoardsDataDirectory) {
  struct placecase {
    const char* what;
    logformat format;
    std::vector<std::pair<std::string, std::string>> files;
    std::string list;
  };
  // A name that is not in user.tab, so the list shows which of the two files was read.
  const std::string olddat = synchronetdatrecord({"Old Sysop", 99});
  // Synchronet's files lie one level down, in user/, those of Mystic and WWIV in the data
  // directory itself.
  const placecase cases[] = {
      {"user.tab where both are", logformat::synchronet,
       {{"user/user.tab", synchronettab()}, {"user/user.dat", olddat}}, synchronetlist},
      {"user.dat where there is no user.tab", logformat::synchronet,
       {{"user/user.dat", olddat}}, "Old Sysop\r\n"},
      {"Mystic's users.dat", logformat::mystic, {{"users.dat", mystic(mysticversion::current)}},
       mysticlist},
      {"WWIV's user.lst", logformat::wwiv, {{"user.lst", wwivrecord({}) + wwivrecord({"SYSOP", 255})}},
       "Sysop\r\n"},
  };
  for (const placecase& c : cases) {
    memfiles files;
    for (const auto& [name, bytes] : c.files) files.addfile("/bbs/data/" + name, bytes);
    for (const char* data : {"data", "data/", "/bbs/data"}) {
      listrun run = runlist(files, c.format, data);
      EXPECT_EQ(run.status, 0) << c.what << run.rows;
      EXPECT_EQ(run.out, c.list) << c.what;
    }
  }
}

// A failure to stage: lay prepares the files, and rows is the complete error text expected. The
// --also test further down leaves path empty, as its loop names the files itself.
struct hostilecase {
  const char* what;
  logformat format;
  std::function<void(memfiles&)> lay;
  std::string path;
  std::string rows;
};

// One record that does not fit refuses the whole base, even after good ones, so a misread file
// cannot pass for a board with few sysops.
TEST(writesysoplist, aUserBaseThatCannotBeReadWritesNothing) {
  std::string corrupt = synchronettab();
  // Index 2500: slots 1 and 2 take bytes 0 to 1999, so this is byte 500 of slot 3, and the error
  // names record 3.
  corrupt[2 * 1000 + 500] = '\n';  // a line end inside the third slot
  std::string joe = synchronettabslot(2, {"Joe", 5});
  std::size_t field49 = 0;
  // Each round moves field49 past one more tab. After 49 rounds it stands at the start of field
  // 49, counted from 0, which holds the level.
  for (int tabs = 0; tabs < 49; ++tabs) field49 = joe.find('\t', field49) + 1;
  // Level 5 is a single digit, so replacing one character turns the whole field into "V". At level
  // 5 Joe would not be listed, yet his record still refuses the base.
  joe.replace(field49, 1, "V");
  std::string badlevel = synchronettabslot(1, {"Sysop", 99}) + joe;
  // Each record holds a handle in either layout's place: no reading tells
  // which name is the user's.
  std::string both = mysticrecord(mysticversion::older, {"Old Place", 255});
  // Ten bytes: the length 9, then "New Place". They go where the newer layout keeps its handle, so
  // the record names one user in each place.
  both.replace(109, 10, std::string("\x09New Place", 10));
  const hostilecase cases[] = {
      {"not there", logformat::synchronet, [](memfiles&) {}, "data/user/user.tab",
       "Error opening user base\n  \"data/user/user.tab\": No such file or directory\n"},
      {"a directory without it", logformat::synchronet,
       [](memfiles& files) { files.adddirectory("/bbs/data/user"); }, "data",
       "Error finding user base\n" +
           hostform("  \"data\": no user\\user.tab or user\\user.dat in the directory\n")},
      {"Mystic's directory without it", logformat::mystic,
       [](memfiles& files) { files.adddirectory("/bbs/data"); }, "data",
       "Error finding user base\n  \"data\": no users.dat in the directory\n"},
      {"WWIV's directory without it", logformat::wwiv,
       [](memfiles& files) { files.adddirectory("/bbs/data"); }, "data",
       "Error finding user base\n  \"data\": no user.lst in the directory\n"},
      {"user.tab there but refused, so no older user.dat is read", logformat::synchronet,
       [&](memfiles& files) {
         files.addfile("/bbs/data/user/user.tab", synchronettab());
         files.addfile("/bbs/data/user/user.dat", synchronetdat());
         files.refusepath = "/bbs/data/user/user.tab";
       },
       "data",
       "Error opening user base\n" + hostform("  \"data\\user\\user.tab\": Permission denied\n")},
      {"a FIFO", logformat::wwiv, [](memfiles& files) { files.addother("/bbs/user.lst"); },
       "user.lst", "Error opening user base\n  \"user.lst\": Not a regular file\n"},
      {"a read failing part way", logformat::mystic,
       [](memfiles& files) {
         files.addfile("/bbs/users.dat", mystic(mysticversion::current));
         files.failreadpath = "/bbs/users.dat";
         // Falls in the third record, bytes 3072 to 4607. The two records before it, Sysop's among
         // them, are whole, and still nothing may be written.
         files.failreadat = 4000;
       },
       "users.dat", "Error reading user base\n  \"users.dat\": Input/output error\n"},
      {"a text file", logformat::synchronet,
       [](memfiles& files) { files.addfile("/bbs/user.tab", "Sysop\r\nGuest\r\n"); }, "user.tab",
       "Error reading user base\n  \"user.tab\": record 1 fits no layout of Synchronet's user base\n"},
      {"Mystic's user base read as Synchronet's", logformat::synchronet,
       [](memfiles& files) { files.addfile("/bbs/users.dat", mystic(mysticversion::current)); },
       "users.dat",
       "Error reading user base\n  \"users.dat\": record 1 fits no layout of Synchronet's user base\n"},
      {"Synchronet's user base read as WWIV's", logformat::wwiv,
       [](memfiles& files) { files.addfile("/bbs/user.tab", synchronettab()); }, "user.tab",
       "Error reading user base\n  \"user.tab\": record 1 fits no layout of WWIV's user base\n"},
      {"a line end inside the third slot", logformat::synchronet,
       [&](memfiles& files) { files.addfile("/bbs/user.tab", corrupt); }, "user.tab",
       "Error reading user base\n  \"user.tab\": record 3 fits no layout of Synchronet's user base\n"},
      {"a level that is no number", logformat::synchronet,
       [&](memfiles& files) { files.addfile("/bbs/user.tab", badlevel); }, "user.tab",
       "Error reading user base\n  \"user.tab\": record 2 fits no layout of Synchronet's user base\n"},
      {"a handle longer than 30", logformat::mystic,
       [](memfiles& files) {
         std::string record = mysticrecord(mysticversion::current, {"Sysop", 255});
         // The length byte of the newer layout's handle, one more than the 30 characters a handle
         // can have. A good record goes first, so the message must say record 2.
         record[109] = 31;
         files.addfile("/bbs/users.dat", mysticrecord(mysticversion::current, {"A", 1}) + record);
       },
       "users.dat",
       "Error reading user base\n  \"users.dat\": record 2 fits no layout of Mystic's user base\n"},
      {"records that fit both Mystic layouts", logformat::mystic,
       [&](memfiles& files) { files.addfile("/bbs/users.dat", both + both); }, "users.dat",
       "Error reading user base\n"
       "  \"users.dat\": the records fit two layouts of Mystic's user base\n"},
      {"a WWIV name without its NUL", logformat::wwiv,
       [](memfiles& files) {
         // 31 letters fill the name's place and leave no room for the NUL. The message says record
         // 1 although this is the second in the file, since WWIV's unused record counts as 0.
         files.addfile("/bbs/user.lst", wwivrecord({}) + wwivrecord({std::string(31, 'X'), 255}));
       },
       "user.lst",
       "Error reading user base\n  \"user.lst\": record 1 fits no layout of WWIV's user base\n"},
  };
  for (const hostilecase& c : cases) {
    memfiles files;
    c.lay(files);
    listrun run = runlist(files, c.format, c.path);
    EXPECT_EQ(run.status, 255) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(run.rows, c.rows) << c.what;
  }
}

// The file may be read while a new user is being added, so a short last record is no error: the
// status stays 0 and the names before it are listed.
TEST(writesysoplist, aLastRecordCutShortIsLeftOutWithAWarning) {
  struct cutcase {
    const char* what;
    logformat format;
    std::string bytes;
    std::string list;
    std::string rows;
  };
  // New Caller has the sysops' level in each entry, so only the cut can keep the name out of the
  // list.
  const std::string signing = synchronettabslot(2, {"New Caller", 99});
  const std::string mysticnew = mysticrecord(mysticversion::older, {"New Caller", 255});
  // Each base is laid as user.tab, yet the summaries name user.dat, Mystic and WWIV: the layout
  // comes from the package asked for and the bytes, not from the file's name. A record that lacks
  // just its CR LF, 832 of 834 bytes, is left out as well. WWIV's record 0 cut short draws no
  // warning, as it holds no user, and an empty base gives an empty list with status 0.
  const cutcase cases[] = {
      {"user.tab", logformat::synchronet,
       synchronettabslot(1, {"Sysop", 99}) + signing.substr(0, 412), "Sysop\r\n",
       "Warning: last record cut short, left out: \"user.tab\": 412 of 1000 bytes\n"
       "Written 1 name of level 90 or above (Synchronet 3.20 on, user.tab)\n"},
      {"user.dat, CR LF still to come", logformat::synchronet,
       synchronetdatrecord({"Sysop", 99}) + synchronetdatrecord({"New Caller", 99}).substr(0, 832),
       "Sysop\r\n",
       "Warning: last record cut short, left out: \"user.tab\": 832 of 834 bytes\n"
       "Written 1 name of level 90 or above (Synchronet 3.19 and before, user.dat)\n"},
      {"the first user signing up", logformat::synchronet, signing.substr(0, 30), "",
       "Warning: last record cut short, left out: \"user.tab\": 30 of 1000 bytes\n"
       "Written 0 names of level 90 or above (Synchronet 3.20 on, user.tab)\n"},
      {"Mystic's older layout", logformat::mystic,
       mysticrecord(mysticversion::older, {"Sysop", 255}) + mysticnew.substr(0, 1000), "Sysop\r\n",
       "Warning: last record cut short, left out: \"user.tab\": 1000 of 1536 bytes\n"
       "Written 1 name of level 255 or above (Mystic 1.10 up to 1.12 A38)\n"},
      {"WWIV", logformat::wwiv,
       wwivrecord({}) + wwivrecord({"SYSOP", 255}) + wwivrecord({"NEW CALLER", 255}).substr(0, 600),
       "Sysop\r\n",
       "Warning: last record cut short, left out: \"user.tab\": 600 of 1024 bytes\n"
       "Written 1 name of level 255 or above (WWIV, user.lst)\n"},
      {"WWIV's unused record 0 alone", logformat::wwiv, wwivrecord({}).substr(0, 100), "",
       "Written 0 names of level 255 or above (WWIV, user.lst)\n"},
      {"an empty user base", logformat::mystic, "", "",
       "Written 0 names of level 255 or above (Mystic 1.12 A39 on)\n"},
  };
  for (const cutcase& c : cases) {
    memfiles files;
    files.addfile("/bbs/user.tab", c.bytes);
    listrun run = runlist(files, c.format, "user.tab");
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(run.out, c.list) << c.what;
    EXPECT_EQ(run.rows, c.rows) << c.what;
  }
}

// Such a name would break the list for its reader: after the Ctrl-Z in the third user's name
// nothing more would be read, Co Sysop included. The rest of the base is still good, so the run
// goes on with status 0.
TEST(writesysoplist, aNameTheExclusionFileCannotHoldIsLeftOutWithAWarning) {
  memfiles files;
  files.addfile("/bbs/user.tab", synchronettabslot(1, {"Sysop", 99}) +
                                     synchronettabslot(2, {"Two\rLines", 99}) +
                                     synchronettabslot(3, {"Ends\x1aHere", 99}) +
                                     synchronettabslot(4, {"Co Sysop", 90}));
  listrun run = runlist(files, logformat::synchronet, "user.tab");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Sysop\r\nCo Sysop\r\n");
  EXPECT_EQ(run.rows,
            "Warning: name with a CR, LF or Ctrl-Z left out: \"user.tab\": user 2\n"
            "Warning: name with a CR, LF or Ctrl-Z left out: \"user.tab\": user 3\n"
            "Written 2 names of level 90 or above (Synchronet 3.20 on, user.tab)\n");
}

// The five names counted are Guest, Old Alias, the one of 150 letters, " Spaced " and "last line".
// Left out are the byte order mark before Guest, The Sysop as a name the user base has given
// already, the second Guest, the two blank lines and the text after the Ctrl-Z. The last name gets
// a CR LF like the others.
TEST(writesysoplist, addsTheSysopsOwnListAfterTheUserBasesNamesEachOnce) {
  memfiles files;
  files.addfile("/bbs/user.lst", wwiv());
  const std::string longname(150, 'L');
  // Read as the exclusion file is: DOS text, blank lines no names, a long
  // line one name, blanks kept, a Ctrl-Z the end.
  files.addfile("/bbs/dlboard.own",
                "\xEF\xBB\xBFGuest\r\nThe Sysop\r\n\r\n   \r\nOld Alias\nGuest\r\n" + longname +
                    "\r\n Spaced \r\nlast line\x1aNot A Name\r\n");
  listrun run = runlist(files, logformat::wwiv, "user.lst", std::nullopt, "dlboard.own");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "The Sysop\r\nJohn O'neil\r\nInactive Guy\r\nThirty Characters In This Name\r\n"
            "Guest\r\nOld Alias\r\n" + longname + "\r\n Spaced \r\nlast line\r\n");
  EXPECT_EQ(run.rows,
            "Written 4 names of level 255 or above (WWIV, user.lst) and 5 from the --also file\n");
}

// The user base is good here, so the empty list shows that the --also file has to be read before
// the first name is written.
TEST(writesysoplist, aListThatCannotBeReadWritesNothing) {
  const hostilecase cases[] = {
      {"not there", logformat::wwiv, [](memfiles&) {}, "",
       "Error opening --also file\n  \"own.txt\": No such file or directory\n"},
      {"a directory", logformat::wwiv, [](memfiles& files) { files.adddirectory("/bbs/own.txt"); },
       "", "Error opening --also file\n  \"own.txt\": Is a directory\n"},
      {"a read failing part way", logformat::wwiv,
       [](memfiles& files) {
         files.addfile("/bbs/own.txt", "Guest\r\nOld Alias\r\n");
         files.failreadpath = "/bbs/own.txt";
         // "Guest" and its CR LF take 7 bytes, so the read fails inside the second name, after a
         // whole one.
         files.failreadat = 9;
       },
       "", "Error reading --also file\n  \"own.txt\": Input/output error\n"},
  };
  for (const hostilecase& c : cases) {
    memfiles files;
    files.addfile("/bbs/user.lst", wwiv());
    c.lay(files);
    listrun run = runlist(files, c.format, "user.lst", std::nullopt, "own.txt");
    EXPECT_EQ(run.status, 255) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_EQ(run.rows, c.rows) << c.what;
  }
}

// Calls writesysoplist itself, since the writer in runlist cannot fail. The writer's error text
// becomes the second row, below the heading.
TEST(writesysoplist, aListThatCannotBeWrittenIsAnError) {
  memfiles files;
  files.addfile("/bbs/user.lst", wwiv());
  fakeconsole rows;
  sysopsettings settings{logformat::wwiv, "user.lst", 255, std::nullopt};
  sysopcounts counts;
  transferwriter write = [](std::string_view, std::string& error) {
    error = "  standard output: cannot be written";
    return false;
  };
  EXPECT_EQ(writesysoplist(settings, files, rows, write, counts), 255);
  EXPECT_EQ(rows.errors, "Error writing exclusion file\n  standard output: cannot be written\n");
}

// The list has to spell a name as the log does. A letter is a capital at the start and after a
// blank, a hyphen or a dot, and small elsewhere. An apostrophe begins no new word, so O'NEIL gives
// O'neil, and a leading digit takes the first place, so 1ST gives 1st.
TEST(propercase, isHowWwivsLogsPrintAStoredName) {
  const std::pair<std::string, std::string> cases[] = {
      {"JOHN O'NEIL", "John O'neil"},
      {"MARY-JANE SMITH", "Mary-Jane Smith"},
      {"J.R. DOE", "J.R. Doe"},
      {"SYSOP", "Sysop"},
      {"X", "X"},
      {"", ""},
      {"two  BLANKS", "Two  Blanks"},
      {"mIxEd case", "Mixed Case"},
      {"1ST-2ND", "1st-2nd"},
      {"\x8E\x99LE", "\x8E\x99le"},  // code page 437's letters stay as stored
      {"-LEAD", "-Lead"},
  };
  for (const auto& [stored, logged] : cases) EXPECT_EQ(propercase(stored), logged) << stored;
}

}  // namespace
