#include "tools/generator.h"
void AddFontJobs(JobList&) {}
void AddEffectTextureJobs(JobList&) {}
void AddHudTextureJobs(JobList&) {}
void AddMenuTextureJobs(JobList&) {}
void AddSkyTextureJobs(JobList&) {}
