#include "bulletin/rankingjson.h"

#include "bulletin/percent.h"
#include "text/calendar.h"
#include "text/cp437.h"
#include "text/ownershipwarning.h"

namespace {

void appenddate(std::string& out, const calendardate& date) {
  out += '"';
  appendisodate(out, date);
  out += '"';
}

// A log name is code page 437: its letters and signs above 127 become their
// Unicode characters; a control byte stays the control it is, escaped, so
// the name's bytes can be told from the JSON.
void appendname(std::string& out, std::string_view name) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t at = 0; at < name.size();) {
    // Most names are plain ASCII: a run of it goes in at once.
    std::size_t run = at;
    while (run < name.size()) {
      unsigned char byte = static_cast<unsigned char>(name[run]);
      if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\') break;
      ++run;
    }
    out.append(name, at, run - at);
    if (run == name.size()) break;
    unsigned char byte = static_cast<unsigned char>(name[run]);
    at = run + 1;
    // Each continue goes on with the outer loop, past the code below the switch, so a byte with a
    // short escape is not written twice.
    switch (byte) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\b': out += "\\b"; continue;
      case '\f': out += "\\f"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
    }
    if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out += hex[byte >> 4];
      out += hex[byte & 15];
    } else {
      // Only bytes from 0x80 up get here; the run and the branches above took all the others.
      out += glyphutf8(byte);
    }
  }
  out += '"';
}

void appendshare(std::string& out, float percent) {
  std::string printed;
  appendpercent(printed, percent);
  out += '"';
  // The printed form is padded to five columns, so " 9.52" becomes "9.52". It always holds a
  // non-blank character, so the search cannot fail.
  out += printed.substr(printed.find_first_not_of(' '));
  out += '"';
}

// The object is written a piece at a time: the part before the users,
// each user, the end. A file of 10^5 users is then never held whole.
void appendhead(std::string& out, const rankingheader& header, const usertable& table) {
  out += "{\n  \"program\": \"";
  out += header.program;
  out += "\",\n  \"version\": \"";
  out += header.version;
  out += "\",\n  \"today\": ";
  appenddate(out, header.today);
  out += ",\n  \"from\": ";
  if (header.window.hasfrom) {
    appenddate(out, header.window.from);
  } else {
    out += "null";
  }
  out += ",\n  \"to\": ";
  appenddate(out, header.window.to);
  out += ",\n  \"grandtotal\": ";
  out += std::to_string(table.grandtotal);
  out += ",\n  \"users\": [";
}

void appenduser(std::string& out, const usertable& table, std::size_t r,
                const previousranking& previous) {
  const userrec& user = table.entries[r];
  out += r == 0 ? "\n    {\n      \"rank\": " : ",\n    {\n      \"rank\": ";
  out += std::to_string(r + 1);
  if (previous.found) {
    out += ",\n      \"previous\": ";
    auto was = previous.ranks.find(rankingname(user.name));
    out += was == previous.ranks.end() ? "null" : std::to_string(was->second);
  }
  out += ",\n      \"name\": ";
  appendname(out, user.name);
  out += ",\n      \"bytes\": ";
  out += std::to_string(user.bytes);
  out += ",\n      \"files\": ";
  out += std::to_string(user.count);
  out += ",\n      \"share\": ";
  appendshare(out, percentage(user.bytes, table.grandtotal));
  out += "\n    }";
}

void appendtail(std::string& out, const usertable& table) {
  // Without users the bracket closes on the line that opened it, giving "users": [].
  out += table.entries.empty() ? "]\n}\n" : "\n  ]\n}\n";
}

// Pieces of about this size go to the file.
constexpr std::size_t flushsize = 64 * 1024;

}  // namespace

std::string rankingjson(const rankingheader& header, const usertable& table,
                        const previousranking& previous) {
  std::string out;
  appendhead(out, header, table);
  for (std::size_t r = 0; r < table.entries.size(); ++r) appenduser(out, table, r, previous);
  appendtail(out, table);
  return out;
}

jsonoutcome writerankingjson(const std::string& path, const rankingheader& header, const usertable& table,
                             filesystem& files) {
  jsonoutcome outcome;
  replacementhandle replacement = beginheldreplace(files, path, outcome.error);
  if (!replacement.held()) return outcome;
  // The old file is read only once the replacement is begun, so only a
  // file the run may replace (its links those of the running user or
  // root) is read.
  const previousranking previous = readpreviousranking(files, path, header.program);
  std::string out;
  appendhead(out, header, table);
  for (std::size_t r = 0; r <= table.entries.size(); ++r) {
    if (r < table.entries.size()) {
      appenduser(out, table, r, previous);
    } else {
      appendtail(out, table);
    }
    if (out.size() >= flushsize || r == table.entries.size()) {
      if (!files.writereplace(replacement.get(), out, outcome.error)) return outcome;
      out.clear();
    }
  }
  ownershiplost lost;
  if (!commitheldreplace(replacement, outcome.error, lost)) return outcome;
  if (lost.owner || lost.group) outcome.warnings.push_back(ownershipwarning(lost, "json file", path));
  outcome.written = true;
  outcome.error.clear();
  return outcome;
}
