/*
 * Builds failure sentences as strings and prints nothing. Paths and reasons pass through
 * printable, while the words passed as what, verb and action go in unchanged. Most lines join an
 * opening, the quoted path and a reason in brackets; the "Cannot" lines put theirs after a colon.
 */
#include "base/failure_lines.h"

#include <cstring>

#include "base/folders.h"
#include "base/printable_text.h"
#include "base/regular_file.h"

namespace {

std::string failed_line(std::string_view what, std::string_view path, std::string_view verb) {
    std::string line = "Failed: ";
    if (!what.empty()) line.append(what).append(" ");
    return line + in_quotes(path) + " could not be " + std::string(verb);
}

std::string because(const std::string& reason) {
    return " (" + printable(reason) + ")";
}

}  // namespace

std::string in_quotes(std::string_view path) {
    // The order matters: with quote marks escaped first, printable would double the added
    // backslashes and the mark would seem to end the name.
    std::string quoted = "\"";
    // printable has made every backslash two, so \" inside is a quote mark.
    for (char c : printable(path)) quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
    return quoted + "\"";
}

std::string not_written_line(std::string_view path, int error, std::string_view what) {
    return failed_line(what, path, "written") + because(std::strerror(error));
}

std::string not_read_line(std::string_view path, int error) {
    return "Failed: " + in_quotes(path) + " " + not_read_reason(error);
}

std::string not_read_reason(int error) {
    // The number may be one of open_regular_file's own errors, which strerror does not know, so
    // the reason is looked up elsewhere.
    return "could not be read" + because(open_failure_reason(error));
}

std::string not_encoded_line(std::string_view path, std::string_view what,
                             const std::string& reason) {
    // An empty reason drops the brackets too, instead of leaving " ()".
    return failed_line(what, path, "encoded") + (reason.empty() ? "" : because(reason));
}

std::string folder_not_made_line(const std::string& folder, int error) {
    return failed_line("the folder", folder, "made") +
           because(folder_failure_reason(error, folder));
}

std::string cannot_line(std::string_view action, std::string_view path, std::string_view reason) {
    std::string line = "Cannot ";
    line.append(action);
    if (!path.empty()) line += " " + in_quotes(path);
    return line + ": " + printable(reason);
}

std::string cannot_line(std::string_view action, std::string_view path, int error) {
    return cannot_line(action, path, std::string_view(std::strerror(error)));
}
