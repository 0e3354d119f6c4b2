#include "core/sound_source.h"

void SoundSource::Load(const char*, bool) {}
void SoundSource::SetPositionVelocity(float, float, float, float, float, float) {}
void SoundSource::Play() {}
void SoundSource::Stop() {}
void SoundSource::Pause() {}
void SoundSource::SetGain(float) {}
void SoundSource::Release() {}
