// SPDX-License-Identifier: MIT
// The file dialogs' choices of file type, shown by their names, filtering by hidden patterns.
#include "ui/FileChoices.h"

#include <QFileDialog>

QString AllFilesChoice()
{
    // The name keeps its "(*.*)"; the pattern after it, which the dialog hides, is "*".
    return QStringLiteral("すべてのファイル(*.*) (*)");
}

void SetFileChoices(QFileDialog& dialog, const QStringList& choices)
{
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(choices);
}
