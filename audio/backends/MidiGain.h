// SPDX-License-Identifier: MIT
// Louder MIDI: the synthesiser's default gain leaves a MIDI alarm far quieter than a song.
#pragma once

// Makes every MIDI decoder created from now on in this process play at an alarm's level.
// Call once, before the first player exists.
void RaiseMidiGain();
