// The fixed list of extraction jobs with the headings between them.
#pragma once

// Runs every job in order; returns how many of them failed.
int run_extraction_catalogue();
