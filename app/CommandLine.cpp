// SPDX-License-Identifier: MIT
// The program's command line, and what it answers without a window.
#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QStringList>

void SetApplicationIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("Korvalen"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVALEN_VERSION));
}

KorvalenCommandLine::KorvalenCommandLine()
    : m_settingsFolder(
        QStringLiteral("settings-folder"),
        QStringLiteral("Make Korvalen's settings folder, $XDG_CONFIG_HOME/korvalen or ~/.config/korvalen (created "
                       "when missing), the working directory, as a start from the desktop menu or at login does."))
{
    m_parser.setApplicationDescription(
        QStringLiteral("Korvalen, an alarm clock. Settings are read from and written to Korvalen.ini in the "
                       "working directory."));
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    m_parser.addOption(m_settingsFolder);
}

std::optional<int> AnswerCommandLineWithoutWindow(int& argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    KorvalenCommandLine commandLine;
    QCommandLineParser& parser = commandLine.parser();
    // Only a look: errors are the full reading's to report, once Qt has taken its own options.
    parser.parse(arguments);
    if (!parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("help-all"))
        && !parser.isSet(QStringLiteral("version")))
        return std::nullopt;
    // A core application needs no display; it gives the help text the program's name.
    SetApplicationIdentity();
    QCoreApplication core(argc, argv);
    parser.process(core); // prints, and ends the process
    return 0;
}
