#include "extract/catalogue.h"

int run_extraction_catalogue() { return 0; }
