// SPDX-License-Identifier: MIT
// Files delivered with the program (the bell file, the help page): where they are looked for.
#pragma once

#include <QString>
#include <QStringList>

// The places where the delivered file name is looked for, in order: the working directory
// as it is now, beside the executable (a build tree), share/korvalen beside the
// executable's bin folder (installed under any prefix), then the data directory of the
// prefix the program was configured for.
QStringList deliveredFileCandidates(const QString& name);

// The first of those places where a file (not a folder) of that name exists, or an empty text.
QString findDeliveredFile(const QString& name);
