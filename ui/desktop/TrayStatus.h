#pragma once

#include "playback/PlayerModel.h"

#include <QIcon>
#include <QString>

// What the tray icon shows of the player: its tool tip's text (the state with the station, then
// the title the station publishes: "Playing: Radio One" / "Artist - Title") and its picture, the
// program's icon with a small play or pause sign in its lower right corner while a station opens,
// plays or is paused. Stopped or failed, the text is empty and the picture the plain icon. The
// texts are in the active language. UI thread.
namespace TrayStatus {

QString toolTipText(const PlayerModel& player);
QIcon picture(const QIcon& programIcon, PlayerModel::State state);
// Whether the tray menu's Play and Pause entries are offered, as the main window's buttons are:
// Pause while a station opens or plays, Play while none does.
bool sounding(PlayerModel::State state);

}  // namespace TrayStatus
