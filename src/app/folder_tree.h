// The folder tree a run writes into, made under the output root before any
// job runs: every folder an extraction job writes a file into, and every
// image folder of a tile set, with the sheets' folder. Taken from the two
// catalogues, so that a job never meets a folder the tree lacks.
#pragma once

#include <string>
#include <vector>

// Made empty for the user's own palettes: no job writes into it.
inline constexpr char kObjectPalettesFolder[] = "PAL Files/Objects/";

// The folders in the order they are made, each ending in "/": the
// extraction's, grouped under their top folders in catalogue order, the one
// the tile sets are drawn from first in each (the order the tree has always
// been made in, which names the folder a full disk stops at); then the tile
// sets' image folders in catalogue order, and the sheets' folder.
std::vector<std::string> output_folder_tree();

// Makes the tree under the current folder; folders that exist already are
// left as they are. Returns the line naming the first folder that could not
// be made and why; empty once every one is there.
std::string create_output_folders();
