/*
 * Splits the command text and launches the result as an independent process, reporting failures as
 * exceptions.
 */
#include "settings/PowerOffCommand.h"

#include <QProcess>
#include <QStringList>

#include <stdexcept>

namespace poweroffcommand {

void run(const QString& command) {
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty()) {
        throw std::runtime_error("no power-off command is set");
    }
    // Taking the program out leaves only its arguments: "systemctl poweroff" becomes systemctl
    // with poweroff.
    const QString program = arguments.takeFirst();
    if (!QProcess::startDetached(program, arguments)) {
        throw std::runtime_error("cannot start " + program.toStdString());
    }
}

}  // namespace poweroffcommand
