// No output replaces an input of its own run: dlboard's --json and
// boardlog's --out, naming by any spelling or link a file the run reads (or
// a bulletin it writes), are refused before anything is written. In memory;
// the built programs and real links are in e2e/outputsoverinputs_e2e_test.cc.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/headlessconsole.h"
#include "run/driver.h"
#include "run/logmain.h"
#include "support/fakeconsole.h"
#include "support/memfiles.h"
#include "support/scratch.h"
#include "support/userbases.h"

namespace {

// The same day as the one line in the log below.
const calendardate today{1994, 3, 15};

// Every name in files and what it holds, links followed.
std::map<std::string, std::string> everyfile(const memfiles& files) {
  // The result is a snapshot to compare before and after a run. Being a map from name to contents,
  // it shows a file added or removed as well as one changed.
  std::map<std::string, std::string> held;
  for (const auto& [path, node] : files.nodes) held[path] = files.contents(path);
  // Links are kept apart from the nodes, so they need a pass of their own; each is recorded with
  // the contents it leads to.
  for (const auto& [path, target] : files.links) held[path] = files.contents(path);
  return held;
}
// The fifth line asks for two bulletins and two style lines follow, so this run writes
// graph/dndat1 and graph/dndat2 but not graph/dndat3. The log and dlpath names are relative, and
// the messages quote them that way.
const std::string config = "10\r\nlog.txt\r\ndlpath.txt\r\n0\r\n2\r\nR N B C P G F X\r\nR\r\n";
const std::string log = "(D),ANN,03-15-1994,1,A.ZIP\r\n";
// SYSOP has no line in the log; the list is there to be an input that an output could replace.
const std::string exclusions = "SYSOP\r\n";

// One --json value and the row it must produce. The detail quotes the output as the user typed it,
// then the other file as the run names it, so the two can be spelt differently.
struct clashcase {
  const char* what;
  std::string output;                     // the option's value
  std::function<void(memfiles&)> lay;     // links and the like, made first
  std::string detail;                     // the row after the message
};

// Each --json that would replace a file of the run: a row naming the
// output and what it would replace, status 255, no file touched, not even
// the bulletins that come before the JSON.
TEST(outputsoverinputs, dlboardRefusesAJsonThatIsAnInputOrABulletin) {
  const auto none = [](memfiles&) {};
  // Comparing spellings would not be enough for these cases: "web/../././log.txt", a symbolic
  // link, a hard link and a linked directory all lead to log.txt. Files that do not exist yet
  // count too, as with the missing exclusion file and the missing second bulletin. Rows that quote
  // a name the run composes go through hostform; those quoting a name from the configuration do
  // not.
  const clashcase cases[] = {
      {"the transfer log", "log.txt", none,
       "  \"log.txt\": the same file as the transfer log \"log.txt\""},
      {"the transfer log spelt otherwise", "web/../././log.txt", none,
       "  \"web/../././log.txt\": the same file as the transfer log \"log.txt\""},
      {"the transfer log by its whole path", "/bbs/log.txt", none,
       "  \"/bbs/log.txt\": the same file as the transfer log \"log.txt\""},
      {"a symbolic link to the transfer log", "web/top.json",
       [](memfiles& f) { f.addlink("/bbs/web/top.json", "../log.txt"); },
       "  \"web/top.json\": the same file as the transfer log \"log.txt\""},
      {"a hard link to the transfer log", "web/top.json",
       [](memfiles& f) { f.addhardlink("/bbs/web/top.json", "/bbs/log.txt"); },
       "  \"web/top.json\": the same file as the transfer log \"log.txt\""},
      {"a link to the directory of the log", "up/log.txt",
       [](memfiles& f) { f.addlink("/bbs/up", "/bbs"); },
       "  \"up/log.txt\": the same file as the transfer log \"log.txt\""},
      {"the configuration", "dlboard.cfg", none,
       hostform("  \"dlboard.cfg\": the same file as the configuration \"/bbs\\dlboard.cfg\"")},
      {"the dlpath file", "./dlpath.txt", none,
       "  \"./dlpath.txt\": the same file as the dlpath file \"dlpath.txt\""},
      {"the exclusion file", "dlboard.exc", none,
       hostform("  \"dlboard.exc\": the same file as the exclusion file \"/bbs\\dlboard.exc\"")},
      {"where the exclusion file is looked for", "dlboard.exc",
       [](memfiles& f) { f.nodes.erase("/bbs/dlboard.exc"); },
       hostform("  \"dlboard.exc\": the same file as the exclusion file \"/bbs\\dlboard.exc\"")},
      {"a bulletin of the run", "graph/dndat2", none,
       hostform("  \"graph/dndat2\": the same file as the bulletin \"/bbs\\graph\\dndat2\"")},
      {"a bulletin not there yet", "graph/dndat2",
       [](memfiles& f) { f.nodes.erase("/bbs/graph/dndat2"); },
       hostform("  \"graph/dndat2\": the same file as the bulletin \"/bbs\\graph\\dndat2\"")},
      {"a bulletin through a link to its directory", "web/graph/dndat1",
       [](memfiles& f) { f.addlink("/bbs/web/graph", "../graph"); },
       hostform(
           "  \"web/graph/dndat1\": the same file as the bulletin \"/bbs\\graph\\dndat1\"")},
  };
  for (const clashcase& c : cases) {
    memfiles files;
    files.addfile("dlboard.cfg", config);
    files.addfile("dlpath.txt", "files/\r\n");
    files.addfile("files/A.ZIP", "aaaa");
    files.addfile("log.txt", log);
    files.addfile("dlboard.exc", exclusions);
    files.addfile("graph/dndat1", "old 1\r\n");
    files.addfile("graph/dndat2", "old 2\r\n");
    // The directory must exist because one output is spelt through "web/.." and several links are
    // placed in it.
    files.adddirectory("web");
    // The case's changes come after the common files: a hard link needs its target to be there,
    // and the erasing cases need something to erase.
    c.lay(files);
    // Taken after the links are laid, so that they are part of what must stay the same.
    const std::map<std::string, std::string> before = everyfile(files);
    fixedclock clock{today};
    std::string rows;
    // The callback holds a reference to rows, which is therefore declared first.
    headlessconsole screen{[&rows](std::string_view row) { rows += row; }};
    runhost host{screen, files, clock};
    host.options.jsonpath = c.output;
    // Everything but the --json value is in order, so status 255 can only come from the refusal.
    EXPECT_EQ(runprogram(downloadvariant, host), 255) << c.what;
    // finish() is called before rows is compared, so the comparison covers whatever the console
    // hands over up to its end.
    screen.finish();
    // The whole text is compared: a "Processing" row would show that the run had gone on to the
    // log before refusing.
    EXPECT_EQ(rows, "Output file is an input of this run\n" + c.detail + "\n") << c.what;
    // The snapshot alone would miss a file rewritten with the same bytes, so the record of writes
    // and the outputs are checked as well.
    EXPECT_TRUE(files.written.empty()) << c.what;
    EXPECT_EQ(files.outputs.size(), 0u) << c.what;
    EXPECT_EQ(everyfile(files), before) << c.what;
    // Inputs opened before the clash was found must be closed again on this early way out.
    EXPECT_EQ(files.openinputs(), 0u) << c.what;
  }
}

// What is no input: the JSON's own earlier version (replaced), a bulletin
// the run does not write, and a file beside an input.
TEST(outputsoverinputs, dlboardWritesAJsonBesideItsInputs) {
  // Each name is close to a refused one: an output that already exists, the number after the last
  // bulletin, and a name that merely begins with "log.txt". A check that refused existing files or
  // compared beginnings would fail here.
  for (const char* output : {"web/top.json", "graph/dndat3", "log.txt.json"}) {
    memfiles files;
    files.addfile("dlboard.cfg", config);
    files.addfile("dlpath.txt", "files/\r\n");
    files.addfile("files/A.ZIP", "aaaa");
    files.addfile("log.txt", log);
    // In the first case this old text must give way to the new JSON; in the others it just lies
    // there.
    files.addfile("web/top.json", "yesterday's ranking\n");
    // The bulletins and graph/dndat3 need the directory, which no file added here creates.
    files.adddirectory("graph");
    fixedclock clock{today};
    std::string rows;
    headlessconsole screen{[&rows](std::string_view row) { rows += row; }};
    runhost host{screen, files, clock};
    host.options.jsonpath = output;
    EXPECT_EQ(runprogram(downloadvariant, host), 0) << output;
    screen.finish();
    // One log line leaves the counter at 2. No warning or error row may appear beside the usual
    // three.
    EXPECT_EQ(rows, "Processing download.txt [2    ]\nSorting users.\nWriting bulletin(s).\n")
        << output;
    // The beginning is enough to tell the new JSON from the old text; the rest of it is not
    // checked here.
    EXPECT_TRUE(files.contents(output).starts_with("{\n  \"program\": \"dlboard\",")) << output;
    EXPECT_EQ(files.contents("log.txt"), log) << output;
  }
}

// The value of --out is kept apart from the other arguments, so the test can append it the same
// way for each case.
struct logclashcase {
  const char* what;
  std::vector<std::string> arguments;  // --out FILE follows them
  std::string output;
  std::function<void(memfiles&)> lay;
  std::string detail;
};

// boardlog: an --out that is a log it reads (given, or found in a
// directory given), the user base or the --also file of --sysops.
TEST(outputsoverinputs, boardlogRefusesAnOutThatIsAnInput) {
  const auto none = [](memfiles&) {};
  // A log given by name is quoted as given, whereas one found in a directory is quoted with the
  // directory joined to its name, hence hostform. With two logs given, the row names the one the
  // link leads to, here the second. The --sysops cases work likewise: a data directory stands for
  // the user.tab below it.
  const logclashcase cases[] = {
      {"a log given", {"synchronet", "logs/010625.log"}, "logs/010625.log", none,
       "  \"logs/010625.log\": the same file as the log \"logs/010625.log\""},
      {"a log given, spelt otherwise", {"synchronet", "/bbs/logs/010625.log"},
       "logs/../logs/010625.log", none,
       "  \"logs/../logs/010625.log\": the same file as the log \"/bbs/logs/010625.log\""},
      {"a log in a directory given", {"synchronet", "logs"}, "logs/010725.log", none,
       hostform("  \"logs/010725.log\": the same file as the log \"logs\\010725.log\"")},
      {"a hard link to a log in a directory given", {"synchronet", "logs"}, "DOWNLOAD.TXT",
       [](memfiles& f) { f.addhardlink("/bbs/DOWNLOAD.TXT", "/bbs/logs/010625.log"); },
       hostform("  \"DOWNLOAD.TXT\": the same file as the log \"logs\\010625.log\"")},
      {"a link to a log given", {"synchronet", "logs/010725.log", "logs/010625.log"},
       "DOWNLOAD.TXT",
       [](memfiles& f) {
         // The common files include an ordinary DOWNLOAD.TXT, which is taken away so that the name
         // can become a link.
         f.nodes.erase("/bbs/DOWNLOAD.TXT");
         f.addlink("/bbs/DOWNLOAD.TXT", "logs/010625.log");
       },
       "  \"DOWNLOAD.TXT\": the same file as the log \"logs/010625.log\""},
      {"the user base", {"synchronet", "--sysops", "sbbs/data/user/user.tab"},
       "sbbs/data/user/user.tab", none,
       "  \"sbbs/data/user/user.tab\": the same file as the user base "
       "\"sbbs/data/user/user.tab\""},
      {"the user base in a data directory given", {"synchronet", "--sysops", "sbbs/data"},
       "./sbbs/data/user/user.tab", none,
       hostform("  \"./sbbs/data/user/user.tab\": the same file as the user base "
                "\"sbbs/data\\user\\user.tab\"")},
      {"the --also file", {"synchronet", "--sysops", "sbbs/data", "--also", "dlboard.exc"},
       "dlboard.exc", none, "  \"dlboard.exc\": the same file as the --also file \"dlboard.exc\""},
  };
  for (const logclashcase& c : cases) {
    memfiles files;
    files.addfile("/bbs/logs/010625.log", "@  09:14a  Mon Jan 06 2025            Node   1\r\n");
    files.addfile("/bbs/logs/010725.log", "@  09:14a  Tue Jan 07 2025            Node   1\r\n");
    // The user base holds a single user, so a --sysops run has a real file to read.
    files.addfile("/bbs/sbbs/data/user/user.tab", synchronettabslot(1, {"Sysop", 99}));
    files.addfile("/bbs/dlboard.exc", "Old Sysop\r\n");
    // An existing file under the usual output name gives the snapshot something to lose should the
    // run write after all.
    files.addfile("/bbs/DOWNLOAD.TXT", "the old transfer log\r\n");
    c.lay(files);
    const std::map<std::string, std::string> before = everyfile(files);
    // The case is const, so the arguments are copied before --out and its value are added at the
    // end.
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--out", c.output});
    fakeconsole rows;
    std::string out;
    // The writer collects what the run would send there instead of to a file and reports success,
    // so a failure of its own cannot be the cause of the 255.
    transferwriter toout = [&out](std::string_view bytes, std::string&) {
      out += bytes;
      return true;
    };
    fixedclock clock({2025, 1, 7});
    EXPECT_EQ(logrun(arguments, files, clock, rows, nullptr, toout), 255) << c.what;
    EXPECT_EQ(rows.errors, "Output file is an input of this run\n" + c.detail + "\n") << c.what;
    // A refused --out must not make the run fall back to the other way out: no transfer line may
    // arrive here either.
    EXPECT_EQ(out, "") << c.what;
    EXPECT_EQ(files.outputs.size(), 0u) << c.what;
    EXPECT_EQ(everyfile(files), before) << c.what;
    // The clash in a directory is found among its logs, and none of the inputs may be left open
    // afterwards.
    EXPECT_EQ(files.openinputs(), 0u) << c.what;
  }
}

// boardlog --update's transfer log and its state are outputs too: neither
// may be a log the run reads (a rotated one in a directory given among
// them), nor the other.
TEST(logrun, anUpdateFileOrItsStateThatIsALogIsRefused) {
  // The state file's name is the --update name with ".state" added, so DOWNLOAD.TXT brings in
  // DOWNLOAD.TXT.state without its being an argument. Two cases make that second name a link, one
  // to a log and one to the transfer log itself.
  const struct {
    const char* what;
    std::vector<std::string> logs;
    std::string update;
    // A plain function pointer is enough here, as the lambdas capture nothing; one with a capture
    // would not convert.
    void (*lay)(memfiles&);
    std::string detail;
  } cases[] = {
      {"a log given", {"logs/010625.log"}, "logs/010625.log", [](memfiles&) {},
       "  \"logs/010625.log\": the same file as the log \"logs/010625.log\""},
      {"a rotated log in a directory given", {"logs"}, "logs/010625.log.1", [](memfiles&) {},
       hostform("  \"logs/010625.log.1\": the same file as the log \"logs\\010625.log.1\"")},
      {"its state a hard link to a log", {"logs"}, "DOWNLOAD.TXT",
       [](memfiles& f) { f.addhardlink("/bbs/DOWNLOAD.TXT.state", "/bbs/logs/010625.log"); },
       hostform("  \"DOWNLOAD.TXT.state\": the same file as the log \"logs\\010625.log\"")},
      {"its state the transfer log itself", {"logs"}, "DOWNLOAD.TXT",
       [](memfiles& f) { f.addlink("/bbs/DOWNLOAD.TXT.state", "DOWNLOAD.TXT"); },
       "  \"DOWNLOAD.TXT.state\": the same file as the --update file \"DOWNLOAD.TXT\""},
  };
  for (const auto& c : cases) {
    memfiles files;
    files.addfile("/bbs/logs/010625.log", "@  09:14a  Mon Jan 06 2025            Node   1\r\n");
    // The rotated log is not named by any argument. It becomes an input through the directory
    // "logs", and the update file must be checked against it too.
    files.addfile("/bbs/logs/010625.log.1", "@  09:14a  Sun Jan 05 2025            Node   1\r\n");
    files.addfile("/bbs/DOWNLOAD.TXT", "the old transfer log\r\n");
    c.lay(files);
    const std::map<std::string, std::string> before = everyfile(files);
    std::vector<std::string> arguments{"synchronet", "--update", c.update};
    // The logs follow --update and its value, as the first argument after the option is taken for
    // the file.
    arguments.insert(arguments.end(), c.logs.begin(), c.logs.end());
    fakeconsole rows;
    // Nothing is collected from this writer, as the update goes to files; the test looks at the
    // snapshot instead.
    transferwriter toout = [](std::string_view, std::string&) { return true; };
    fixedclock clock({2025, 1, 7});
    EXPECT_EQ(logrun(arguments, files, clock, rows, nullptr, toout), 255) << c.what;
    EXPECT_EQ(rows.errors, "Output file is an input of this run\n" + c.detail + "\n") << c.what;
    // Neither the transfer log nor its state may have been touched, although just one of the two
    // clashes in a case.
    EXPECT_EQ(everyfile(files), before) << c.what;
    // An update can hold files open for appending as well as for reading. Both counts must be zero
    // for the sum to be zero.
    EXPECT_EQ(files.openinputs() + files.openappendings(), 0u) << c.what;
  }
}

}  // namespace
