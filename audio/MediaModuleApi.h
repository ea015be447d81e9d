// SPDX-License-Identifier: MIT
// What the media module exports: constructors of its mixer and its player factory.
#pragma once

class VolumeBackend;
class SoundPlayerFactory;

#define KORVALEN_MEDIA_EXPORT __attribute__((visibility("default")))

inline constexpr const char* kMediaModuleFile = "libkorvalen_media.so";
inline constexpr const char* kCreateVolumeBackend = "korvalen_media_create_volume_backend";
inline constexpr const char* kCreatePlayerFactory = "korvalen_media_create_player_factory";

using CreateVolumeBackendFn = VolumeBackend* (*)();
using CreatePlayerFactoryFn = SoundPlayerFactory* (*)();
