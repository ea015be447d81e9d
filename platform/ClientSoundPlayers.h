// SPDX-License-Identifier: MIT
// Players that start the sound server's client program on the file: the path of the bell of
// last resort, which needs neither the media module nor the media framework.
#pragma once

#include "audio/SoundPlayer.h"

class ClientSoundPlayers : public SoundPlayerFactory {
public:
    // Whether a client program is there to start. Looked up once, at the first need.
    virtual bool available() = 0;
};
