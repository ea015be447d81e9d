// SPDX-License-Identifier: MIT
// The program's command line: its options, read once the application object exists, and the
// answers to --help and --version, given before any window system is reached so that they
// work in a terminal without a display, as does the error for a wrong option there.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <optional>

// The name and version that the command line prints and the desktop shows. Callable before
// any application object exists.
void SetApplicationIdentity();

class KorvalenCommandLine {
public:
    KorvalenCommandLine();

    QCommandLineParser& parser() { return m_parser; }
    // Start in the user's settings folder rather than the working directory.
    const QCommandLineOption& settingsFolder() const { return m_settingsFolder; }

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_settingsFolder;
};

// Answers a command line that only asks for the help text or the version (printed; exit code 0)
// or that asks for one of them but is wrong otherwise (the error; exit code 1), without a
// display. Any other command line is left to the program: no value.
std::optional<int> AnswerCommandLineWithoutWindow(int& argc, char** argv);
// Refuses a wrong command line (an unknown option, a value where none belongs) as the program
// does once it has a window: the error printed, exit code 1. For a start that cannot show a
// window, whose command line the application object never reads. Qt's own options (-platform,
// -style, -display...) are not the program's to refuse. A right command line: no value.
std::optional<int> RefuseWrongCommandLineWithoutWindow(int& argc, char** argv);
