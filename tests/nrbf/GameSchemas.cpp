// The game's record definitions, compiled into this suite: they are plain
// data over the nrbf schema types, and the fixtures are the game's files, so
// the library's tests check them against the real definitions without linking
// the app and cross-promotion libraries.
#include "crosspromo/CPSaveSchema.cpp"
#include "data/save/SaveSchemas.cpp"
