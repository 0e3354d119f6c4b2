#include "tools/generator.h"
void AddHudTextureJobs(JobList&) {}
void AddMenuTextureJobs(JobList&) {}
void AddSkyTextureJobs(JobList&) {}
