/*
 * Defines the program-wide watch pointer, null until a caller sets it.
 */
#include "cpu/access_watch.h"

AccessWatch* access_watch = nullptr;
