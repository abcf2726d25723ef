/*
 * Turns a job's result into the text that follows its label, with the message and the notes
 * sharing one indentation.
 */
#include "render/tile_set_lines.h"

#include "base/console_colour.h"
#include "base/console_rows.h"

std::string job_message_rows(const std::string& message) {
    return wrapped_text("  " + message, "    ");
}

std::string tile_set_result_text(const TileSetResult& result) {
    std::string text;
    if (result.outcome == TileSetOutcome::Rendered) {
        const int images = result.images_written;
        // No line break comes first, because the count continues the label's row; the other
        // outcomes start by ending that row.
        text = " " + std::to_string(images) + (images == 1 ? " image\n" : " images\n");
    } else if (result.outcome == TileSetOutcome::Failed) {
        text = "\n" + in_error_colour(job_message_rows(result.message));
    } else {
        text = "\n" + job_message_rows(result.message);
    }
    for (const std::string& note : result.notes) text += job_message_rows(note);
    return text;
}
