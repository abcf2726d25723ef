// The sentences a failure is told in, for every room alike: a file not
// written, not read or not encoded, a folder not made, and what a run
// cannot open, use or lock. A path is quoted and shown as printable text.
// The "Failed:" lines leave their end to the caller, who adds what the
// failure meant ("; 3 of 41 palettes exported.") or a full stop.
#pragma once

#include <string>
#include <string_view>

// "\"<path>\"", the path as printable shows it, each quote mark in it
// escaped (\\\"), so that where the name ends is never in doubt.
std::string in_quotes(std::string_view path);

// "Failed: "<path>" could not be written (<reason>)"; what, when given,
// names the file first: "Failed: the sheet "<path>" could not ...".
std::string not_written_line(std::string_view path, int error, std::string_view what = "");

// "Failed: "<path>" could not be read (<reason>)", for open_regular_file's
// errors as well as an errno.
std::string not_read_line(std::string_view path, int error);
// "could not be read (<reason>)": the same, after a name given apart.
std::string not_read_reason(int error);

// "Failed: [what ]"<path>" could not be encoded".
std::string not_encoded_line(std::string_view path, std::string_view what = "",
                             const std::string& reason = "");

// "Failed: the folder "<folder>" could not be made (<reason>)", the reason
// saying what is in the way (folder_failure_reason).
std::string folder_not_made_line(const std::string& folder, int error);

// "Cannot <action> "<path>": <reason>", a step the run cannot go on from;
// "Cannot <action>: <reason>" without a path.
std::string cannot_line(std::string_view action, std::string_view path, std::string_view reason);

// "Cannot <action> "<path>": <strerror(error)>".
std::string cannot_line(std::string_view action, std::string_view path, int error);
