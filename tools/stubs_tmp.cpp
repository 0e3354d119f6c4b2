/*
 * Defines two job hooks that leave the job list unchanged.
 */
#include "tools/generator.h"
void AddMenuTextureJobs(JobList&) {}
void AddSkyTextureJobs(JobList&) {}
