// The listings of the real archivers, read into ListedMember entries. Each
// parser takes the whole output of one listing command and keeps only lines
// it recognises, so banners, headers and totals fall away.
#pragma once

#include <string_view>
#include <vector>

#include "member_choice.h"

namespace standin {

// unzip -Z -s: "-rw-r--r--  3.0 unx  20 tx defN 26-Dec-22 17:50 NAME".
std::vector<ListedMember> ParseZipinfoListing(std::string_view text);

// 7z l -slt: after the "----------" line, one "Key = value" block per entry.
std::vector<ListedMember> Parse7zListing(std::string_view text);

// lhasa l: "PERMS [UID/GID] SIZE RATIO Mon dd hh:mm|yyyy NAME".
std::vector<ListedMember> ParseLhasaListing(std::string_view text);

// arj v: "001) NAME", then a line with the sizes, date, time and attributes.
std::vector<ListedMember> ParseArjListing(std::string_view text);

}  // namespace standin
