#pragma once
// The ranking a JSON file held before the run replaces it, so each user's
// rank then can stand beside the rank now and a web page can show who rose,
// who fell and who is new.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/files.h"

/// What the old file held: whether it was a ranking of the program, and
/// each of its users' ranks by name, the name as its JSON string reads in
/// UTF-8 (a name given twice keeps its first, better, rank).
struct previousranking {
  bool found = false;
  std::unordered_map<std::string, std::uint64_t> ranks;
};

/// Reads text as a ranking of program: found, with every user's rank, when
/// it is one JSON object whose "program" is program and whose "users" is
/// an array of objects, each with a whole "rank" of 1 or more and a string
/// "name" (every other key, and the order of the keys, does not matter);
/// not found, with no ranks, for anything else.
previousranking parsepreviousranking(std::string_view text, std::string_view program);

/// The same for the file at path, read a piece at a time. Not found when
/// there is no file there, it cannot be opened or read, or it is no such
/// ranking.
previousranking readpreviousranking(filesystem& files, const std::string& path,
                                    std::string_view program);

/// The name as a ranking's JSON string reads in UTF-8: each byte below 128
/// as it is, each byte above as its code page 437 letter or sign.
std::string rankingname(std::string_view name);
