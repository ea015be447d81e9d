// SPDX-License-Identifier: MIT
// Results of modal dialogs and message boxes, with the values the program tests for.
#pragma once

enum DialogResult : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};
