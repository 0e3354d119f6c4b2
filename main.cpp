#include "core/program_entry.h"

int main() { return WinMain(); }
