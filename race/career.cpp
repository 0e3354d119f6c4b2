#include "race/career.h"

CareerRecord g_career;
