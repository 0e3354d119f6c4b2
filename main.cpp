/*
 * Runs WinMain and returns its result as the exit code.
 */
#include "game/program_entry.h"

int main() { return WinMain(); }
