#pragma once

#include <QString>

// The sleep timer's power-off: the "poweroff" service setting (default "systemctl poweroff") is
// split into a program and its arguments, with the desktop's quoting rules, and started on its
// own, never through a shell, so no character of the setting can chain another command.
namespace poweroffcommand {

// Starts `command` detached. Throws std::runtime_error when it is empty or cannot be started.
void run(const QString& command);

}  // namespace poweroffcommand
