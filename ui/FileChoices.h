// SPDX-License-Identifier: MIT
// The choices of file type that the program's file dialogs offer.
#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;

// The choice of every file. It reads "すべてのファイル(*.*)" but matches every name, names
// without a dot included: programs and many other files here have none.
QString AllFilesChoice();

// Offers the choices, each written "name (patterns)", showing only their names: the patterns
// are what the dialog filters by, not what the user reads.
void SetFileChoices(QFileDialog& dialog, const QStringList& choices);
