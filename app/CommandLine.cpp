// SPDX-License-Identifier: MIT
// The program's command line, and what it answers without a window.
#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <iterator>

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

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The options that Qt's application object takes out of the command line before the program
// reads it (the documented ones of the GUI and widget applications and of the X11 platform),
// each with one dash or two, and whether it takes the next argument as its value
// (-qmljsdebugger only ever has one after "=").
struct QtOption {
    const char* name;
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},     {"platformpluginpath", true}, {"platformtheme", true},
    {"plugin", true},       {"qwindowgeometry", true},    {"qwindowicon", true},
    {"qwindowtitle", true}, {"reverse", false},           {"session", true},
    {"style", true},        {"stylesheet", true},         {"widgetcount", false},
    {"display", true},      {"geometry", true},           {"qmljsdebugger", false},
};

// The arguments without Qt's options and their values; "-style=fusion" is one argument.
QStringList withoutQtOptions(const QStringList& arguments)
{
    QStringList left;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Qt reads "--name" as "-name".
        QString name = argument.startsWith(QLatin1String("--")) ? argument.mid(1) : argument;
        name = name.startsWith(QLatin1Char('-')) ? name.mid(1) : QString();
        const bool valueAttached = name.contains(QLatin1Char('='));
        name = name.section(QLatin1Char('='), 0, 0);
        const auto qtOption =
            std::find_if(std::begin(kQtOptions), std::end(kQtOptions),
                         [&name](const QtOption& option) { return name == QLatin1String(option.name); });
        if (i == 0 || name.isEmpty() || qtOption == std::end(kQtOptions)) {
            left.append(argument);
            continue;
        }
        if (qtOption->takesValue && !valueAttached)
            ++i;
    }
    return left;
}

} // namespace

std::optional<int> AnswerCommandLineWithoutWindow(int& argc, char** argv)
{
    const QStringList arguments = argumentsOf(argc, argv);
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

std::optional<int> RefuseWrongCommandLineWithoutWindow(int& argc, char** argv)
{
    const QStringList arguments = withoutQtOptions(argumentsOf(argc, argv));
    KorvalenCommandLine commandLine;
    QCommandLineParser& parser = commandLine.parser();
    if (parser.parse(arguments))
        return std::nullopt;
    // The error names the program as it does with a window.
    SetApplicationIdentity();
    QCoreApplication core(argc, argv);
    parser.process(arguments); // prints the error, and ends the process
    return 1;
}
