// The graphics tests' recording canvas, built into these tests too: one copy of the code.
#include "graphics/tests/support/LoggingCanvas.cpp"
