/*
 * Compares each output with the files read and the outputs before it, stopping at the first pair
 * that meet. A file that opens is matched by identity, the rest by place. The pair found is then
 * worded as a row, and the refusing function turns it into 0 or 255.
 */
#include "text/outputclash.h"

#include <vector>

#include "text/quotepath.h"

namespace {

// Where a file of the run is: a file read, the identity of the file that
// opens at its path; one written, or read but not there, its place.
struct located {
  fileidentity read;
  outputplace place;
};

located locate(filesystem& files, const runfile& file) {
  located where;
  if (!file.written) {
    inputfailure failure;
    // The handle lives only for this block: the identity is taken while it is open, and a file
    // that does not open falls through to its place.
    inputhandle input = openheldinput(files, file.path, failure);
    std::string error;
    if (input.held()) {
      // A file system that cannot tell has it unknown: nothing is refused.
      where.read = files.inputidentity(input.get(), error);
      return where;
    }
  }
  where.place = files.placeofoutput(file.path);
  return where;
}

bool lands(const outputplace& output, const located& other) {
  // locate fills at most one half of other, so the half left at its default must match nothing.
  return samefile(output.file, other.read) || sameplace(output, other.place);
}

}  // namespace

outputclash findoutputclash(filesystem& files, std::span<const runfile> outputs,
                            std::span<const runfile> others) {
  std::vector<located> found;
  found.reserve(others.size() + outputs.size());
  for (const runfile& other : others) found.push_back(locate(files, other));
  for (const runfile& output : outputs) {
    outputplace place = files.placeofoutput(output.path);
    for (std::size_t i = 0; i < found.size(); ++i) {
      if (!lands(place, found[i])) continue;
      // found holds others first, then the earlier outputs: with two others, index 3 is
      // outputs[1]. The pointers lead into the caller's spans, which must outlive the result.
      return {&output, i < others.size() ? &others[i] : &outputs[i - others.size()]};
    }
    // Added only after its own search, so an output is never compared with itself.
    found.push_back({{}, std::move(place)});
  }
  return {};
}

std::string outputclashdetail(const outputclash& clash, warningform form) {
  if (!clash.output || !clash.other) return {};
  const runfile& output = *clash.output;
  const runfile& other = *clash.other;
  std::string what = "the same file as " + std::string(other.what) + " ";
  if (form == warningform::aftername) return escapepath(output.path) + ": " + what + escapepath(other.path);
  return detailrow(output.path, what + quotepath(other.path));
}

int refuseoutputsoverinputs(filesystem& files, std::span<const runfile> outputs,
                            std::span<const runfile> others, console& rows) {
  outputclash clash = findoutputclash(files, outputs, others);
  if (!clash.output) return 0;
  rows.errorrow(outputclashmessage);
  rows.errorrow(outputclashdetail(clash, warningform::row));
  return 255;
}
