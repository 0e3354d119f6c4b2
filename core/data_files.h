// Readers of the small data files: the car-lamp table, race paths and text files.
#pragma once

void LoadOptica();
