// SPDX-License-Identifier: MIT
// Entry points of the media module: the real players and mixer, loaded by the program
// only when an alarm is near, so that an idle alarm clock does not carry the media
// framework and the sound-server client.
#include "audio/MediaModuleApi.h"
#include "audio/backends/MediaSoundPlayer.h"
#include "audio/backends/PulseVolumeBackend.h"

extern "C" {

KORVALEN_MEDIA_EXPORT VolumeBackend* korvalen_media_create_volume_backend()
{
    return new PulseVolumeBackend();
}

KORVALEN_MEDIA_EXPORT SoundPlayerFactory* korvalen_media_create_player_factory()
{
    return new MediaSoundPlayerFactory();
}

} // extern "C"
