// SPDX-License-Identifier: MIT
// The ringing alarm on the desktop beside the main window: the lock screen's player, the media
// keys and the notification follow the engine, and their SNOOZE, STOP and raise reach the window.
#pragma once

class CAlarmDlg;
class DesktopAlarm;

// Told after the engine's handlers are done: the first sound and STOP never wait for it.
// Nothing when desktop is null.
void ConnectDesktopAlarm(CAlarmDlg& window, DesktopAlarm* desktop);
