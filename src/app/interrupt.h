// What the run does when it is told to stop: SIGINT (Ctrl-C), SIGTERM and
// SIGHUP end it at once, without a partial file or a coloured terminal left
// behind.
#pragma once

// Installs the handlers for the three signals (not for one that the caller
// had set to be ignored, as nohup does with SIGHUP), and ignores SIGPIPE so
// that a reader going away fails the console writes instead of killing the
// run in the middle of a file. The handler removes the temporary file being
// written, stops the workers (each removes its own), restores the
// terminal's colours, prints one line and exits with 128 + the signal number.
void install_interrupt_handlers();
