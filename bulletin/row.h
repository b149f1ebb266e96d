#pragma once
// One row of a bulletin, as raw bytes before the file's LF -> CR LF.

#include <cstdint>
#include <string>

#include "bulletin/sizes.h"
#include "text/styleline.h"
#include "tally/userrec.h"

/// The end characters of a bar, indexed by endindex; entry 0 is also the
/// bar's block.
inline constexpr unsigned char barchars[4] = {0xDB, 0xB2, 0xB1, 0xB0};

/// Appends the row of rank for user, with its percentage and bar length and
/// its byte figure in sizes, to out; every LF (inside a token, and the
/// row's end) is written as CR LF.
void appendrow(std::string& out, std::uint64_t rank, const userrec& user, const styleline& style,
               float percent, std::uint32_t bar, unsigned char endchar,
               sizeform sizes = sizeform::bytes);
