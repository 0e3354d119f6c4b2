#include "render/view_frustum.h"

FrustumPlanes g_frustumPlanes = {};
